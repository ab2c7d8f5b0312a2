/*
 * Converts the list of room bans to and from the JSON text kept in the preferences, and stamps a
 * new ban with its end. Read finds the list in one of two layouts, passes its entries through
 * ReadEntry, and drops or shortens those that break the rules, reporting through Problem. ToJson
 * writes the newer layout, so a caller that saves the result when Read raises `rewrite` moves old
 * or damaged text to the current form.
 */
#include "game/match/RelationsData.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "game/core/GameConstants.h"
#include "game/network/NetworkLauncher.h"
#include "platform/engine/system/BoundedJson.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

namespace {

// The entry's room and end under the given keys; false when either does not read.
bool ReadEntry(const nlohmann::json& entry, const char* roomKey, const char* endKey, RelationsData& out) {
    // `out` is written after both fields have passed, so a false return leaves it untouched. The
    // length limit counts bytes: 50 characters of three bytes make 150 and are refused.
    if (!entry.is_object()) return false;
    const auto room = entry.find(roomKey);
    const auto end = entry.find(endKey);
    if (room == entry.end() || !room->is_string() || end == entry.end() || !end->is_number()) return false;
    const std::string& name = room->get_ref<const std::string&>();
    const double bt = end->get<double>();
    if (name.empty() || name.size() > RelationsDataListWrapper::kMaxRoomNameBytes || !std::isfinite(bt))
        return false;
    out.rid = name;
    out.bt = bt;
    return true;
}

}  // namespace

void RelationsDataListWrapper::Problem(const std::string& what) {
    engine::Debug::LogAlways(
        engine::LogType::Error,
        "preferences \"" + std::string(GameConstants::BANNED_ROOMS_DATA) + "\": " + what);
}

void RelationsData::Initialize(const std::string& roomName) {
    rid = roomName;
    bt = NetworkLauncher::SecondsSince2020() + kBanSeconds;
}

std::string RelationsDataListWrapper::ToJson() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const RelationsData& d : brl) list.push_back({{"rid", d.rid}, {"bt", d.bt}});
    nlohmann::ordered_json doc;
    doc["brl"] = std::move(list);
    // With the default handler dump throws on a name that is not valid UTF-8; here the bad bytes
    // become replacement characters, so such a name reads back different from the one in memory.
    return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

RelationsDataListWrapper RelationsDataListWrapper::Read(std::string_view text, bool& rewrite) {
    rewrite = false;
    RelationsDataListWrapper out;
    nlohmann::json doc;
    try {
        doc = engine::ParseJson(text, 4);
    } catch (const std::exception& e) {
        Problem(std::string("not read, no room bans kept: ") + e.what());
        return out;
    }
    // The old form: a bare list of {"room", "end"}.
    const bool old = doc.is_array();
    const nlohmann::json* list = old ? &doc : nullptr;
    // "brl" must be the sole key: an object with a second key is refused whole.
    if (doc.is_object() && doc.size() == 1 && doc.contains("brl") && doc["brl"].is_array())
        list = &doc["brl"];
    if (!list) {
        Problem("not a {\"brl\": [...]} list of room bans; no room bans kept");
        return out;
    }
    // An oversized list is refused whole, not cut. `rewrite` is still false on these early
    // returns, so the caller does not replace the stored text with an empty list.
    if (list->size() > kMaxBans) {
        Problem("holds " + std::to_string(list->size()) + " bans, more than " + std::to_string(kMaxBans) +
                "; no room bans kept");
        return out;
    }
    rewrite = old;
    // No ban the game makes lasts longer: a later end (a clock set years ahead, an edited file)
    // would keep the room from the list and quick play for good.
    const double latest = NetworkLauncher::SecondsSince2020() + RelationsData::kBanSeconds;
    std::set<std::string, std::less<>> rooms;
    for (std::size_t i = 0; i < list->size(); ++i) {
        RelationsData d;
        if (!ReadEntry((*list)[i], old ? "room" : "rid", old ? "end" : "bt", d)) {
            Problem("ban " + std::to_string(i) + " dropped: no room name of 1 to " +
                    std::to_string(kMaxRoomNameBytes) + " bytes and finite end");
            rewrite = true;
            continue;
        }
        if (!rooms.insert(d.rid).second) {
            Problem("ban " + std::to_string(i) + " dropped: its room is banned already");
            rewrite = true;
            continue;
        }
        // With the clock at 1000 the latest end is 1300: a stored 5000 is logged as 3700 s past
        // and becomes 1300. The cap of 1e15 keeps llround within its integer range. Raising
        // `rewrite` matters here, because an unsaved cut would be worked out afresh at the next
        // load and the ban would start over.
        if (d.bt > latest) {
            Problem(
                "ban " + std::to_string(i) + " ends " +
                std::to_string(std::llround(std::min(d.bt - latest, 1e15))) + " s past the longest ban (" +
                std::to_string(static_cast<int>(RelationsData::kBanSeconds)) + " s from now); it ends then");
            d.bt = latest;
            rewrite = true;
        }
        out.brl.push_back(std::move(d));
    }
    return out;
}

}  // namespace VDR
