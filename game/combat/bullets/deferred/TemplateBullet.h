#pragma once
// What a template carries of a bullet, read once per template from a throwaway copy (a template
// is data only): whether it has a Bullet and a BulletNetworkAgent, and the bullet's flight.
#include "platform/engine/Template.h"

namespace VDR {

struct TemplateBullet {
    bool hasBullet = false;
    bool hasNetworkAgent = false;
    float speed = 0;
    float gravityFactor = 0;

    // All false for an empty template or one that does not build.
    static const TemplateBullet& Of(const engine::TemplateRef& t);
};

}  // namespace VDR
