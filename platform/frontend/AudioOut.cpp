/*
 * Voices the sounds that game code starts and keeps each in step with its source until it ends.
 * Update runs on the game's thread: it turns new play records into pairs of entries in playing_
 * and mix_, then refreshes every voice's level, pan and pitch. The device's thread enters through
 * Callback and only mixes mix_. mutex_ keeps the two apart, and finished voices stay in place
 * until the next Update removes them.
 */
#include "platform/frontend/AudioOut.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/frontend/AssetFiles.h"

namespace frontend {

namespace {
constexpr float kToneSeconds = 0.12f;
constexpr float kToneScale = 0.25f;  // a stand-in tone is quieter than a real sound
constexpr size_t kMaxVoices = 32;
// Past this many clips a tone is built afresh for each start instead of being kept.
constexpr size_t kMaxTones = 256;
}  // namespace

AudioOut::AudioOut(AssetFiles* files) : files_(files) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = std::string("no sound: ") + SDL_GetError();
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = rate_;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioOut::Callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        error_ = std::string("no sound: ") + SDL_GetError();
        // The destructor quits the subsystem only when a device was opened, so this path has to do
        // it itself.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    rate_ = have.freq;
    playing_.reserve(kMaxVoices);
    mix_.reserve(kMaxVoices);
    // SDL opens a device paused; starting it last means the callback first runs with the rate and
    // both vectors ready.
    SDL_PauseAudioDevice(device_, 0);
}

AudioOut::~AudioOut() {
    if (device_) {
        // Closing waits for a running callback to return, so it cannot touch members that are
        // being destroyed.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

float AudioOut::PitchOf(const std::string& clip) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : clip) h = (h ^ c) * 16777619u;
    // The remainder counts semitones, 0 to 24: 12 gives 440 Hz, 24 gives 880 Hz.
    return 220.f * std::pow(2.f, static_cast<float>(h % 25) / 12.f);  // two octaves up from A3
}

std::vector<float> AudioOut::Tone(float frequency, int rate) {
    // At 48000 Hz this is 5760 samples; the gain falls in a straight line from 1 to 1/5760.
    const int n = std::max(1, static_cast<int>(kToneSeconds * static_cast<float>(rate)));
    std::vector<float> samples(static_cast<size_t>(n));
    const double step = 2 * M_PI * frequency / rate;
    for (int i = 0; i < n; ++i)
        samples[static_cast<size_t>(i)] =
            static_cast<float>(n - i) / static_cast<float>(n) * static_cast<float>(std::sin(step * i));
    return samples;
}

std::shared_ptr<const std::vector<float>> AudioOut::ToneOf(const std::string& clip) {
    for (const auto& [name, tone] : tones_)
        if (name == clip) return tone;
    auto tone = std::make_shared<const std::vector<float>>(Tone(PitchOf(clip), rate_));
    if (tones_.size() < kMaxTones) tones_.emplace_back(clip, tone);
    return tone;
}

void AudioOut::Update() {
    if (!device_) return;
    const float listener = engine::AudioListener::volume();
    const bool paused = engine::AudioListener::pause();
    const long long now = engine::Time::frameCount();
    // Files are read outside the lock, so the device's thread never waits on a disk.
    std::vector<Playing> started;
    for (const engine::AudioPlayRecord& r : engine::AudioSource::History()) {
        // Starts made while the listener is paused are dropped for good, since lastFrame_ moves on
        // regardless.
        if (r.frame <= lastFrame_ || paused || started.size() >= kMaxVoices) continue;
        const engine::AudioSource* src = r.oneShot ? nullptr : r.sourceRef.TryGet();
        auto samples = files_ ? files_->Sound(r.clip, rate_, src && src->loop) : nullptr;
        const bool tone = !samples || samples->empty();
        started.push_back({tone ? ToneOf(r.clip) : std::move(samples), r.sourceRef, r.volume, r.pitch,
                           tone ? kToneScale : 1.f, r.oneShot, r.output});
    }
    // The whole current frame now counts as handled, so Update belongs after the frame's sounds
    // have started.
    lastFrame_ = now;
    engine::Vector3 ear, right = engine::Vector3::right;
    if (engine::AudioListener* l = engine::AudioListener::Active()) {
        ear = l->transform()->position();
        right = l->transform()->right();
    }
    std::lock_guard lock(mutex_);
    // Frees slots before the new voices are counted against the limit.
    DropFinished();
    for (Playing& p : started) {
        // When full, the newest starts are lost and the playing ones carry on.
        if (playing_.size() >= kMaxVoices) break;
        // A source restarting its clip cuts the clip it played.
        if (!p.oneShot)
            for (size_t i = 0; i < playing_.size(); ++i)
                if (!playing_[i].oneShot && playing_[i].source == p.source) mix_[i].count = 0;
        engine::MixVoice v;
        // This pointer outlives the move below, which hands over the shared_ptr and leaves its
        // buffer where it is.
        v.samples = p.samples->data();
        v.count = p.samples->size();
        playing_.push_back(std::move(p));
        mix_.push_back(v);
    }
    // Levels, places and the source's state are followed while a sound plays, so a volume slider,
    // a fade or a step aside is heard at once.
    for (size_t i = 0; i < playing_.size(); ++i) {
        Playing& p = playing_[i];
        engine::MixVoice& v = mix_[i];
        const engine::AudioSource* src = p.source.TryGet();
        if (!src || !src->isActiveAndEnabled() || (!p.oneShot && !src->clipPlaying())) {
            v.count = 0;  // gone with its source, as the engine's sounds are
            continue;
        }
        // A one-shot keeps the volume and pitch it started with, though its position, mute and
        // route are still followed.
        if (!p.oneShot) {
            p.volume = src->volume;
            p.pitch = src->pitch;
            v.loop = src->loop;
        }
        v.held = paused || (!p.oneShot && src->clipPaused());
        v.pitch = p.pitch;
        const engine::VoicePlacement at = engine::PlaceVoice(
            src->transform()->position(), ear, right, src->spatialBlend, src->minDistance, src->maxDistance);
        v.pan = at.pan;
        v.gain = src->mute ? 0.f
                           : p.toneScale * at.gain *
                                 engine::VoiceGain(p.volume, listener, engine::RouteDecibels(p.route));
    }
}

// The copies point into buffers owned by playing_, so they must not be read after a later Update.
std::vector<engine::MixVoice> AudioOut::Voices() {
    std::lock_guard lock(mutex_);
    return mix_;
}

void AudioOut::Callback(void* self, unsigned char* stream, int bytes) {
    // A stereo frame is two floats, 8 bytes: 8192 bytes are 1024 frames.
    static_cast<AudioOut*>(self)->Mix(reinterpret_cast<float*>(stream),
                                      bytes / static_cast<int>(2 * sizeof(float)));
}

void AudioOut::Mix(float* out, int frames) {
    std::lock_guard lock(mutex_);
    engine::MixVoices(mix_, std::span<float>(out, 2 * static_cast<size_t>(frames)), limiter_);
}

// The caller holds mutex_. Both vectors are compacted alike, keeping order: with the second of
// three done, the third moves to index 1.
void AudioOut::DropFinished() {
    size_t kept = 0;
    for (size_t i = 0; i < mix_.size(); ++i) {
        if (mix_[i].done()) continue;
        if (kept != i) {
            mix_[kept] = mix_[i];
            playing_[kept] = std::move(playing_[i]);
        }
        ++kept;
    }
    mix_.resize(kept);
    playing_.resize(kept);
}

}  // namespace frontend
