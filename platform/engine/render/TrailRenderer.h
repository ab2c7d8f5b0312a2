#pragma once
// A trail behind a moving object: while emitting, each frame after LateUpdate it drops a point
// where its object is (once it has moved minVertexDistance from the last one), and points older
// than `time` seconds fade away.
#include <vector>

#include "platform/engine/math/Gradient.h"
#include "platform/engine/render/Renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
public:
    TrailRenderer();
    ~TrailRenderer() override;

    // Inspector fields.
    float time = 5;  // seconds a point lasts
    bool emitting = true;
    float minVertexDistance = 0.1f;
    Gradient colorGradient;
    float widthMultiplier = 1;

    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int index) const;  // world space, oldest first

    Bounds bounds() const override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static void Simulate();
    void Advance(double now);
    struct Point {
        Vector3 position;
        double born;
    };
    std::vector<Point> points_;
};

}  // namespace engine
