#pragma once
// The small enumerations shared by the animation manager, the IK and the animator behaviours;
// weapon types carry an IkMode.
#include <cstdint>

namespace VDR {

// What the animation manager is doing: nothing, blocking, or an action on one action layer.
enum class AnimationActionMode : std::int32_t { None = 0, Block = 1, FullBody = 2, Masked = 3 };

// What starting an action does to the IK target mode.
enum class ActionIkPolicy : std::int32_t { Keep = 0, Aim = 1, Off = 2 };

// A weapon type's IK: nothing, head look-at, or look-at with both hands on their goals.
enum class IkMode : std::int32_t { None = 0, LookAt = 1, LookAtAndHands = 2 };

// What the IK weights fade toward.
enum class IkTargetMode : std::int32_t { Off = 0, Look = 1, Aim = 2, IdleHold = 3 };

// How the body turns during a root-motion action.
enum class ActorRotationMode : std::int32_t { KeepFacing = 0, FaceMoveDirection = 1 };

}  // namespace VDR
