#pragma once
// The instantiation record of every networked character: 7 typed elements for chests, kings and
// minions, 40 for players and bots (elements 7 to 39 carry the equipment set).
//
//   0 bool AI-driven   1 string name   2 byte level   3 byte level bonus   4 int player id
//   5 int team id      6 byte AI role  7 bool male     8 byte class         9-17 byte items
//   18-28 int colours  29-35 int16 weapons and skills                       36-39 byte stats
//
// A value that does not fit its element is refused on write (SpawnRecordError) rather than cut
// to its low bits; content loaders check the same widths. A record read back must have exactly 7
// or 40 elements of the exact types, else the object it came with is discarded.
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/net/wire/Value.h"

namespace VDR {

class EquipmentSet;

class SpawnRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ActorSpawnData {
    static constexpr std::size_t kShortLength = 7;
    static constexpr std::size_t kFullLength = 40;

    // The equipment set as the record carries it.
    struct Equipment {
        bool gr = true;
        std::int32_t cl = 0;
        std::array<std::int32_t, 9> items{};  // b, bt, c, g, hc, l, fh, ha, h
        std::array<std::int32_t, 11>
            colours{};                        // c_s, c_e, c_h, c_l, c_sc, c_m0, c_m1, c_l0, c_l1, c_c0, c_c1
        std::array<std::int32_t, 7> slots{};  // wp0, ws0, wp1, ws1, s0, s1, s2
        std::array<std::int32_t, 4> stats{};  // str, vit, dex, inl

        // The carried fields of a set (not `sp`).
        static Equipment FromSet(const EquipmentSet& set);
        void ApplyTo(EquipmentSet& set) const;
        // The 33 typed values from `gr` to `inl`, appended; SpawnRecordError naming the element
        // (counted from `firstIndex`) when a value does not fit. The bot score counter's record
        // carries the same run.
        void Append(net::ValueArray& out, std::size_t firstIndex) const;
    };

    bool aiDriven = false;
    std::string displayName;
    std::int32_t levelInitial = 0;
    std::int32_t levelBonus = 0;
    std::int32_t playerId = 0;
    std::int32_t teamId = 0;
    std::int32_t aiRole = 0;
    std::optional<Equipment> equipment;  // none: a 7-element record

    // The typed array; SpawnRecordError naming the element when a value does not fit.
    net::ValueArray Write() const;
    // The record, or none with `error` saying why (wrong length or element type).
    static std::optional<ActorSpawnData> Read(const net::ValueArray& data, std::string* error = nullptr);
};

}  // namespace VDR
