/*
 * Emits, moves and retires particles on the CPU and measures the box their renderer reports.
 * Enabling a system puts it on the live list, which SimulateAll walks once per frame in the
 * PostLate phase. Simulate first ages and moves the particles, then works through the emission
 * cycle, where EmitOverInterval turns rate and bursts into calls of EmitOne. Play, Stop and Pause
 * only steer this through the playing_, emitting_ and paused_ flags. Whatever changes particles_
 * by adding or replacing has to keep extent_ in step, since bounds() reads it without looking at
 * the particles.
 */
#include "platform/engine/render/ParticleSystem.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/render/RenderSystems.h"

namespace engine {

namespace {
// Room kept for any system's particles (what a burst told from code needs), and at most: a
// system that holds more grows in play.
constexpr int kReservedParticles = 64;
constexpr int kReservedParticlesCap = 1024;

// Outside Constant mode both ends are compared, so a range written high to low still gives its
// larger end.
float Highest(const MinMaxCurve& c) {
    return std::max(c.constantMax,
                    c.mode == ParticleSystemCurveMode::Constant ? c.constantMax : c.constantMin);
}

// How many particles the system holds at its busiest: its rate over the longest lifetime, and
// every burst of a cycle, those of the cycles a particle outlives as well.
int BusiestCount(const ParticleMainModule& main, const ParticleEmissionModule& emission) {
    // Rate 10, lifetime 5 and a looping 5 second cycle with one burst of 30 give 10 * 5 + 1 = 51,
    // plus 30 * (ceil(5 / 5) + 1) = 60: 111 particles.
    if (!emission.enabled) return 0;
    const double life = std::clamp<double>(Highest(main.startLifetime), 0.0, 3600.0);
    double n = std::clamp<double>(Highest(emission.rateOverTime), 0.0, 1e6) * life + 1;
    double perCycle = 0;
    for (const ParticleBurst& b : emission.bursts)
        perCycle += std::clamp<double>(Highest(b.count), 0.0, 1e6) * std::clamp(b.cycleCount, 1, 1000);
    const double duration = std::max(main.duration, 0.0001f);
    n += perCycle * (main.loop ? std::ceil(life / duration) + 1 : 1);
    // NaN passes through clamp unchanged and has no defined conversion to int, so it is caught
    // here.
    return std::isnan(n) ? 0 : static_cast<int>(std::min<double>(n, kReservedParticlesCap));
}
}  // namespace

// A plain number is a constant; [1, 3] is a range between the two.
void FieldTraits<MinMaxCurve>::Read(const TemplateJson& j, MinMaxCurve& out, const FieldReader& r) {
    if (j.is_number()) {
        float v = 0;
        detail::ReadValue(j, v, r);
        out = MinMaxCurve(v);
        return;
    }
    r.Expect(j.is_array() && j.size() == 2, j, "a number or [min, max]");
    float a = 0, b = 0;
    detail::ReadValue(j[0], a, r.AtIndex(0));
    detail::ReadValue(j[1], b, r.AtIndex(1));
    out = MinMaxCurve(a, b);
}

// An object must hold exactly "min" and "max"; anything else is read as a single colour.
void FieldTraits<MinMaxGradient>::Read(const TemplateJson& j, MinMaxGradient& out, const FieldReader& r) {
    if (j.is_object()) {
        r.Expect(j.contains("min") && j.contains("max") && j.size() == 2, j,
                 "{\"min\": colour, \"max\": colour}");
        Color a, b;
        detail::ReadValue(j["min"], a, r.At(".min"));
        detail::ReadValue(j["max"], b, r.At(".max"));
        out = MinMaxGradient(a, b);
        return;
    }
    Color c;
    detail::ReadValue(j, c, r);
    out = MinMaxGradient(c);
}

ParticleSystem::ParticleSystem() {
    // The static registers SimulateAll once, with the first system constructed, however many
    // follow.
    static int system = Runtime::AddSystem(SystemPhase::PostLate, &ParticleSystem::SimulateAll,
                                           render_detail::kParticleOrder);
    (void)system;
}

ParticleSystem::~ParticleSystem() {
    render_detail::Live<ParticleSystem>().Remove(this);
}

void ParticleSystem::OnEnable() {
    render_detail::Live<ParticleSystem>().Add(this);
    // As the system comes in, not by growing in the frames it emits.
    KeepRoom();
    if (main.playOnAwake) Play(false);
}

// Reserves for the estimate plus what code will emit, at least kReservedParticles but not above
// maxParticles: an estimate of 111 reserves 111, or 50 if maxParticles is 50. The sum is made in
// long long so that a large fromCode cannot overflow. reserve never shrinks, so calling this again
// costs nothing when there is room.
void ParticleSystem::KeepRoom(int fromCode) {
    const long long room = std::max<long long>(
        static_cast<long long>(BusiestCount(main, emission)) + std::max(fromCode, 0), kReservedParticles);
    particles_.reserve(static_cast<size_t>(std::clamp<long long>(room, 0, std::max(main.maxParticles, 0))));
}

void ParticleSystem::OnDisable() {
    render_detail::Live<ParticleSystem>().Remove(this);
    // Deactivated systems start over when they come back.
    particles_.clear();
    playing_ = emitting_ = paused_ = false;
    time_ = emitDebt_ = 0;
}

void ParticleSystem::SimulateAll() {
    float dt = Time::deltaTime();
    render_detail::Live<ParticleSystem>().Walk([&](ParticleSystem* ps) { ps->Simulate(dt); });
}

template <class F>
void ParticleSystem::ForTree(bool withChildren, F&& f) {
    if (!withChildren) {
        f(this);
        return;
    }
    // Walked in place: shots play their systems every period.
    gameObject()->ForEachComponentInChildren<ParticleSystem>(f);
}

// A paused system resumes where it was, with its cycle time and emission debt. One that is already
// emitting carries on undisturbed. A stopped one starts its cycle at 0, while particles left from
// before live on. Systems on inactive objects are skipped.
void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem* ps) {
        if (!ps->gameObject()->activeInHierarchy()) return;
        if (ps->paused_) {
            ps->paused_ = false;
            ps->playing_ = true;
            return;
        }
        if (!ps->playing_ || !ps->emitting_) {
            ps->time_ = ps->emitDebt_ = 0;
            ps->emitting_ = true;
        }
        ps->playing_ = true;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForTree(withChildren, [&](ParticleSystem* ps) {
        // Lifting the pause matters: Simulate returns early on paused systems, so the remaining
        // particles would never die.
        ps->emitting_ = ps->paused_ = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps->particles_.clear();
        // Playing lasts while the emitted particles live out their lifetimes.
        ps->playing_ = !ps->particles_.empty();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem* ps) {
        if (ps->playing_) ps->paused_ = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem* ps) { ps->particles_.clear(); });
}

// Particles emitted from code count too, even if the system was never played.
bool ParticleSystem::IsAlive(bool withChildren) const {
    auto alive = [](const ParticleSystem* ps) { return ps->isEmitting() || !ps->particles_.empty(); };
    if (!withChildren) return alive(this);
    for (const ParticleSystem* ps : GetComponentsInChildren<ParticleSystem>())
        if (alive(ps)) return true;
    return false;
}

// Seeds itself on the first draw: a nonzero randomSeed repeats the same sequence, while 0 derives
// one from the instance id.
float ParticleSystem::Random01() {
    if (rng_ == 0) {
        rng_ = randomSeed ? randomSeed : static_cast<std::uint32_t>(GetInstanceID()) * 2654435761u;
        // Xorshift never leaves 0, so the state must start nonzero; it then stays nonzero, and
        // this block runs once.
        if (rng_ == 0) rng_ = 0x9E3779B9u;
    }
    // xorshift32: the system's own sequence, so particles never disturb the game's random draws.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result runs from 0 up to but not including 1;
    // dividing all 32 bits could round up to 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

// Picks a start point in the object's local space and, through `direction`, a unit direction to
// leave in. Shapes that set no direction of their own keep forward.
Vector3 ParticleSystem::ShapePoint(Vector3& direction) {
    direction = Vector3::forward;
    if (!shape.enabled) return Vector3::zero;
    // Draws from the enclosing cube until a point falls in the ball, which keeps the density even.
    // About half the tries succeed, so the number of random draws varies per particle.
    auto insideSphere = [&] {
        for (;;) {
            Vector3 p(Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1);
            if (p.sqrMagnitude() <= 1) return p;
        }
    };
    auto insideDisc = [&] {
        for (;;) {
            Vector3 p(Random01() * 2 - 1, Random01() * 2 - 1, 0);
            if (p.sqrMagnitude() <= 1) return p;
        }
    };
    Vector3 p;
    switch (shape.shapeType) {
        case ParticleSystemShapeType::Sphere:
        case ParticleSystemShapeType::Hemisphere: {
            Vector3 u = insideSphere();
            if (shape.shapeType == ParticleSystemShapeType::Hemisphere) u.z = std::fabs(u.z);
            p = u * shape.radius;
            // A point at the very centre has no direction to normalise, so it gets a fixed one.
            direction = u.sqrMagnitude() > 0 ? u.normalized() : Vector3::forward;
            break;
        }
        case ParticleSystemShapeType::Cone: {
            Vector3 d = insideDisc();
            p = d * shape.radius;
            // The farther out a particle starts, the more it leans. With angle 45, a start on the
            // rim at (1, 0) gives (1, 0, 1) normalised, 45 degrees off the axis; the centre goes
            // straight ahead.
            direction = (Vector3(d.x, d.y, 0) * std::tan(shape.angle * Mathf::Deg2Rad) + Vector3::forward)
                            .normalized();
            break;
        }
        case ParticleSystemShapeType::Circle: {
            Vector3 d = insideDisc();
            p = d * shape.radius;
            direction = d.sqrMagnitude() > 0 ? d.normalized() : Vector3::right;
            break;
        }
        case ParticleSystemShapeType::Box:
            p = Vector3(Random01() - 0.5f, Random01() - 0.5f, Random01() - 0.5f);
            break;
        case ParticleSystemShapeType::Rectangle:
            p = Vector3(Random01() - 0.5f, Random01() - 0.5f, 0);
            break;
        case ParticleSystemShapeType::SingleSidedEdge:
            p = Vector3((Random01() * 2 - 1) * shape.radius, 0, 0);
            direction = Vector3::up;
            break;
    }
    // Most shapes are not turned: no trigonometry per particle for them.
    if (shape.rotation == Vector3::zero) return shape.position + Vector3::Scale(p, shape.scale);
    Quaternion rot = Quaternion::Euler(shape.rotation);
    // Rotation turns the direction as well as the point; scale and position affect the point
    // alone.
    direction = rot * direction;
    return shape.position + rot * Vector3::Scale(p, shape.scale);
}

void ParticleSystem::EmitOne(const EmitParams* params) {
    // At the cap the particle is dropped, not queued: EmitOverInterval has already taken it off
    // the debt.
    if (particleCount() >= main.maxParticles) return;
    bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
    Particle p;
    Vector3 dir;
    // Needed even when params give a position, since the direction still comes from the shape.
    Vector3 shapePoint = ShapePoint(dir);
    // A given position is used as it stands, in the simulation space, without the object's
    // transform.
    if (params && params->position)
        p.position = *params->position + (params->applyShapeToPosition ? shapePoint : Vector3::zero);
    else
        p.position = world ? transform()->TransformPoint(shapePoint) : shapePoint;
    if (world) dir = transform()->TransformDirection(dir);
    float speed = main.startSpeed.Evaluate(Random01());
    p.velocity = params && params->velocity ? *params->velocity : dir * speed;
    p.startLifetime =
        params && params->startLifetime ? *params->startLifetime : main.startLifetime.Evaluate(Random01());
    p.remainingLifetime = p.startLifetime;
    // The first size given wins: params per axis, params uniform, the module per axis, then the
    // module's single size.
    if (params && params->startSize3D) {
        p.startSize3D = *params->startSize3D;
    } else if (params && params->startSize) {
        p.startSize3D = Vector3::one * *params->startSize;
    } else if (main.startSize3D) {
        p.startSize3D = {main.startSizeX.Evaluate(Random01()), main.startSizeY.Evaluate(Random01()),
                         main.startSizeZ.Evaluate(Random01())};
    } else {
        p.startSize3D = Vector3::one * main.startSize.Evaluate(Random01());
    }
    // The single size mirrors x, so the two agree for uniform sizes.
    p.startSize = p.startSize3D.x;
    p.startColor =
        params && params->startColor ? *params->startColor : Color32(main.startColor.Evaluate(Random01()));
    if (params && params->rotation3D) p.rotation3D = *params->rotation3D;
    if (params && params->angularVelocity3D) {
        p.angularVelocity3D = *params->angularVelocity3D;
    } else if (rotationOverLifetime.enabled) {
        const auto& r = rotationOverLifetime;
        p.angularVelocity3D = r.separateAxes ? Vector3(r.x.Evaluate(Random01()), r.y.Evaluate(Random01()),
                                                       r.z.Evaluate(Random01()))
                                             : Vector3(0, 0, r.z.Evaluate(Random01()));
    }
    // 4294967040 is the largest float below 2^32, so the product always fits the 32-bit seed.
    p.randomSeed = static_cast<std::uint32_t>(Random01() * 4294967040.f);
    particles_.push_back(p);
    // The first live particle starts the box afresh: a cleared system may have left one behind.
    if (particles_.size() == 1) extent_.Reset();
    extent_.Add(p);
}

void ParticleSystem::Extent::Reset() {
    // Inverted infinities: the first Add sets both corners to that particle's position. With
    // nothing added the box is not usable, which is why bounds() checks the count first.
    lo = Vector3(Mathf::Infinity, Mathf::Infinity, Mathf::Infinity);
    hi = -lo;
    size = 0;
}

void ParticleSystem::Extent::Add(const Particle& p) {
    lo = Vector3::Min(lo, p.position);
    hi = Vector3::Max(hi, p.position);
    size = std::max({size, p.startSize3D.x, p.startSize3D.y, p.startSize3D.z});
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne(nullptr);
}

void ParticleSystem::Emit(const EmitParams& params, int count) {
    for (int i = 0; i < count; ++i) EmitOne(&params);
}

// Emission owed over [t0, t1) of the current cycle.
void ParticleSystem::EmitOverInterval(double t0, double t1) {
    if (!emission.enabled) return;
    // Fractions of a particle carry over. At 10 per second and steps of 0.016 s the debt grows by
    // 0.16; the seventh step reaches 1.12, emits one and keeps 0.12. A negative rate counts as 0.
    emitDebt_ += std::max(0.f, emission.rateOverTime.Evaluate(Random01())) * (t1 - t0);
    // The small addend keeps a debt that rounding left just under a whole number from waiting
    // another step.
    int n = static_cast<int>(std::floor(emitDebt_ + 1e-9));
    emitDebt_ -= n;
    Emit(n);
    for (const ParticleBurst& b : emission.bursts)
        for (int c = 0; c < std::max(b.cycleCount, 1); ++c) {
            // A burst at 0.5 with 3 cycles and an interval of 0.2 fires at 0.5, 0.7 and 0.9.
            double at = b.time + static_cast<double>(c) * b.repeatInterval;
            // Includes t0 and excludes t1, both shifted by the same tolerance, so a burst on the
            // border of two steps fires in the later one and not twice.
            if (at >= t0 - 1e-9 && at < t1 - 1e-9)
                Emit(static_cast<int>(std::floor(b.count.Evaluate(Random01()))));
        }
}

// Ageing does not depend on playing_, so particles emitted from code move and die in a system that
// was never played. Those emitted below are new this step and first move in the next one.
void ParticleSystem::Simulate(float seconds) {
    if (paused_) return;
    double dt = seconds;
    // Age first: a particle set to no remaining lifetime ends here. The same pass measures the
    // survivors' extent afresh, so the dead no longer widen it.
    extent_.Reset();
    std::erase_if(particles_, [&](Particle& p) {
        p.remainingLifetime -= seconds;
        if (p.remainingLifetime <= 0) return true;
        p.position += p.velocity * seconds;
        p.rotation3D += p.angularVelocity3D * seconds;
        extent_.Add(p);
        return false;
    });
    if (playing_ && emitting_) {
        // The lower limit keeps each step above zero, so a duration of 0 cannot stall the loop.
        double duration = std::max(main.duration, 0.0001f);
        double left = dt;
        while (left > 0 && emitting_) {
            // Splits the time at the cycle's end. With duration 1, time_ 0.9 and 0.3 seconds to
            // go, it emits over 0.9 to 1.0, wraps, then over 0 to 0.2, so bursts at the start of
            // the new cycle are not missed.
            double step = std::min(left, duration - time_);
            EmitOverInterval(time_, time_ + step);
            time_ += step;
            left -= step;
            if (time_ >= duration - 1e-9) {
                if (main.loop)
                    time_ = 0;
                else
                    emitting_ = false;
            }
        }
    }
    // A system that finished emitting counts as playing until its last particle is gone.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

// Copies at most `size` particles and returns how many; the buffer needs room for that many.
int ParticleSystem::GetParticles(Particle* buffer, int size) const {
    int n = std::clamp(size, 0, particleCount());
    std::copy_n(particles_.begin(), n, buffer);
    return n;
}

// Replaces all particles, dropping those above maxParticles, and measures the extent again because
// positions and sizes may have changed.
void ParticleSystem::SetParticles(const Particle* buffer, int size) {
    int n = std::clamp(size, 0, main.maxParticles);
    particles_.assign(buffer, buffer + n);
    extent_.Reset();
    for (const Particle& p : particles_) extent_.Add(p);
}

Bounds ParticleSystemRenderer::bounds() const {
    auto* ps = GetComponent<ParticleSystem>();
    if (!ps || ps->particleCount() == 0) return Renderer::bounds();
    Bounds b;
    b.SetMinMax(ps->extent_.lo, ps->extent_.hi);
    // Local particles move with the object: its box taken into the world holds each of them.
    if (ps->main.simulationSpace != ParticleSystemSimulationSpace::World) b = WorldBounds(b, transform());
    // Positions are particle centres, so half the largest start size is added on every side: size
    // 2 widens the box by 1 each way. It comes after the move to world space, so the object's
    // scale does not affect this margin.
    b.extents += Vector3::one * (ps->extent_.size * 0.5f);
    return b;
}

}  // namespace engine

namespace engine {

VDR_COMPONENT(ParticleSystem, main, emission, shape, rotationOverLifetime, trails, randomSeed);

VDR_DERIVED_COMPONENT(ParticleSystemRenderer, Renderer);

VDR_FIELD_RANGE(ParticleMainModule, duration, 0, 3600);
VDR_FIELD_RANGE(ParticleMainModule, maxParticles, 0, 100000);
VDR_FIELD_RANGE(ParticleMainModule, simulationSpace, 0, 1);
VDR_FIELD_RANGE(ParticleBurst, time, 0, 3600);
// BusiestCount counts at most 1000 of these cycles; its result only sizes the reserve, so more
// still fire.
VDR_FIELD_RANGE(ParticleBurst, cycleCount, 0, 1000000);
VDR_FIELD_RANGE(ParticleBurst, repeatInterval, 0.0001, 3600);
VDR_FIELD_RANGE(ParticleShapeModule, shapeType, 0, 18);
VDR_FIELD_RANGE(ParticleShapeModule, angle, 0, 90);
VDR_FIELD_RANGE(ParticleShapeModule, radius, 0, 1000);
VDR_FIELD_RANGE(ParticleShapeModule, length, 0, 1000);
VDR_FIELD_RANGE(ParticleTrailModule, mode, 0, 1);
// The whole 32-bit range is allowed; 0 means a seed taken from the instance id.
VDR_FIELD_RANGE(ParticleSystem, randomSeed, 0, std::numeric_limits<uint32_t>::max());

}  // namespace engine
