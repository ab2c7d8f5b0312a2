#include "platform/frontend/AudioOut.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Runtime.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/frontend/AssetFiles.h"

namespace frontend {

namespace {
constexpr float kToneSeconds = 0.12f;
constexpr float kToneScale = 0.25f;  // a stand-in tone is quieter than a real sound
constexpr size_t kMaxVoices = 32;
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
    want.channels = 1;
    want.samples = 1024;
    want.callback = &AudioOut::Callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        error_ = std::string("no sound: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    rate_ = have.freq;
    playing_.reserve(kMaxVoices);
    mix_.reserve(kMaxVoices);
    SDL_PauseAudioDevice(device_, 0);
}

AudioOut::~AudioOut() {
    if (device_) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

float AudioOut::PitchOf(const std::string& clip) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : clip) h = (h ^ c) * 16777619u;
    return 220.f * std::pow(2.f, static_cast<float>(h % 25) / 12.f);  // two octaves up from A3
}

std::vector<float> AudioOut::Tone(float frequency, int rate) {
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
        if (r.frame <= lastFrame_ || paused || started.size() >= kMaxVoices) continue;
        auto samples = files_ ? files_->Sound(r.clip, rate_) : nullptr;
        const bool tone = !samples || samples->empty();
        started.push_back({tone ? ToneOf(r.clip) : std::move(samples), r.volume, r.pitch,
                           tone ? kToneScale : 1.f, r.output});
    }
    lastFrame_ = now;
    std::lock_guard lock(mutex_);
    for (Playing& p : started) {
        if (playing_.size() >= kMaxVoices) break;
        engine::MixVoice v;
        v.samples = p.samples->data();
        v.count = p.samples->size();
        v.pitch = p.pitch;
        playing_.push_back(std::move(p));
        mix_.push_back(v);
    }
    // Levels are followed while a sound plays, so a volume slider is heard at once.
    for (size_t i = 0; i < playing_.size(); ++i)
        mix_[i].gain = playing_[i].toneScale * engine::VoiceGain(playing_[i].volume, listener,
                                                                 engine::RouteDecibels(playing_[i].route));
}

void AudioOut::Callback(void* self, unsigned char* stream, int bytes) {
    static_cast<AudioOut*>(self)->Mix(reinterpret_cast<float*>(stream),
                                      bytes / static_cast<int>(sizeof(float)));
}

void AudioOut::Mix(float* out, int frames) {
    std::lock_guard lock(mutex_);
    engine::MixVoices(mix_, std::span<float>(out, static_cast<size_t>(frames)));
    size_t kept = 0;
    for (size_t i = 0; i < mix_.size(); ++i) {
        if (mix_[i].done()) continue;
        if (kept != i) {
            mix_[kept] = mix_[i];
            playing_[kept] = std::move(playing_[i]);
        }
        ++kept;
    }
    // The buffers stay in the file and tone caches, so the device's thread frees nothing here.
    mix_.resize(kept);
    playing_.resize(kept);
}

}  // namespace frontend
