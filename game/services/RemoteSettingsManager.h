#pragma once
// Minimal form, to be completed by the settings and services subsystem: the remote values the
// actor core reads, at their built-in values.
namespace VDR {

class RemoteSettingsManager {
public:
    // Share of the maximum stamina regained per second ("srsrk").
    static inline float staminaRegenRate = 0.12f;
};

}  // namespace VDR
