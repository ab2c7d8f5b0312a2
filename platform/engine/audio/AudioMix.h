#pragma once
// Mixing of the sounds that play into one mono buffer: each voice at its gain (the source's
// volume, the listener's, the mixer level it goes through) and read at its pitch's speed. Pure
// and allocation-free, so the sound device's callback and headless tests run the same code.
#include <cstddef>
#include <span>
#include <string_view>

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

struct MixVoice {
    const float* samples = nullptr;  // mono, at the output's rate
    std::size_t count = 0;
    double position = 0;  // in samples, advanced by the pitch each output frame
    float gain = 0;
    float pitch = 1;  // read speed: 2 an octave up in half the time; held to 0..kMaxPitch
    bool loop = false;

    // A voice with nothing left to play (or standing still) is done.
    bool done() const;
};

// Adds every voice into `out`, reading between two samples as their linear blend, and advances
// each; then holds every output value to -1..1. `out` is overwritten, not added to.
void MixVoices(std::span<MixVoice> voices, std::span<float> out);

}  // namespace engine
