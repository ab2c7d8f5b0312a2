#pragma once
// The load-time check of loot content: the loot manager's four pick-up templates on the shared
// data template (each with its kind at the root, its moving part, trigger sphere, solid collider
// and rigid body), and the loot spawner of every actor template that carries one (no empty entry
// among its consumables, each a consumable). Each problem names its file and field; ranges and
// unknown records are refused by the template loader itself, and are reported here too.
#include <string>
#include <vector>

namespace VDR {

struct LootContent {
    static std::vector<std::string> Problems();
    // Throws ContentError with the problems, if any.
    static void Check();
};

}  // namespace VDR
