#pragma once
// The HUD's score bars: the base the manager knows (each kind decides what it shows) and the
// one-team bar of deathmatch, one fill and one number. The two-team and two-king bars derive from
// the base with the scores.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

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

class ScoreBarOneTeam : public ScoreBar {
public:
    engine::Ref<engine::Image> scoreBarPrimary;
    engine::Ref<engine::Text> scoreTextPrimary;

    using ScoreBar::UpdateScores;
    // A winning score of 0 or less shows an empty bar.
    void UpdateScores(int primary, int secondary, int max) override;
};

}  // namespace VDR
