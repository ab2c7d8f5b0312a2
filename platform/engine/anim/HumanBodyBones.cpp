/*
 * Translates humanoid bones to names and back through one table indexed by the enum value, with
 * UpperChest handled apart because the table lacks it.
 */
#include "platform/engine/anim/HumanBodyBones.h"

#include <array>

namespace engine {

namespace {
// The order must match the enumerators, since both directions cast between position and value.
constexpr std::array<std::string_view, 24> kNames = {
    "Hips",          "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot",
    "RightFoot",     "Spine",        "Chest",         "Neck",         "Head",          "LeftShoulder",
    "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm", "RightLowerArm", "LeftHand",
    "RightHand",     "LeftToes",     "RightToes",     "LeftEye",      "RightEye",      "Jaw",
};
}  // namespace

std::string_view HumanBodyBoneName(HumanBodyBones bone) {
    int i = static_cast<int>(bone);
    // The signed comparison also rejects negative values; unknown bones yield an empty name.
    if (i >= 0 && i < static_cast<int>(kNames.size())) return kNames[static_cast<size_t>(i)];
    return bone == HumanBodyBones::UpperChest ? "UpperChest" : "";
}

std::optional<HumanBodyBones> HumanBodyBoneFromName(std::string_view name) {
    // Matching is exact, including case.
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<HumanBodyBones>(i);
    if (name == "UpperChest") return HumanBodyBones::UpperChest;
    return std::nullopt;
}

}  // namespace engine
