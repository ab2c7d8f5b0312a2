#pragma once
// Minimal form, to be completed by the scores and vote-kick subsystem: the start-up's call that
// loads the stored room bans.
namespace VDR {

class RelationsManager {
public:
    // Reads the stored ban list and drops expired bans (the list and its format are the
    // vote-kick subsystem's).
    static void LoadBans() {}
};

}  // namespace VDR
