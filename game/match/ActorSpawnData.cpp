/*
 * Turns a character's spawn data into a typed value array and back. Write lays down the seven
 * leading elements, and Append adds the run of 33 equipment values when equipment is present. Read
 * walks the same indexes in the same order and asks for the same types, so a change to one side
 * needs the matching change on the other. Writing throws on a value out of range, while reading
 * returns none and fills the optional error text.
 */
#include "game/match/ActorSpawnData.h"

#include "game/actor/EquipmentSet.h"

namespace VDR {

namespace {

// Both bounds are inclusive. The value comes in as 64 bits, so it is compared and reported before
// any narrowing: a level of 300 throws here instead of becoming 44.
void Check(std::int64_t value, std::int64_t min, std::int64_t max, std::size_t index, const char* what) {
    if (value < min || value > max)
        throw SpawnRecordError("spawn record element " + std::to_string(index) + " (" + what +
                               ") = " + std::to_string(value) + " is outside [" + std::to_string(min) + ", " +
                               std::to_string(max) + "]");
}

net::Value Byte(std::int32_t v, std::size_t index, const char* what) {
    Check(v, 0, 255, index, what);
    return net::Value(static_cast<std::uint8_t>(v));
}

net::Value Short(std::int32_t v, std::size_t index, const char* what) {
    Check(v, -32768, 32767, index, what);
    return net::Value(static_cast<std::int16_t>(v));
}

// Points into `data`, so the result lives only as long as that array. Each mismatch overwrites
// `error`, so after several failed calls the text names the last one.
template <class T>
const T* At(const net::ValueArray& data, std::size_t index, std::string* error) {
    const T* p = data[index].TryGet<T>();
    if (!p && error)
        *error = "spawn record element " + std::to_string(index) + " is " +
                 net::ValueTypeName(data[index].type()) + ", expected " +
                 net::ValueTypeName(net::Value::TypeOf<T>());
    return p;
}

}  // namespace

// The order within each array is the order in the record; ApplyTo unpacks by the same positions.
ActorSpawnData::Equipment ActorSpawnData::Equipment::FromSet(const EquipmentSet& set) {
    Equipment e;
    e.gr = set.gr;
    e.cl = set.cl;
    e.items = {set.b, set.bt, set.c, set.g, set.hc, set.l, set.fh, set.ha, set.h};
    e.colours = {set.c_s,  set.c_e,  set.c_h,  set.c_l,  set.c_sc, set.c_m0,
                 set.c_m1, set.c_l0, set.c_l1, set.c_c0, set.c_c1};
    e.slots = {set.wp0, set.ws0, set.wp1, set.ws1, set.s0, set.s1, set.s2};
    e.stats = {set.str, set.vit, set.dex, set.inl};
    return e;
}

// Fields that the record does not carry keep the value they had in `set`.
void ActorSpawnData::Equipment::ApplyTo(EquipmentSet& set) const {
    set.gr = gr;
    set.cl = cl;
    set.b = items[0], set.bt = items[1], set.c = items[2], set.g = items[3], set.hc = items[4];
    set.l = items[5], set.fh = items[6], set.ha = items[7], set.h = items[8];
    set.c_s = colours[0], set.c_e = colours[1], set.c_h = colours[2], set.c_l = colours[3];
    set.c_sc = colours[4], set.c_m0 = colours[5], set.c_m1 = colours[6], set.c_l0 = colours[7];
    set.c_l1 = colours[8], set.c_c0 = colours[9], set.c_c1 = colours[10];
    set.wp0 = slots[0], set.ws0 = slots[1], set.wp1 = slots[2], set.ws1 = slots[3];
    set.s0 = slots[4], set.s1 = slots[5], set.s2 = slots[6];
    set.str = stats[0], set.vit = stats[1], set.dex = stats[2], set.inl = stats[3];
}

// `first` serves only the error text; the values go to the end of `out`. On a throw, the values
// appended so far stay in `out`.
void ActorSpawnData::Equipment::Append(net::ValueArray& out, std::size_t first) const {
    out.emplace_back(gr);
    out.push_back(Byte(cl, first + 1, "class"));
    for (std::size_t i = 0; i < items.size(); ++i) out.push_back(Byte(items[i], first + 2 + i, "item"));
    // Colours fill a whole 32-bit element, so no range check is needed.
    for (std::int32_t c : colours) out.emplace_back(c);
    // One bool, one class, 9 items and 11 colours come before the slots, hence 22, and the 7 slots
    // make it 29 for the stats. With `first` 7, slot 0 is element 29.
    for (std::size_t i = 0; i < slots.size(); ++i)
        out.push_back(Short(slots[i], first + 22 + i, "weapon or skill"));
    for (std::size_t i = 0; i < stats.size(); ++i)
        out.push_back(Byte(stats[i], first + 29 + i, "stat points"));
}

net::ValueArray ActorSpawnData::Write() const {
    net::ValueArray out;
    out.reserve(equipment ? kFullLength : kShortLength);
    out.emplace_back(aiDriven);
    out.emplace_back(displayName);
    out.push_back(Byte(levelInitial, 2, "level"));
    out.push_back(Byte(levelBonus, 3, "level bonus"));
    out.emplace_back(playerId);
    out.emplace_back(teamId);
    out.push_back(Byte(aiRole, 6, "AI role"));
    if (!equipment) return out;
    equipment->Append(out, kShortLength);
    return out;
}

std::optional<ActorSpawnData> ActorSpawnData::Read(const net::ValueArray& data, std::string* error) {
    // Passing this test also keeps each fixed index below within the array.
    if (data.size() != kShortLength && data.size() != kFullLength) {
        if (error) *error = "spawn record has " + std::to_string(data.size()) + " elements, expected 7 or 40";
        return std::nullopt;
    }
    ActorSpawnData r;
    const bool* ai = At<bool>(data, 0, error);
    const std::string* name = At<std::string>(data, 1, error);
    const std::uint8_t* level = At<std::uint8_t>(data, 2, error);
    const std::uint8_t* bonus = At<std::uint8_t>(data, 3, error);
    const std::int32_t* player = At<std::int32_t>(data, 4, error);
    const std::int32_t* team = At<std::int32_t>(data, 5, error);
    const std::uint8_t* role = At<std::uint8_t>(data, 6, error);
    if (!ai || !name || !level || !bonus || !player || !team || !role) return std::nullopt;
    r.aiDriven = *ai;
    r.displayName = *name;
    r.levelInitial = *level;
    r.levelBonus = *bonus;
    r.playerId = *player;
    r.teamId = *team;
    r.aiRole = *role;
    if (data.size() == kShortLength) return r;
    Equipment e;
    const bool* gr = At<bool>(data, 7, error);
    const std::uint8_t* cl = At<std::uint8_t>(data, 8, error);
    if (!gr || !cl) return std::nullopt;
    e.gr = *gr;
    e.cl = *cl;
    for (std::size_t i = 0; i < e.items.size(); ++i) {
        const std::uint8_t* v = At<std::uint8_t>(data, 9 + i, error);
        if (!v) return std::nullopt;
        e.items[i] = *v;
    }
    for (std::size_t i = 0; i < e.colours.size(); ++i) {
        const std::int32_t* v = At<std::int32_t>(data, 18 + i, error);
        if (!v) return std::nullopt;
        e.colours[i] = *v;
    }
    for (std::size_t i = 0; i < e.slots.size(); ++i) {
        const std::int16_t* v = At<std::int16_t>(data, 29 + i, error);
        if (!v) return std::nullopt;
        e.slots[i] = *v;
    }
    for (std::size_t i = 0; i < e.stats.size(); ++i) {
        const std::uint8_t* v = At<std::uint8_t>(data, 36 + i, error);
        if (!v) return std::nullopt;
        e.stats[i] = *v;
    }
    // Set only after all 33 values were read, so a bad equipment element yields none and not a
    // half-filled set.
    r.equipment = e;
    return r;
}

}  // namespace VDR
