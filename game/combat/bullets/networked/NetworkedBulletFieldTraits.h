#pragma once
// Template readers of the networked projectiles' kinds and bounded values: a value out of range is
// refused at load, naming the file and the field. Included by the sources that register fields.
#include <string>

#include "game/combat/bullets/networked/NetworkedBulletFields.h"
#include "platform/engine/Fields.h"

namespace engine {

template <>
struct FieldTraits<VDR::DetonationTrigger> {
    static void Read(const TemplateJson& j, VDR::DetonationTrigger& out, const FieldReader& r) {
        std::int32_t raw = 0;
        FieldTraits<std::int32_t>::Read(j, raw, r);
        if (raw < 0 || raw > 3) r.Fail("detonation trigger " + std::to_string(raw) + " is not 0-3");
        out = static_cast<VDR::DetonationTrigger>(raw);
    }
};

template <>
struct FieldTraits<VDR::DetonationFacing> {
    static void Read(const TemplateJson& j, VDR::DetonationFacing& out, const FieldReader& r) {
        std::int32_t raw = 0;
        FieldTraits<std::int32_t>::Read(j, raw, r);
        if (raw < 0 || raw > 2) r.Fail("detonation facing " + std::to_string(raw) + " is not 0-2");
        out = static_cast<VDR::DetonationFacing>(raw);
    }
};

template <>
struct FieldTraits<VDR::NonNegativeFloat> {
    static void Read(const TemplateJson& j, VDR::NonNegativeFloat& out, const FieldReader& r) {
        float v = 0;
        FieldTraits<float>::Read(j, v, r);
        if (!(v >= 0)) r.Fail("must not be negative");
        out = v;
    }
};

}  // namespace engine
