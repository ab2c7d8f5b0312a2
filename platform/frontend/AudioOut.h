#pragma once
// The scene's sounds through the default audio device. Each start plays its content file
// (sounds/<name>.wav) when there is one, else a short tone of its own; it is heard at the
// source's volume times the listener's through the mixer level the source is routed to, read at
// the source's pitch. The mixing itself is the engine's (engine::MixVoices).
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/audio/AudioMix.h"

namespace frontend {

class AssetFiles;

class AudioOut {
public:
    // `files` (may be null) outlives the device.
    explicit AudioOut(AssetFiles* files = nullptr);
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    bool ok() const { return device_ != 0; }
    const std::string& error() const { return error_; }
    // Voices the starts recorded since the last call and follows the mixer levels of those
    // still playing.
    void Update();

    // The tone a clip is voiced with, in Hz: the same name always sounds the same.
    static float PitchOf(const std::string& clip);
    // The tone's samples at `rate`: a short sine that fades out.
    static std::vector<float> Tone(float frequency, int rate);

private:
    struct Playing {
        std::shared_ptr<const std::vector<float>> samples;  // what mix_ reads
        float volume, pitch, toneScale;
        std::string route;
    };
    static void Callback(void* self, unsigned char* stream, int bytes);
    void Mix(float* out, int frames);
    std::shared_ptr<const std::vector<float>> ToneOf(const std::string& clip);

    AssetFiles* files_ = nullptr;
    unsigned device_ = 0;
    int rate_ = 48000;
    std::string error_;
    std::vector<std::pair<std::string, std::shared_ptr<const std::vector<float>>>> tones_;
    std::mutex mutex_;  // guards playing_ and mix_, which run in step
    std::vector<Playing> playing_;
    std::vector<engine::MixVoice> mix_;
    long long lastFrame_ = -1;
};

}  // namespace frontend
