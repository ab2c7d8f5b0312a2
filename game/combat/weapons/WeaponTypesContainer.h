#pragma once
// Minimal form, to be completed by the weapons subsystem: the weapon types by id. Types are
// registered by whoever loads them; an id that is not registered gives the first registered type
// (a default type while none is).
#include <cstdint>
#include <map>
#include <vector>

#include "game/combat/weapons/WeaponTypeData.h"
#include "platform/engine/Runtime.h"

namespace VDR {

class WeaponTypesContainer {
public:
    // The type is shared design data and must outlive its registration; a second type with the
    // same id replaces the first.
    static void Register(const WeaponTypeData* type) {
        if (!type) return;
        auto& s = State();
        if (!s.byId.contains(type->id)) s.order.push_back(type->id);
        s.byId[type->id] = type;
    }
    static const WeaponTypeData* GetWeaponType(std::int32_t id) {
        auto& s = State();
        if (auto it = s.byId.find(id); it != s.byId.end()) return it->second;
        if (!s.order.empty()) return s.byId.at(s.order.front());
        static const WeaponTypeData kDefault{};
        return &kDefault;
    }

private:
    struct Registry {
        std::map<std::int32_t, const WeaponTypeData*> byId;
        std::vector<std::int32_t> order;
    };
    static Registry& State() {
        static Registry r;
        return r;
    }
    static inline const bool kResetRegistered = engine::Runtime::OnReset([] { State() = {}; });
};

}  // namespace VDR
