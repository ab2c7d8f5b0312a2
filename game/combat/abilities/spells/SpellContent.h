#pragma once
// The load-time check of the spell templates that content/data/abilities/spells.json lists: each must load,
// carry a spell at its root, and hold design values the spell can work with and its spawn record
// can carry (bullet templates with a Bullet at their root, networked ones known to every client,
// the points, the stream and the barrier's parts), each problem naming its file and field.
#include <string>
#include <vector>

namespace VDR {

struct SpellContent {
    static std::vector<std::string> Problems();
    // Throws ContentError with the problems, if any.
    static void Check();
};

}  // namespace VDR
