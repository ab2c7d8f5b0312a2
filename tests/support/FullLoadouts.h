#pragma once
// Bots' loadouts that together hold every class's whole armory in the slots a bot fires from (the
// first pair's main weapon and the three skills), so a match makes every bullet kind and
// activates every effect record. Each set
// starts as a random one of its class at `level` (armour, colours, attributes) with its weapons
// and skills then chosen; HandOutToBots puts them in a match's bots' hands.
#include <cstdint>
#include <vector>

#include "game/actor/EquipmentSet.h"
#include "game/match/ScoreCounter.h"
#include "game/progress/EquipmentSetGenerator.h"

namespace testsupport {

struct Loadout {
    std::int32_t cls, wp0, ws0, wp1, ws1, s0, s1, s2;
};

// Warriors 0, archers 1, sorcerers 2; weapon and skill ids of content/data.
inline const std::vector<Loadout>& FullLoadoutList() {
    static const std::vector<Loadout> list = {
        // A bot uses the last of its skills that is ready and in reach: a short-reach skill goes
        // last, or the longer ones beside it leave it no turn.
        {0, 6, 2, 1, 2, 1, 6, 5},         // throwing axes; whirlwind, sweeping strike, earth spikes
        {0, 4, 0, 3, 0, 9, 7, 8},         // greatsword; wind slash, spinning blade, shockwave
        {1, 15, 0, 11, 0, 17, 14, 16},    // volley bow; arrow hail, shard fan, poison cloud
        {1, 16, 0, 14, 0, 14, 17, 18},    // piercing arbalest; shard fan, arrow hail, rune repeater
        {2, 25, 23, 21, 23, 34, 41, 32},  // arcane wand; chain lightning, summon guardian, flame spray
        {2, 26, 23, 22, 23, 36, 39, 37},  // firebolt rod; curse, charge portal, frost ray
        {2, 27, 0, 24, 0, 40, 30, 38},    // seeker staff; shadow mend, stone arc, light lance
        {2, 22, 23, 21, 23, 26, 27, 35},  // ember wand; ember rain, frost field, fire crawler
        {1, 12, 13, 11, 13, 16, 19, 15},  // light crossbow; poison cloud, mine portal, spike mine
        {0, 5, 2, 6, 2, 3, 6, 2},         // steel mace; war cry, sweeping strike, shield bash
        {0, 3, 2, 4, 2, 9, 5, 7},         // battle axe; wind slash, earth spikes, spinning blade
        {0, 1, 2, 3, 2, 4, 3, 2},         // iron sword; leap, war cry, shield bash
        {2, 24, 0, 21, 0, 22, 28, 38},    // frost staff; frost nova, arcane ward, light lance
        {2, 21, 23, 22, 23, 23, 40, 22},  // apprentice staff; healing light, shadow mend, frost nova
        {0, 1, 2, 5, 2, 9, 6, 2},         // iron sword; wind slash, sweeping strike, shield bash
        // Second carriers of the effect records a match makes least often.
        {2, 24, 0, 21, 0, 37, 38, 32},    // frost staff; frost ray, light lance, flame spray
        {2, 21, 23, 22, 23, 37, 38, 22},  // apprentice staff; frost ray, light lance, frost nova
        {1, 16, 0, 14, 0, 14, 17, 16},    // piercing arbalest; shard fan, arrow hail, poison cloud
        {0, 1, 2, 3, 2, 9, 4, 2},         // iron sword; wind slash, leap, shield bash
    };
    return list;
}

// The list as equipment sets of characters at `level`.
inline std::vector<VDR::EquipmentSet> FullLoadouts(int level) {
    std::vector<VDR::EquipmentSet> sets;
    VDR::EquipmentSetGenerator* generator = VDR::EquipmentSetGenerator::GetInstance();
    if (!generator) return sets;
    for (const Loadout& l : FullLoadoutList()) {
        VDR::EquipmentSet set = generator->GenerateRandomSet(l.cls, level);
        set.wp0 = l.wp0;
        set.ws0 = l.ws0;
        set.wp1 = l.wp1;
        set.ws1 = l.ws1;
        set.s0 = l.s0;
        set.s1 = l.s1;
        set.s2 = l.s2;
        sets.push_back(set);
    }
    return sets;
}

namespace detail {
// Gives the sets in turn to the active bots' counters, or to every counter while none is active.
inline int GiveSets(const std::vector<VDR::EquipmentSet>& sets) {
    bool anyActive = false;
    for (const auto& ref : VDR::ScoreCounter::botCounters)
        if (const VDR::ScoreCounter* c = ref.TryGet()) anyActive |= c->active;
    int given = 0;
    for (const auto& ref : VDR::ScoreCounter::botCounters) {
        VDR::ScoreCounter* c = ref.TryGet();
        if (!c || !c->appearance || (anyActive && !c->active) || sets.empty()) continue;
        *c->appearance = sets[static_cast<size_t>(given++) % sets.size()];
    }
    return given;
}
}  // namespace detail

// Puts the sets in the hands of the bots of `match`, just started: each bot spawns, and respawns,
// with its set. Every counter gets one before any bot is active, so the first to spawn already
// holds it; once the bots have taken their places they are given again to the active ones in
// turn (a team mode's bot that stands down for the player holds none). Steps the match until
// `sets.size()` bots are active (at most 10 s); returns the number of active bots given a set.
template <class Match>
int HandOutToBots(Match& match, const std::vector<VDR::EquipmentSet>& sets) {
    detail::GiveSets(sets);
    auto active = [] {
        size_t n = 0;
        for (const auto& ref : VDR::ScoreCounter::botCounters)
            if (const VDR::ScoreCounter* c = ref.TryGet(); c && c->active) ++n;
        return n;
    };
    for (int i = 0; i < 600 && active() < sets.size(); ++i) match.Step();
    return active() ? detail::GiveSets(sets) : 0;
}

}  // namespace testsupport
