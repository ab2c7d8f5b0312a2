#pragma once
// Particle systems: a state-holding simulation of what a system emits and how its particles live.
// After LateUpdate each frame (scaled time) every system of an active object ages its particles,
// removes those whose remaining lifetime has run out, moves the rest, then emits: continuously at
// its rate and in bursts while it plays. Stop ends the emission and lets the living particles play
// out their lifetimes; the system reports playing until the last one has died.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/FieldList.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/render/Renderer.h"

namespace engine {

enum class ParticleSystemCurveMode { Constant = 0, TwoConstants = 3 };

// A value fixed or drawn per particle between two constants. `constant()` is the upper constant,
// as the engine's is, so a range counts by its maximum where a single value is read.
struct MinMaxCurve {
    ParticleSystemCurveMode mode = ParticleSystemCurveMode::Constant;
    float constantMin = 0, constantMax = 0;

    MinMaxCurve() = default;
    MinMaxCurve(float constant) : constantMax(constant) {}
    MinMaxCurve(float min, float max)
        : mode(ParticleSystemCurveMode::TwoConstants), constantMin(min), constantMax(max) {}
    float constant() const { return constantMax; }
    void SetConstant(float c) {
        mode = ParticleSystemCurveMode::Constant;
        constantMax = c;
    }
    float Evaluate(float random01) const {
        return mode == ParticleSystemCurveMode::Constant
                   ? constantMax
                   : constantMin + (constantMax - constantMin) * random01;
    }
};

enum class ParticleSystemGradientMode { Color = 0, TwoColors = 2 };

struct MinMaxGradient {
    ParticleSystemGradientMode mode = ParticleSystemGradientMode::Color;
    Color colorMin = Color::white, colorMax = Color::white;

    MinMaxGradient() = default;
    MinMaxGradient(const Color& c) : colorMin(c), colorMax(c) {}
    MinMaxGradient(const Color& min, const Color& max)
        : mode(ParticleSystemGradientMode::TwoColors), colorMin(min), colorMax(max) {}
    Color color() const { return colorMax; }
    Color Evaluate(float random01) const {
        return mode == ParticleSystemGradientMode::Color ? colorMax
                                                         : Color::LerpUnclamped(colorMin, colorMax, random01);
    }
};

// A number, or [min, max] for a range.
template <>
struct FieldTraits<MinMaxCurve> {
    static void Read(const TemplateJson& j, MinMaxCurve& out, const FieldReader& r);
};
// A colour, or {"min": colour, "max": colour}.
template <>
struct FieldTraits<MinMaxGradient> {
    static void Read(const TemplateJson& j, MinMaxGradient& out, const FieldReader& r);
};

enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
enum class ParticleSystemShapeType {
    Sphere = 0,
    Hemisphere = 2,
    Cone = 4,
    Box = 5,
    Circle = 10,
    SingleSidedEdge = 12,
    Rectangle = 18
};
enum class ParticleSystemTrailMode { PerParticle = 0, Ribbon = 1 };

struct ParticleMainModule {
    float duration = 5;
    bool loop = true;
    MinMaxCurve startLifetime{5};
    MinMaxCurve startSpeed{5};
    bool startSize3D = false;
    MinMaxCurve startSize{1};
    MinMaxCurve startSizeX{1}, startSizeY{1}, startSizeZ{1};
    MinMaxGradient startColor;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    bool playOnAwake = true;
    int maxParticles = 1000;
};
VDR_STRUCT(ParticleMainModule, duration, loop, startLifetime, startSpeed, startSize3D, startSize, startSizeX,
           startSizeY, startSizeZ, startColor, simulationSpace, playOnAwake, maxParticles);

struct ParticleBurst {
    float time = 0;
    MinMaxCurve count{30};
    int cycleCount = 1;
    float repeatInterval = 0.01f;
};
VDR_STRUCT(ParticleBurst, time, count, cycleCount, repeatInterval);

struct ParticleEmissionModule {
    bool enabled = true;
    MinMaxCurve rateOverTime{10};  // particles per second
    std::vector<ParticleBurst> bursts;
};
VDR_STRUCT(ParticleEmissionModule, enabled, rateOverTime, bursts);

// Where new particles start, in the system's space. A single-sided edge is a segment along x,
// centred on `position`, `radius` being its half length.
struct ParticleShapeModule {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float angle = 25;  // cone spread, degrees
    float radius = 1;
    float length = 5;
    Vector3 position;
    Vector3 rotation;  // Euler degrees
    Vector3 scale = Vector3::one;
};
VDR_STRUCT(ParticleShapeModule, enabled, shapeType, angle, radius, length, position, rotation, scale);

struct ParticleRotationOverLifetimeModule {
    bool enabled = false;
    bool separateAxes = false;
    MinMaxCurve x, y, z;  // degrees per second; z alone unless separateAxes
};
VDR_STRUCT(ParticleRotationOverLifetimeModule, enabled, separateAxes, x, y, z);

struct ParticleTrailModule {
    bool enabled = false;
    ParticleSystemTrailMode mode = ParticleSystemTrailMode::PerParticle;
    MinMaxCurve lifetime{1};
};
VDR_STRUCT(ParticleTrailModule, enabled, mode, lifetime);

struct Particle {
    Vector3 position;  // in the system's simulation space
    Vector3 velocity;
    Vector3 rotation3D;  // Euler degrees
    Vector3 angularVelocity3D;
    float startSize = 1;
    Vector3 startSize3D = Vector3::one;
    Color32 startColor{255, 255, 255, 255};
    float startLifetime = 1;
    float remainingLifetime = 1;  // 0 or less: it dies at the next update
    std::uint32_t randomSeed = 0;

    float rotation() const { return rotation3D.z; }
};

// Values that replace the system's own for an Emit call; unset ones come from the modules.
struct EmitParams {
    std::optional<Vector3> position;  // in the simulation space
    std::optional<Vector3> velocity;
    std::optional<Vector3> rotation3D;
    std::optional<Vector3> angularVelocity3D;
    std::optional<float> startSize;
    std::optional<Vector3> startSize3D;
    std::optional<float> startLifetime;
    std::optional<Color32> startColor;
    // With a position set: add the shape's emission point to it.
    bool applyShapeToPosition = false;
};

class ParticleSystem : public Component {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    // Inspector fields.
    ParticleMainModule main;
    ParticleEmissionModule emission;
    ParticleShapeModule shape;
    ParticleRotationOverLifetimeModule rotationOverLifetime;
    ParticleTrailModule trails;
    std::uint32_t randomSeed = 0;  // 0: one of its own, from the system's identity

    // withChildren also acts on the particle systems below this one.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Emit(int count);
    void Emit(const EmitParams& params, int count);
    // Advances this system alone by `seconds`, as the engine does each frame.
    void Simulate(float seconds);
    // Room now for the particles its emission holds at its busiest and `fromCode` more that code
    // emits into it, at most maxParticles in all: emitting in play then allocates nothing. The
    // room stays while the system does; one coming in takes its own, and an owner that keeps it
    // inactive (a pool's copy) or emits into it takes it beforehand.
    void KeepRoom(int fromCode = 0);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_; }
    bool IsAlive(bool withChildren = true) const;
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return static_cast<float>(time_); }

    // Copies up to `size` live particles, oldest first; returns how many.
    int GetParticles(Particle* buffer, int size) const;
    int GetParticles(std::vector<Particle>& buffer) const {
        return GetParticles(buffer.data(), static_cast<int>(buffer.size()));
    }
    // Replaces the live particles by the first `size` of `buffer` (at most maxParticles).
    void SetParticles(const Particle* buffer, int size);
    void SetParticles(const std::vector<Particle>& buffer, int size) {
        SetParticles(buffer.data(), std::min(size, static_cast<int>(buffer.size())));
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ParticleSystemRenderer;
    static void SimulateAll();
    template <class F>
    void ForTree(bool withChildren, F&& f);
    void EmitOne(const EmitParams* params);
    void EmitOverInterval(double t0, double t1);
    float Random01();
    Vector3 ShapePoint(Vector3& direction);
    // The live particles' box in the simulation space and their largest start size, kept as they
    // move, are born and die, so drawing reads the extent without walking every particle.
    struct Extent {
        Vector3 lo, hi;
        float size = 0;
        void Reset();
        void Add(const Particle& p);
    };

    std::vector<Particle> particles_;
    Extent extent_;
    double time_ = 0;
    double emitDebt_ = 0;  // fractional particles owed by the rate
    bool playing_ = false, emitting_ = false, paused_ = false;
    std::uint32_t rng_ = 0;
};

// Draws its object's particle system; switch it off to hide the particles while they live on.
class ParticleSystemRenderer : public Renderer {
public:
    Bounds bounds() const override;
};

}  // namespace engine
