#pragma once
// The player's room bans after a vote kicked it out: one record per room with the moment its ban
// ends, as stored under "BANNED_ROOMS_DATA" ({"brl":[{"rid": room, "bt": end}]}, oldest first).
// Ban moments are UTC seconds since 1 January 2020 as doubles, so a time-zone or daylight-saving
// change moves no ban.
#include <string>
#include <string_view>
#include <vector>

namespace VDR {

struct RelationsData {
    static constexpr double kBanSeconds = 300;

    std::string rid;  // the room's name
    double bt = 0;    // when the ban ends

    // A ban of `roomName` from now for kBanSeconds.
    void Initialize(const std::string& roomName);
    bool operator==(const RelationsData&) const = default;
};

struct RelationsDataListWrapper {
    // Outside input is bounded: at most this many bans, room names of at most 128 bytes.
    static constexpr std::size_t kMaxBans = 4096;
    static constexpr std::size_t kMaxRoomNameBytes = 128;

    std::vector<RelationsData> brl;

    // The stored text, compact, in list order.
    std::string ToJson() const;

    // Reads a stored text: the form above, or the old list of {"room", "end"} objects. What does
    // not read is dropped with one line on stderr naming it (a text that is no such list, an entry
    // without a room name or a finite end, a room named again: its first ban holds); what reads is
    // kept. `rewrite` says the text should be stored again in the form above (it was the old form,
    // or entries were dropped).
    // A ban ending later than the longest the game makes (kBanSeconds from now) is said and ends then.
    static RelationsDataListWrapper Read(std::string_view text, bool& rewrite);
    // One line on stderr about the stored bans, whatever the log switch.
    static void Problem(const std::string& what);
};

}  // namespace VDR
