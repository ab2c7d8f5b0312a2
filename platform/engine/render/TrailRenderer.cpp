/*
 * Records the path of a moving object as time-stamped world positions, oldest first. Once a frame
 * Simulate reads the clock and has each enabled trail drop its expired points and perhaps add one,
 * before the visibility pass reads bounds(). Disabling keeps the points, and they age by the clock
 * meanwhile.
 */
#include "platform/engine/render/TrailRenderer.h"

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/RenderSystems.h"

namespace engine {

namespace {
constexpr size_t kReservedPoints = 32;
}  // namespace

TrailRenderer::TrailRenderer() {
    static int system =
        Runtime::AddSystem(SystemPhase::PostLate, &TrailRenderer::Simulate, render_detail::kTrailOrder);
    (void)system;
}

TrailRenderer::~TrailRenderer() {
    render_detail::Live<TrailRenderer>().Remove(this);
}

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    points_.reserve(kReservedPoints);  // a trail's usual length, kept while it moves
    render_detail::Live<TrailRenderer>().Add(this);
}

void TrailRenderer::OnDisable() {
    render_detail::Live<TrailRenderer>().Remove(this);
    Renderer::OnDisable();
}

void TrailRenderer::Simulate() {
    double now = Time::timeAsDouble();
    render_detail::Live<TrailRenderer>().Walk([&](TrailRenderer* t) { t->Advance(now); });
}

void TrailRenderer::Advance(double now) {
    // Runs even when not emitting, so a stopped trail still fades. With `time` 5, a point born at
    // 10 goes at 15.
    std::erase_if(points_, [&](const Point& p) { return now - p.born >= time; });
    if (!emitting) return;
    Vector3 here = transform()->position();
    // Distance counts from the last kept point, so slow movement adds up: at 0.04 a frame and a
    // minimum of 0.1, every third frame adds a point.
    if (points_.empty() || Vector3::Distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, now});
}

Vector3 TrailRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? points_[static_cast<size_t>(index)].position
                                                 : Vector3::zero;
}

Bounds TrailRenderer::bounds() const {
    if (points_.empty()) return Renderer::bounds();
    Bounds b(points_.front().position, Vector3::zero);
    for (const Point& p : points_) b.Encapsulate(p.position);
    // The object may have moved on since the last point was dropped.
    b.Encapsulate(transform()->position());
    return b;
}

}  // namespace engine

namespace engine {

VDR_DERIVED_COMPONENT(TrailRenderer, Renderer, time, emitting, minVertexDistance, colorGradient,
                      widthMultiplier);

VDR_FIELD_RANGE(TrailRenderer, time, 0, 3600);
// At 0, an emitting trail gets a point every frame, even at rest.
VDR_FIELD_RANGE(TrailRenderer, minVertexDistance, 0, 1000);
VDR_FIELD_RANGE(TrailRenderer, widthMultiplier, 0, 1000);

}  // namespace engine
