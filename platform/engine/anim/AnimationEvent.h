#pragma once
// What the animator reports about a playing state, a playing clip and a fired clip event.
#include <string>
#include <string_view>

namespace engine {

struct AnimationClip;

struct AnimatorStateInfo {
    int fullPathHash = 0;   // "Layer.SubMachine.State"
    int shortNameHash = 0;  // "State"
    int tagHash = 0;
    // Whole part: completed loops; fraction: progress through the current one. Non-looping
    // states keep counting past 1 while they hold their last pose.
    float normalizedTime = 0;
    // Seconds one pass takes at the current speed (clip length / |speed × multiplier|); the plain
    // clip length while that product is 0.
    float length = 0;
    float speed = 0;
    float speedMultiplier = 0;
    bool loop = false;

    // Matches the full path or the short name.
    bool IsName(std::string_view name) const;
    bool IsTag(std::string_view tag) const;
};

struct AnimatorClipInfo {
    const AnimationClip* clip = nullptr;
    // The clip's share of its layer's pose: transition blend times blend-tree weight.
    float weight = 0;
};

// A clip event, delivered to every component of the animator's object through
// Component::OnAnimationEvent during the animator update.
struct AnimationEvent {
    std::string functionName;
    float floatParameter = 0;
    int intParameter = 0;
    std::string stringParameter;
    // The referenced asset by name; the receiver resolves it from its own data.
    std::string objectReferenceParameter;
    float time = 0;  // seconds into the clip
    AnimatorClipInfo animatorClipInfo;
    AnimatorStateInfo animatorStateInfo;
    int layerIndex = 0;
};

}  // namespace engine
