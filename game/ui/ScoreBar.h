#pragma once
// Minimal form, to be completed by the HUD subsystem: the base of the HUD's score bars, with the
// avatar that shows the local side's emblem.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
class Image;
}

namespace VDR {

class ScoreBar : public engine::Behaviour {
public:
    engine::Ref<engine::Image> avatar;
    engine::Ref<engine::Image> avatarBackground;

    virtual void Initialize() {}
    virtual void UpdatePrimaryTeamId(int /*primaryTeamId*/) {}
    virtual void UpdateScores(int /*primary*/, int /*secondary*/, int /*max*/) {}
    virtual void UpdateScores(int /*teamId*/, float /*value*/) {}
};

}  // namespace VDR
