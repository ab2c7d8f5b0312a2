#pragma once
// The scene's sounds through the default audio device, at the source's volume times the
// listener's. A clip plays its content file (sounds/<name>.wav) when there is one; else it is
// voiced as a short tone of its own pitch.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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
    // Voices the starts recorded since the last call.
    void Update();

    // The tone a clip is voiced with, in Hz: the same name always sounds the same.
    static float PitchOf(const std::string& clip);

private:
    struct Voice {
        float frequency, volume;
        int samplesLeft, samples;
        double phase = 0;
        std::shared_ptr<const std::vector<float>> file;  // played instead of the tone
    };
    static void Callback(void* self, unsigned char* stream, int bytes);
    void Mix(float* out, int frames);

    AssetFiles* files_ = nullptr;
    unsigned device_ = 0;
    int rate_ = 48000;
    std::string error_;
    std::mutex mutex_;
    std::vector<Voice> voices_;
    long long lastFrame_ = -1;
};

}  // namespace frontend
