#pragma once
// A point found on a surface by a ground ray: where, which way the surface faces, how something
// standing there is turned, and a distance whose meaning its owner gives (a crawler path's length
// so far, or a field point's hit radius).
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace VDR {

struct CrawlerPoint {
    engine::Vector3 point;
    engine::Quaternion rotation;
    float distance = 0;
    engine::Vector3 normal;

    CrawlerPoint() = default;
    CrawlerPoint(const engine::Vector3& p, const engine::Quaternion& r, float d, const engine::Vector3& n)
        : point(p), rotation(r), distance(d), normal(n) {}
};

}  // namespace VDR
