#pragma once
// The load-time check of the deferred and stream bullet templates that content/data/bullets lists:
// each must load and hold its values (a mine's agent, a strike's transforms, a spawner's point,
// a machine gun's projectile with a root Bullet, a ray's four-point beam), each problem naming
// its file and field.
#include <string>
#include <vector>

namespace VDR {

struct DeferredBulletContent {
    static std::vector<std::string> Problems();
    // Throws ContentError with the problems, if any.
    static void Check();
};

}  // namespace VDR
