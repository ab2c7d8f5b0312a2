/*
 * Turns a socket type into the matching socket field through a table of member pointers.
 */
#include "game/core/ComponentFinder.h"

namespace VDR {

const ComponentFinder::TransformRef& ComponentFinder::WeaponSocket(int socketType) const {
    // Static because the method returns a reference, which must outlive the call.
    static const TransformRef kNone;
    using Member = TransformRef ComponentFinder::*;
    // Indexed by socket type; types 4 and 8 share the sockets of types 1 and 5.
    static constexpr Member kSockets[kWeaponSocketTypes] = {
        &ComponentFinder::weaponSocket0,  &ComponentFinder::weaponSocket1,  &ComponentFinder::weaponSocket2,
        &ComponentFinder::weaponSocket3,  &ComponentFinder::weaponSocket1,  &ComponentFinder::weaponSocket5,
        &ComponentFinder::weaponSocket6,  &ComponentFinder::weaponSocket7,  &ComponentFinder::weaponSocket5,
        &ComponentFinder::weaponSocket9,  &ComponentFinder::weaponSocket10, &ComponentFinder::weaponSocket11,
        &ComponentFinder::weaponSocket12, &ComponentFinder::weaponSocket13, &ComponentFinder::weaponSocket14,
    };
    if (socketType < 0 || socketType >= kWeaponSocketTypes) return kNone;
    return this->*kSockets[socketType];
}

}  // namespace VDR
