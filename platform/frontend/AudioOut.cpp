#include "platform/frontend/AudioOut.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/Runtime.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/frontend/AssetFiles.h"

namespace frontend {

namespace {
constexpr float kToneSeconds = 0.12f;
constexpr size_t kMaxVoices = 32;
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

void AudioOut::Update() {
    if (!device_) return;
    const float master = engine::AudioListener::volume();
    const bool paused = engine::AudioListener::pause();
    const long long now = engine::Time::frameCount();
    // Files are read outside the lock, so the device's thread never waits on a disk.
    std::vector<Voice> started;
    for (const engine::AudioPlayRecord& r : engine::AudioSource::History()) {
        if (r.frame <= lastFrame_ || paused || started.size() >= kMaxVoices) continue;
        const float volume = std::clamp(r.volume * master, 0.f, 1.f);
        if (auto file = files_ ? files_->Sound(r.clip, rate_) : nullptr; file && !file->empty()) {
            const int n = static_cast<int>(file->size());
            started.push_back({0, volume, n, n, 0, std::move(file)});
            continue;
        }
        const int n = static_cast<int>(kToneSeconds * static_cast<float>(rate_));
        started.push_back({PitchOf(r.clip), volume * 0.25f, n, n});
    }
    lastFrame_ = now;
    std::lock_guard lock(mutex_);
    for (Voice& v : started)
        if (voices_.size() < kMaxVoices) voices_.push_back(std::move(v));
}

void AudioOut::Callback(void* self, unsigned char* stream, int bytes) {
    static_cast<AudioOut*>(self)->Mix(reinterpret_cast<float*>(stream),
                                      bytes / static_cast<int>(sizeof(float)));
}

void AudioOut::Mix(float* out, int frames) {
    std::memset(out, 0, static_cast<size_t>(frames) * sizeof(float));
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (v.file) {
            const float* from = v.file->data() + (v.samples - v.samplesLeft);
            const int n = std::min(frames, v.samplesLeft);
            for (int i = 0; i < n; ++i) out[i] += v.volume * from[i];
            v.samplesLeft -= n;
            continue;
        }
        const double step = 2 * M_PI * v.frequency / rate_;
        for (int i = 0; i < frames && v.samplesLeft > 0; ++i, --v.samplesLeft) {
            const float envelope = static_cast<float>(v.samplesLeft) / static_cast<float>(v.samples);
            out[i] += v.volume * envelope * static_cast<float>(std::sin(v.phase));
            v.phase += step;
        }
    }
    std::erase_if(voices_, [](const Voice& v) { return v.samplesLeft <= 0; });
    for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace frontend
