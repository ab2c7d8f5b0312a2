#pragma once
// The scene's sounds through the default audio device. Each start plays its content file
// (sounds/<name>.wav) when there is one, else a short tone of its own; it is heard at the
// source's volume times the listener's through the mixer level the source is routed to, read at
// the source's pitch, in stereo from where the source stands to the listener, fading with its
// distance. A source's own clip loops while the source loops and ends when the source stops it.
// The mixing itself is the engine's (engine::PlaceVoice, engine::MixVoices).
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/audio/AudioMix.h"
#include "platform/engine/audio/AudioSource.h"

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
    // The voices as the device mixes them now, finished ones included until the next Update.
    std::vector<engine::MixVoice> Voices();

    // The tone a clip is voiced with, in Hz: the same name always sounds the same.
    static float PitchOf(const std::string& clip);
    // The tone's samples at `rate`: a short sine that fades out.
    static std::vector<float> Tone(float frequency, int rate);

private:
    struct Playing {
        std::shared_ptr<const std::vector<float>> samples;  // what mix_ reads
        engine::Ref<engine::AudioSource> source;
        float volume, pitch, toneScale;
        bool oneShot;
        std::string route;
    };
    static void Callback(void* self, unsigned char* stream, int bytes);
    void Mix(float* out, int frames);
    // Finished voices leave on the game's thread: their handles and buffers are not the device's
    // to release.
    void DropFinished();
    std::shared_ptr<const std::vector<float>> ToneOf(const std::string& clip);

    AssetFiles* files_ = nullptr;
    unsigned device_ = 0;
    int rate_ = 48000;
    std::string error_;
    std::vector<std::pair<std::string, std::shared_ptr<const std::vector<float>>>> tones_;
    std::mutex mutex_;  // guards playing_ and mix_, which run in step; the device touches mix_ only
    std::vector<Playing> playing_;
    std::vector<engine::MixVoice> mix_;
    engine::MixLimiter limiter_;  // the device's: how far a loud mix is turned down, buffer to buffer
    long long lastFrame_ = -1;
};

}  // namespace frontend
