/*
 * Lists the loaded classes, modes and scenes as indented text, one record to a line, in the
 * database's order. Asking for the database triggers the load on first use, so its ContentError
 * passes straight through to the caller.
 */
#include "game/data/GameDataReport.h"

#include "game/data/GameDatabase.h"

namespace VDR {

std::string GameDataReport() {
    const GameDatabase& db = GameDatabase::Get();
    const auto name = [](const GameData& r) { return r.TranslatedName().value_or("?"); };
    std::string out = "classes:";
    for (const auto* c : db.classes) out += "\n  " + std::to_string(c->id) + " " + name(*c);
    out += "\nmodes:";
    for (const auto* m : db.gameModes)
        out += "\n  " + std::to_string(m->id) + " " + name(*m) + (m->teamBasedGameMode ? " (teams)" : "");
    out += "\nscenes:";
    for (const auto* s : db.scenes)
        out += "\n  " + std::to_string(s->id) + " " + name(*s) + " [" + s->sceneFileName + "]";
    out += "\n";
    return out;
}

}  // namespace VDR
