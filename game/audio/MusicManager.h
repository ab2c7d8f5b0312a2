#pragma once
// The scene's music: a regular track while no enemy is near, cross-faded to an intense one while
// an enemy is within 20 m or the local player was just hurt, and the victory or defeat music once
// at the end of a match. In the menu only the regular track plays. The sources belong to the game
// camera, or in the menu to the menu camera.
#include <cstdint>

#include "game/audio/SoundData.h"
#include "game/core/Hook.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"

namespace engine {
class AudioSource;
}

namespace VDR {

enum class MusicMode : std::int32_t { None = 0, Regular = 1, Intense = 2, Victory = 3, Defeat = 4 };

class MusicManager : public engine::Behaviour {
public:
    static constexpr float kEnemyDistance = 20;
    static constexpr float kHoldSeconds = 5;
    static constexpr float kCheckPeriod = 3;

    // Template fields.
    MusicData musicDataRegular;
    MusicData musicDataIntence;
    MusicData ambientSoundData;

    engine::Ref<engine::AudioSource> regularSource, intenseSource, stingerSource, ambientSource;
    MusicMode currentMode = MusicMode::None;
    bool fadeRunning = false;
    float regularVolume = 0, intenseVolume = 0;
    float fadeStartTime = 0;
    float fadeDuration = 2;
    float regularResumeTime = 0;
    float intenseHoldTime = 0;
    float proximityTimer = 0;
    bool matchEnded = false;

    // What the music asks of the match about the local player's character: none (the music
    // keeps its mode), or whether an enemy is within kEnemyDistance of it. The match answers
    // through this hook, set as its code loads.
    enum class LocalThreat : std::int32_t { NoLocalPlayer = 0, Clear = 1, EnemyNear = 2 };
    VDR_HOOK(MusicManager, LocalThreatNow, LocalThreat());

    static MusicManager* GetInstance();
    void SetMode(MusicMode mode);
    void HoldIntense();

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    engine::Coroutine Fade(MusicMode musicMode);

    engine::CoroutineHandle fade_;
    bool silent_ = true;
};

}  // namespace VDR
