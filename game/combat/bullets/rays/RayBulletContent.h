#pragma once
// The load-time check of the ray bullet templates that content/data/bullets lists: each must load,
// carry one of the ray-cast bullet's forms at its root and no network agent (a ray lives on the
// client that cast it and recycles itself there), and a drawn ray's line must have its four points.
#include <string>
#include <vector>

namespace VDR {

struct RayBulletContent {
    // Every problem of the listed templates, each naming its file and field; empty when they hold.
    static std::vector<std::string> Problems();
    // Throws ContentError with the problems, if any.
    static void Check();
};

}  // namespace VDR
