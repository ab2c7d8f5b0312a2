#include "platform/engine/audio/AudioMix.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/audio/AudioClip.h"

namespace engine {

namespace {
double Speed(float pitch) {
    if (!std::isfinite(pitch)) return 0;
    return std::min(std::fabs(static_cast<double>(pitch)), static_cast<double>(kMaxPitch));
}
}  // namespace

float DecibelsToGain(float decibels) {
    if (!(decibels > kSilentDecibels)) return 0;  // NaN too
    return std::pow(10.f, std::min(decibels, 20.f) / 20.f);
}

float VoiceGain(float volume, float listenerVolume, float mixerDecibels) {
    auto unit = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; };
    return unit(volume) * unit(listenerVolume) * DecibelsToGain(mixerDecibels);
}

float RouteDecibels(std::string_view route) {
    const size_t slash = route.find('/');
    if (slash == std::string_view::npos) return 0;
    const std::shared_ptr<AudioMixer> mixer = AudioMixer::Find(std::string(route.substr(0, slash)));
    float level = 0;
    if (!mixer || !mixer->GetFloat(std::string(route.substr(slash + 1)), level)) return 0;
    return level;
}

bool MixVoice::done() const {
    if (!samples || count == 0 || Speed(pitch) == 0) return true;
    return !loop && position >= static_cast<double>(count);
}

void MixVoices(std::span<MixVoice> voices, std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.f);
    for (MixVoice& v : voices) {
        if (v.done()) continue;
        const double speed = Speed(v.pitch);
        const double end = static_cast<double>(v.count);
        if (v.loop) v.position = std::fmod(v.position, end);
        for (float& o : out) {
            if (v.position >= end) {
                if (!v.loop) break;
                v.position -= end;
            }
            const auto i = static_cast<size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(i));
            // The last sample blends into the first when the voice loops, else into silence.
            const float next = i + 1 < v.count ? v.samples[i + 1] : (v.loop ? v.samples[0] : 0.f);
            o += v.gain * (v.samples[i] + (next - v.samples[i]) * frac);
            v.position += speed;
        }
    }
    for (float& o : out) o = std::isfinite(o) ? std::clamp(o, -1.f, 1.f) : 0.f;
}

}  // namespace engine
