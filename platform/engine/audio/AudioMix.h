#pragma once
// Mixing of the sounds that play into one stereo buffer: each voice at its gain (the source's
// volume, the listener's, the mixer level it goes through, its distance), panned by where it sits
// from the listener, read at its pitch's speed and wrapped when it loops. Pure and
// allocation-free, so the sound device's callback and headless tests run the same code.
#include <cstddef>
#include <span>
#include <string_view>

#include "platform/engine/math/Vector3.h"

namespace engine {

// The mixer's floor: a level at or below it is silence.
inline constexpr float kSilentDecibels = -80;
// The fastest a voice is read, as the engine's pitch allows.
inline constexpr float kMaxPitch = 3;

// A level in decibels as a linear gain: 0 dB is 1, -6.02 dB one half; silence at the floor or
// for a level that is not a number.
float DecibelsToGain(float decibels);

// The gain a start is heard at: its volume times the listener's, through the mixer level.
float VoiceGain(float volume, float listenerVolume, float mixerDecibels);

// The level of a route "Mixer/parameter" (e.g. "Master/musicVol") as the mixer holds it now;
// 0 dB when the route is empty, names no mixer made so far or a level the mixer does not expose.
float RouteDecibels(std::string_view route);

// How loud a positional sound is at `distance`: full within `minDistance`, falling as
// minDistance/distance and faded to silence at `maxDistance`, silent beyond (a minDistance of 0:
// the fade alone).
float DistanceGain(float distance, float minDistance, float maxDistance);

// Where a voice sounds from the listener: its gain from the distance and its pan, -1 fully left
// to 1 fully right, from the side the source is on. `spatialBlend` 0 is flat (full gain,
// centred), 1 fully positional, between a blend of the two.
struct VoicePlacement {
    float gain = 1;
    float pan = 0;
};
VoicePlacement PlaceVoice(const Vector3& source, const Vector3& listener, const Vector3& listenerRight,
                          float spatialBlend, float minDistance, float maxDistance);

// The left and right gains of a pan: both 1 at the centre, the far side fading out as the
// near one holds, so a flat sound is as loud as in mono and the sum of powers stays level.
struct PanGains {
    float left, right;
};
PanGains PanToGains(float pan);

struct MixVoice {
    const float* samples = nullptr;  // mono, at the output's rate
    std::size_t count = 0;
    double position = 0;  // in samples, advanced by the pitch each output frame
    float gain = 0;
    float pitch = 1;  // read speed: 2 an octave up in half the time; held to 0..kMaxPitch
    bool loop = false;
    float pan = 0;      // -1 left .. 1 right
    bool held = false;  // paused: silent and kept where it is

    // A voice with nothing left to play (or standing still) is done.
    bool done() const;
};

// The loudest a mix plays (about -1 dB): a sum that would pass it, as a crowded fight's does, is
// turned down as a whole rather than clipped.
inline constexpr float kMixCeiling = 0.89f;
// The frames a turned-down mix takes to come back most of the way (about 0.14 s at 48 kHz).
inline constexpr float kMixReleaseFrames = 6615;

// How far the mix is turned down, carried from one device buffer to the next so a loud moment
// fades back in rather than jumping: 1 is not turned down.
struct MixLimiter {
    float gain = 1;
};

// Adds every voice into `stereo` (left and right interleaved, two values a frame), reading
// between two samples as their linear blend, and advances each; then turns the buffer down as
// far as its loudest value needs to stay within kMixCeiling, coming back up at the release's pace
// after `limiter`'s last turn-down. `stereo` is overwritten, not added to; a value that is not a
// number is silence.
void MixVoices(std::span<MixVoice> voices, std::span<float> stereo, MixLimiter& limiter);
// The same from a limiter that has not turned anything down.
void MixVoices(std::span<MixVoice> voices, std::span<float> stereo);

}  // namespace engine
