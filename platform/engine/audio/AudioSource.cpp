/*
 * Tracks enabled sources and listeners in one shared AudioState, advances playback positions, and
 * logs each start in a ring of records. Enabling a source puts it on the live list, disabling or
 * destroying it takes it off, and AdvanceAll, run as a PostLate system, walks the list with
 * unscaled time. Play and PlayOneShot only set state and write a record; no samples are touched
 * here. A runtime reset empties the lists and the history and restores the global volume and
 * pause.
 */
#include "platform/engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RequiredFields.h"
#include "platform/engine/Runtime.h"

namespace engine {

namespace {

struct AudioState {
    std::vector<AudioSource*> live;         // enabled sources, in enabling order
    std::vector<AudioListener*> listeners;  // enabled, in enabling order
    // True while AdvanceAll walks `live`; Forget then blanks entries instead of erasing them.
    bool walking = false;
    AudioHistory history;
    float listenerVolume = 1;
    bool listenerPaused = false;
};

AudioState& State() {
    static AudioState s;
    static bool reset = Runtime::OnReset([] {
        s.live.clear();
        s.listeners.clear();
        s.history.clear();
        s.listenerVolume = 1;
        s.listenerPaused = false;
    });
    (void)reset;
    return s;
}

void Forget(AudioSource* a) {
    auto& s = State();
    // Erasing during the walk would shift later sources down, so one would be skipped and the
    // fixed count would run past the end. AdvanceAll removes the blanks afterwards.
    if (s.walking) {
        for (auto& p : s.live)
            if (p == a) p = nullptr;
    } else {
        std::erase(s.live, a);
    }
}
}  // namespace

AudioSource::AudioSource() {
    // The static's initialiser adds the system once, when the first source is constructed, however
    // many follow.
    static int system = Runtime::AddSystem(SystemPhase::PostLate, &AudioSource::AdvanceAll, 20);
    (void)system;
}

AudioSource::~AudioSource() {
    Forget(this);
}

void AudioSource::OnEnable() {
    State().live.push_back(this);
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Forget(this);
    Stop();
}

void AudioSource::AdvanceAll() {
    auto& s = State();
    if (s.listenerPaused) return;
    float dt = Time::unscaledDeltaTime();
    s.walking = true;
    // The count is taken first, so a source appended during the walk waits for the next one;
    // indexing stays valid even if the append reallocates the list.
    size_t n = s.live.size();
    for (size_t i = 0; i < n; ++i)
        if (AudioSource* a = s.live[i]) a->Advance(dt);
    s.walking = false;
    std::erase(s.live, nullptr);
}

void AudioSource::Advance(float seconds) {
    // Pitch scales how fast a clip is used up: at pitch 2 a clip of 0.4 seconds ends after 0.2. A
    // negative pitch counts forwards as well.
    float step = seconds * std::fabs(pitch);
    for (auto& o : oneShots_) o.left -= step;
    std::erase_if(oneShots_, [](const OneShot& o) { return o.left <= 0; });
    // Tested after the one-shots have advanced, so Pause holds the source's own clip while its
    // one-shots run on.
    if (!playing_ || paused_) return;
    float length = clip ? clip->length : 0;
    time_ += step;
    if (time_ < length) return;
    if (loop && length > 0) {
        // Keeps the overshoot, so the loop stays in time: 0.55 in a clip of 0.4 seconds continues
        // at 0.15. A looping clip of zero length takes the other branch and stops, as fmod by 0 is
        // not a number.
        time_ = std::fmod(time_, length);
    } else {
        playing_ = false;
        time_ = 0;
    }
}

void AudioSource::Record(const AudioClip& c, float volumeScale, bool oneShot) {
    // The record may still hold an older start, so every field has to be set here. Assigning into
    // the strings lets them reuse their capacity.
    AudioPlayRecord& r = State().history.Append();
    r.frame = Time::frameCount();
    r.source.assign(gameObject()->name());
    r.clip.assign(c.name);
    r.volume = volume * volumeScale;
    r.oneShot = oneShot;
    r.pitch = pitch;
    r.output.assign(output);
    r.sourceRef = Ref<AudioSource>(this);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled() || !clip) return;
    playing_ = true;
    paused_ = false;
    time_ = 0;
    Record(*clip, 1, false);
}

void AudioSource::Stop() {
    playing_ = paused_ = false;
    time_ = 0;
    oneShots_.clear();
}

void AudioSource::Pause() {
    // Only a playing clip can be paused, so `paused_` never holds without `playing_`.
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!isActiveAndEnabled() || !oneShot) return;
    Record(*oneShot, volumeScale, true);
    // A clip of no length is recorded as a start but never counts as playing.
    if (oneShot->length > 0) oneShots_.push_back({oneShot, oneShot->length});
}

void AudioSource::SetTime(float seconds) {
    float length = clip ? clip->length : 0;
    time_ = std::clamp(seconds, 0.f, length);
}

void AudioSource::SetVolume(float v) {
    volume = std::clamp(v, 0.f, 1.f);
}

AudioPlayRecord& AudioHistory::Append() {
    // The whole ring at the first start, its text sized for the usual names, so sounds allocate
    // nothing from then on rather than from the 1,024th start.
    if (records_.empty()) {
        records_.resize(kCapacity);
        for (AudioPlayRecord& r : records_) {
            r.source.reserve(kTextReserve);
            r.clip.reserve(kTextReserve);
            r.output.reserve(kTextReserve);
        }
    }
    // Until the ring is full the new record goes just past the newest. Once it is full the oldest
    // is handed out and the head moves on, which makes that slot the newest: with the head at 0,
    // the next start reuses record 0 and the head becomes 1.
    if (size_ < records_.size()) return records_[(head_ + size_++) % records_.size()];
    AudioPlayRecord& oldest = records_[head_];
    head_ = (head_ + 1) % records_.size();
    return oldest;
}

const AudioHistory& AudioSource::History() {
    return State().history;
}
void AudioSource::ClearHistory() {
    State().history.clear();
}

AudioListener* AudioListener::Active() {
    auto& l = State().listeners;
    return l.empty() ? nullptr : l.back();
}
AudioListener::~AudioListener() {
    std::erase(State().listeners, this);
}
void AudioListener::OnEnable() {
    State().listeners.push_back(this);
}
void AudioListener::OnDisable() {
    // Active returns the back of this list, so removing the last listener hands the role back to
    // the one enabled before it.
    std::erase(State().listeners, this);
}

float AudioListener::volume() {
    return State().listenerVolume;
}
void AudioListener::SetVolume(float v) {
    State().listenerVolume = std::clamp(v, 0.f, 1.f);
}
bool AudioListener::pause() {
    return State().listenerPaused;
}
void AudioListener::SetPause(bool paused) {
    State().listenerPaused = paused;
}

}  // namespace engine

namespace engine {

VDR_COMPONENT(AudioSource, clip, volume, pitch, loop, playOnAwake, mute, spatialBlend, minDistance,
              maxDistance, output);

VDR_COMPONENT(AudioListener);

// A source left unrouted would not follow the settings' volume sliders.
VDR_REQUIRED_FIELD(AudioSource, output, AudioMixer::CheckRoute);

VDR_FIELD_RANGE(AudioSource, volume, 0, 1);
VDR_FIELD_RANGE(AudioSource, pitch, -3, 3);
VDR_FIELD_RANGE(AudioSource, spatialBlend, 0, 1);
VDR_FIELD_RANGE(AudioSource, minDistance, 0, 10000);
VDR_FIELD_RANGE(AudioSource, maxDistance, 0, 10000);

}  // namespace engine
