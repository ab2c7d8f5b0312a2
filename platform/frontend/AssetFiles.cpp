#include "platform/frontend/AssetFiles.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/audio/SoundFile.h"

namespace frontend {

namespace fs = std::filesystem;

namespace {

// Frames of a loop's other end set beside each of its ends while it is resampled: wider than
// the resampler's window.
constexpr Uint32 kLoopPadFrames = 2048;

struct WavBuffer {
    Uint8* data = nullptr;
    ~WavBuffer() { SDL_FreeWAV(data); }
};

}  // namespace

AssetFiles::AssetFiles(fs::path contentDir, Warn warn) : warn_(std::move(warn)) {
    std::error_code ec;
    if (fs::is_directory(contentDir / "sounds", ec)) sounds_ = contentDir / "sounds";
}

template <class T, class Load>
std::shared_ptr<const T> AssetFiles::Find(std::map<std::string, std::shared_ptr<const T>>& cache,
                                          const char* kind, const fs::path& folder, const std::string& name,
                                          const char* extension, Load load) {
    if (folder.empty() || name.empty()) return nullptr;
    auto [it, added] = cache.try_emplace(name);
    if (!added) return it->second;
    auto say = [this](const std::string& line) {
        if (warn_) warn_(line);
    };
    if (!engine::ClipNameFileSafe(name)) {
        say(std::string("the ") + kind + " '" + name + "' cannot name a file; a placeholder stands in");
        return nullptr;
    }
    const fs::path path = folder / (name + extension);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        say(path.string() + ": missing; a placeholder stands in for the " + kind + " '" + name + "'");
        return nullptr;
    }
    if (fs::file_size(path, ec) > kMaxAssetBytes) {
        say(path.string() + ": larger than " + std::to_string(kMaxAssetBytes >> 20) +
            " MB; a placeholder stands in");
        return nullptr;
    }
    auto value = std::make_shared<T>();
    std::string error;
    if (!load(path.string(), *value, error)) {
        say(error + "; a placeholder stands in");
        return nullptr;
    }
    it->second = std::move(value);
    return it->second;
}

std::shared_ptr<const std::vector<float>> AssetFiles::Sound(const std::string& name, int rate, bool loop) {
    auto once = Find(samples_, "sound", sounds_, name, ".wav",
                     [rate](const std::string& path, std::vector<float>& s, std::string& error) {
                         return ReadWav(path, rate, s, error);
                     });
    if (!loop || !once) return once;
    // The file was found and read already, its faults said; should it fail now, the plain reading
    // plays, as it does when the file is at the device's rate already (the two readings are one).
    auto [it, added] = loops_.try_emplace(name, once);
    if (added) {
        auto looped = std::make_shared<std::vector<float>>();
        std::string error;
        if (ReadWav((sounds_ / (name + ".wav")).string(), rate, *looped, error, true) && *looped != *once)
            it->second = looped;
    }
    return it->second;
}

bool ReadWav(const std::string& path, int rate, std::vector<float>& samples, std::string& error, bool loop) {
    SDL_AudioSpec spec{};
    WavBuffer wav;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &wav.data, &bytes)) {
        error = path + ": not a WAV sound (" + SDL_GetError() + ")";
        return false;
    }
    const int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    if (spec.freq < 1000 || spec.freq > 384000 || frameBytes <= 0 || rate < 1000 || rate > 384000) {
        error = path + ": a rate of " + std::to_string(spec.freq) + " Hz is outside 1000 to 384000";
        return false;
    }
    const double seconds = static_cast<double>(bytes / static_cast<Uint32>(frameBytes)) / spec.freq;
    if (seconds > kMaxSoundSeconds) {
        error = path + ": " + std::to_string(static_cast<int>(seconds)) + " s long, more than " +
                std::to_string(static_cast<int>(kMaxSoundSeconds)) + " s";
        return false;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, rate) < 0) {
        error = path + ": cannot be converted (" + SDL_GetError() + ")";
        return false;
    }
    // A loop to be resampled gets a stretch of its end before it and of its start after it, cut off
    // again once converted: the resampler's window then spans the seam as it spans any step.
    const Uint32 frames = bytes / static_cast<Uint32>(frameBytes);
    const Uint32 pad = loop && spec.freq != rate ? std::min(frames, kLoopPadFrames) : 0;
    const size_t padBytes = static_cast<size_t>(pad) * static_cast<size_t>(frameBytes);
    // A padded loop takes whole frames only (a file may end in a part of one), so its ends meet.
    const size_t body = pad ? static_cast<size_t>(frames) * static_cast<size_t>(frameBytes) : bytes;
    const size_t in = body + 2 * padBytes;
    std::vector<Uint8> buffer(in * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(buffer.data(), wav.data + (body - padBytes), padBytes);
    std::memcpy(buffer.data() + padBytes, wav.data, body);
    std::memcpy(buffer.data() + padBytes + body, wav.data, padBytes);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(in);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        error = path + ": cannot be converted (" + SDL_GetError() + ")";
        return false;
    }
    const size_t out = static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len) / sizeof(float);
    const double ratio = static_cast<double>(rate) / spec.freq;
    const size_t from = std::min(out, static_cast<size_t>(std::lround(pad * ratio)));
    const size_t count = pad ? std::min(out - from, static_cast<size_t>(std::lround(frames * ratio))) : out;
    samples.resize(count);
    std::memcpy(samples.data(), buffer.data() + from * sizeof(float), count * sizeof(float));
    // A float file may hold anything; the mix takes samples of -1 to 1 only.
    for (float& v : samples) v = std::isfinite(v) ? std::clamp(v, -1.f, 1.f) : 0.f;
    return true;
}

}  // namespace frontend
