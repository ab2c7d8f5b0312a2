/*
 * Turns volumes, mixer levels, distance and pan into gains, and sums voices into one stereo buffer
 * under a limiter. MixVoices applies each voice's own gain and pan, then a single gain to the
 * whole sum, so the balance between voices survives a turn-down. What carries from one buffer to
 * the next lives with the caller, in the voices' positions and the MixLimiter. RouteDecibels alone
 * reaches shared state, the mixers kept by name.
 */
#include "platform/engine/audio/AudioMix.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/audio/AudioClip.h"

namespace engine {

namespace {
// The sign is dropped, so a pitch of -2 reads forwards at double speed. A pitch of 5 is held to 3,
// and one that is not finite gives 0, which done() counts as finished.
double Speed(float pitch) {
    if (!std::isfinite(pitch)) return 0;
    return std::min(std::fabs(static_cast<double>(pitch)), static_cast<double>(kMaxPitch));
}
}  // namespace

float DecibelsToGain(float decibels) {
    if (!(decibels > kSilentDecibels)) return 0;  // NaN too
    // Boost stops at 20 dB, a gain of 10; -20 dB gives 0.1.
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

float DistanceGain(float distance, float minDistance, float maxDistance) {
    if (!std::isfinite(distance) || !std::isfinite(minDistance) || !std::isfinite(maxDistance)) return 0;
    const float near = std::max(minDistance, 0.f);
    if (distance <= near) return 1;
    if (distance >= maxDistance) return 0;
    // Past the two returns `distance` lies strictly between `near` and `maxDistance`, so neither
    // division is by zero. With a range of 1 to 5 and a distance of 2, the fade is 3/4 and the
    // result 1/2 * 3/4 = 0.375.
    const float fade = (maxDistance - distance) / (maxDistance - near);
    // Inverse distance, as the ear hears it, brought down to nothing at the far edge; with no
    // near range the fade alone, rather than silence a step from the source.
    return near > 0 ? near / distance * fade : fade;
}

VoicePlacement PlaceVoice(const Vector3& source, const Vector3& listener, const Vector3& listenerRight,
                          float spatialBlend, float minDistance, float maxDistance) {
    const float blend = std::isfinite(spatialBlend) ? std::clamp(spatialBlend, 0.f, 1.f) : 0.f;
    if (blend == 0) return {};
    const Vector3 to = source - listener;
    const float distance = to.magnitude();
    // The share of the offset that lies along the listener's right: 1 straight to the right, 0
    // ahead or behind. A source almost on top of the listener is centred, which also avoids
    // dividing by zero.
    const float side = distance > 1e-4f ? Vector3::Dot(to, listenerRight.normalized()) / distance : 0.f;
    VoicePlacement p;
    // Moves from full gain towards the distance gain: with a distance gain of 0.2 and a blend of
    // 0.5 this is 1 - 0.8 * 0.5 = 0.6.
    p.gain = 1 + (DistanceGain(distance, minDistance, maxDistance) - 1) * blend;
    p.pan = std::isfinite(side) ? std::clamp(side * blend, -1.f, 1.f) : 0.f;
    return p;
}

PanGains PanToGains(float pan) {
    const float p = std::isfinite(pan) ? std::clamp(pan, -1.f, 1.f) : 0.f;
    // Maps -1..1 onto a quarter turn. At the centre cosine and sine are both about 0.707, which
    // the factor of root two lifts to 1; fully right they are 0 and 1, and the clamp holds the
    // 1.41 to 1.
    const float angle = (p + 1) * static_cast<float>(M_PI) / 4;
    auto held = [](float g) { return std::clamp(std::sqrt(2.f) * g, 0.f, 1.f); };
    return {held(std::cos(angle)), held(std::sin(angle))};
}

bool MixVoice::done() const {
    if (!samples || count == 0 || Speed(pitch) == 0) return true;
    return !loop && position >= static_cast<double>(count);
}

void MixVoices(std::span<MixVoice> voices, std::span<float> stereo) {
    MixLimiter fresh;
    MixVoices(voices, stereo, fresh);
}

void MixVoices(std::span<MixVoice> voices, std::span<float> stereo, MixLimiter& limiter) {
    std::fill(stereo.begin(), stereo.end(), 0.f);
    const size_t frames = stereo.size() / 2;
    for (MixVoice& v : voices) {
        if (v.done() || v.held) continue;
        const double speed = Speed(v.pitch);
        const double end = static_cast<double>(v.count);
        if (v.loop) v.position = std::fmod(v.position, end);
        const PanGains pan = PanToGains(v.pan);
        const float left = v.gain * pan.left, right = v.gain * pan.right;
        for (size_t f = 0; f < frames; ++f) {
            if (v.position >= end) {
                if (!v.loop) break;
                v.position -= end;
            }
            const auto i = static_cast<size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(i));
            // The last sample blends into the first when the voice loops, else into silence.
            const float next = i + 1 < v.count ? v.samples[i + 1] : (v.loop ? v.samples[0] : 0.f);
            // At position 2.25 this is three quarters of sample 2 plus one quarter of sample 3.
            const float s = v.samples[i] + (next - v.samples[i]) * frac;
            stereo[2 * f] += left * s;
            stereo[2 * f + 1] += right * s;
            v.position += speed;
        }
    }
    float peak = 0;
    for (float& o : stereo) {
        // Cleared before the peak is taken, since one infinite value would bring the limit to 0
        // and silence the whole buffer.
        if (!std::isfinite(o)) o = 0;
        peak = std::max(peak, std::fabs(o));
    }
    // Every value of the buffer is within the ceiling at the gain it gets: the gain rises back
    // towards 1 frame by frame, but never above what this buffer's peak allows.
    const float limit = peak > kMixCeiling ? kMixCeiling / peak : 1.f;
    float gain = std::isfinite(limiter.gain) ? std::clamp(limiter.gain, 0.f, 1.f) : 1.f;
    if (gain >= 1 && limit >= 1) {
        limiter.gain = 1;
        return;
    }
    for (size_t f = 0; f < frames; ++f) {
        // A peak of 1.78 gives a limit of 0.5, which applies from the first frame. In a later
        // quiet buffer the limit is 1, and each frame closes 1/6615 of the gap that remains.
        gain = std::min(gain + (1 - gain) / kMixReleaseFrames, limit);
        stereo[2 * f] *= gain;
        stereo[2 * f + 1] *= gain;
    }
    limiter.gain = gain;
}

}  // namespace engine
