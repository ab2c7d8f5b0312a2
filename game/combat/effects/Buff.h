#pragma once
// The stat buff an effect carries, as fractions (0.1 is ten per cent more), held on the actor
// under the effect record's id while the effect runs.
#include "platform/engine/FieldList.h"

namespace VDR {

struct Buff {
    bool haveBuff = false;
    float strength = 0;
    float vitality = 0;
    float dexterity = 0;
    float intelligence = 0;
    float defencePhysical = 0;
    float defenceMagical = 0;

    // The six values times factor when the pack is in use, else all zero; never marked in use.
    Buff Scaled(float factor) const {
        Buff b;
        if (!haveBuff) return b;
        b.strength = strength * factor;
        b.vitality = vitality * factor;
        b.dexterity = dexterity * factor;
        b.intelligence = intelligence * factor;
        b.defencePhysical = defencePhysical * factor;
        b.defenceMagical = defenceMagical * factor;
        return b;
    }
};
VDR_STRUCT(Buff, haveBuff, strength, vitality, dexterity, intelligence, defencePhysical, defenceMagical);

}  // namespace VDR
