/*
 * Runs the scene's music as a small state machine over audio sources that belong to a camera.
 * Awake finds the sources, sets the clips and starts the regular track; Update polls the threat
 * around the local player and asks SetMode for a mode; SetMode replaces a running fade with a new
 * Fade coroutine, which moves the volumes. Victory and Defeat are final: Fade sets matchEnded, and
 * from then on SetMode, HoldIntense and Update change nothing.
 */
#include "game/audio/MusicManager.h"

#include "game/audio/SoundsContainer.h"
#include "game/core/GameConstants.h"
#include "game/core/MusicSources.h"
#include "game/core/Singleton.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/math/Mathf.h"

namespace VDR {

MusicManager* MusicManager::GetInstance() {
    return FindSingleton(KeptInstance<MusicManager>());
}

void MusicManager::Awake() {
    KeptInstance<MusicManager>() = this;
    if (MusicSources camera; MusicSources::FromGameCamera(camera)) {
        regularSource = camera.regular;
        intenseSource = camera.intense;
        stingerSource = camera.stinger;
        ambientSource = camera.ambient;
    } else if (MusicSources menu; MusicSources::FromMenuCamera(menu)) {
        regularSource = menu.regular;
        intenseSource = menu.intense;
    }
    // Ambient sound does not need the two music tracks, so it starts before the check that can
    // leave the music silent.
    if (engine::AudioSource* ambient = ambientSource.TryGet(); ambient && ambientSoundData.audioClip) {
        ambient->clip = ambientSoundData.audioClip;
        ambient->SetVolume(ambientSoundData.volumeScale);
        ambient->Play();
    }
    engine::AudioSource* regular = regularSource.TryGet();
    engine::AudioSource* intense = intenseSource.TryGet();
    // A track without its record is as good as a missing source: the music stays silent.
    if (!regular || !intense || !musicDataRegular.audioClip || !musicDataIntence.audioClip) return;
    silent_ = false;
    regular->clip = musicDataRegular.audioClip;
    regularVolume = musicDataRegular.volumeScale;
    regular->SetVolume(regularVolume);
    intense->clip = musicDataIntence.audioClip;
    intenseVolume = musicDataIntence.volumeScale;
    intense->SetVolume(intenseVolume);
    regular->Play();
    SetMode(MusicMode::Regular);
}

void MusicManager::SetMode(MusicMode mode) {
    // Fade sets currentMode at its start, not its end, so a request repeated during a fade is
    // dropped instead of restarting it.
    if (silent_ || matchEnded || mode == currentMode) return;
    if (fadeRunning) {
        StopCoroutine(fade_);
        // A stopped fade never reaches the line that clears its own flag, so it is cleared here.
        fadeRunning = false;
    }
    fade_ = StartCoroutine(Fade(mode));
}

engine::Coroutine MusicManager::Fade(MusicMode musicMode) {
    engine::AudioSource* regular = regularSource.TryGet();
    engine::AudioSource* intense = intenseSource.TryGet();
    if (!regular || !intense) co_return;
    fadeRunning = true;
    currentMode = musicMode;
    regular->SetEnabled(true);
    intense->SetEnabled(true);
    if (musicMode == MusicMode::Intense && !intense->isPlaying()) intense->Play();
    if (musicMode == MusicMode::Regular) {
        if (!regular->isPlaying()) regular->Play();
        regular->SetTime(regularResumeTime);
    }
    if (musicMode == MusicMode::Victory || musicMode == MusicMode::Defeat) {
        const SoundsContainer* sounds = SoundsContainer::GetInstance();
        if (engine::AudioSource* stinger = stingerSource.TryGet(); stinger && sounds) {
            const MusicData& end =
                musicMode == MusicMode::Victory ? sounds->victoryMusic : sounds->defeatMusic;
            stinger->PlayOneShot(end.audioClip, end.volumeScale);
        }
        matchEnded = true;
    }
    // Starting from the present volumes lets a fade that replaces an unfinished one go on without
    // a jump. For Victory and Defeat both targets are 0, which leaves only the stinger.
    const float startRegular = regular->volume, startIntense = intense->volume;
    const float targetRegular = musicMode == MusicMode::Regular ? regularVolume : 0.0f;
    const float targetIntense = musicMode == MusicMode::Intense ? intenseVolume : 0.0f;
    float proportion = 0;
    // Real time keeps a paused or slowed game clock from stretching the fade.
    fadeStartTime = engine::Time::realtimeSinceStartup();
    while (proportion < 1) {
        // The sources belong to the camera: a fade outlives neither.
        regular = regularSource.TryGet();
        intense = intenseSource.TryGet();
        if (!regular || !intense) {
            fadeRunning = false;
            co_return;
        }
        proportion = (engine::Time::realtimeSinceStartup() - fadeStartTime) / fadeDuration;
        // The last step usually overshoots: 2.01 s of a 2 s fade gives 1.005. The clamp makes the
        // volumes end exactly on their targets.
        const float p = engine::Mathf::Clamp01(proportion);
        regular->SetVolume(engine::Mathf::Lerp(startRegular, targetRegular, p));
        intense->SetVolume(engine::Mathf::Lerp(startIntense, targetIntense, p));
        if (proportion < 1) co_await engine::NextFrame{};
    }
    // The position is read before the source is disabled; the next fade to Regular resumes the
    // track from it.
    if (musicMode == MusicMode::Intense) regularResumeTime = regular->time();
    regular->SetEnabled(musicMode == MusicMode::Regular);
    intense->SetEnabled(musicMode == MusicMode::Intense);
    fadeRunning = false;
}

void MusicManager::Update() {
    if (matchEnded) return;
    const float dt = engine::Time::deltaTime();
    // The timer also runs down during a hold. A check that finds an enemy sets it to 3 and the
    // hold to 5, so it is below zero when the hold ends and the next Update checks again at once.
    proximityTimer -= dt;
    if (intenseHoldTime > 0) {
        intenseHoldTime -= dt;
        if (currentMode != MusicMode::Intense) SetMode(MusicMode::Intense);
        return;
    }
    if (!(proximityTimer < 0)) return;
    proximityTimer = kCheckPeriod;
    const LocalThreat threat = LocalThreatNow();
    if (threat == LocalThreat::NoLocalPlayer) return;
    // Only the hold is set here; the next Update sees it and switches the mode.
    if (threat == LocalThreat::EnemyNear) {
        intenseHoldTime = kHoldSeconds;
    } else if (currentMode != MusicMode::Regular) {
        SetMode(MusicMode::Regular);
    }
}

void MusicManager::HoldIntense() {
    if (!matchEnded) intenseHoldTime = kHoldSeconds;
}

void MusicManager::OnDisable() {
    // Only the current holder clears the entry: if another manager has replaced it in Awake, that
    // one stays registered.
    if (KeptInstance<MusicManager>() == this) KeptInstance<MusicManager>().Reset();
}

VDR_COMPONENT(MusicManager, musicDataRegular, musicDataIntence, ambientSoundData, fadeDuration);
VDR_FIELD_RANGE(MusicManager, fadeDuration, 0, 3600);

}  // namespace VDR
