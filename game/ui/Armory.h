#pragma once
// Minimal form, to be completed by the armory subsystem: the armory screen as the equipment-set
// store reaches it after a cloud import.
#include "platform/engine/Component.h"

namespace VDR {

class Armory : public engine::Behaviour {
public:
    bool setUp = false;  // the armory has drawn its view once
    int reloads = 0;     // views redrawn by Reload

    // The armory of the loaded scenes, or none; never created by code.
    static Armory* GetInstance();
    // Redraws the set characters and the selected set once set up; otherwise nothing.
    void Reload();
};

}  // namespace VDR
