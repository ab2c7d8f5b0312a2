#pragma once
// Tools the developers put into scenes: a physics step that follows the frame time, the arithmetic
// of transparent captures and item icons (the pictures themselves are the desktop front end's), a
// demonstration pose, and the IK posing tool, which runs in play only.
#include <array>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/Bounds.h"

namespace VDR {

// Averages the last `stackSize` unscaled frame times and picks the physics step to match: 1/30 s
// above 1/30 s a frame, 1/45 s above 1/45 s, else 1/60 s. Every fixed-step client follows it.
class TimestepOptimizer : public engine::Behaviour {
public:
    std::deque<float> frameSteps;
    int frameCounter = 0;
    int stackSize = 60;
    float timePool = 0;
    float averageTimestep = 0;
    float newFixedTimeStep = 0;

    void Start() override;
    void Update() override;
};

// The capture's arithmetic: a picture over black and one over white give each pixel's colour and
// opacity, and the pictures are named inside one folder.
struct TransparentCapture {
    // Per pixel, opacity a = black.r - white.r + 1 (red alone, not clamped); a of 0 is clear black,
    // else the colour is black / a. The two pictures are the same size; a shorter one ends the result.
    static std::vector<engine::Color> Compose(const std::vector<engine::Color>& overBlack,
                                              const std::vector<engine::Color>& overWhite);
    // folder/name.png, or folder/NNNN shot.png (the frame number with at least four digits) for no
    // name. Empty when the name would leave the folder (a separator, "..") or is not a plain name.
    static std::string ShotPath(const std::string& folderName, const std::string& fileName, int videoFrame);
    // The folder a recorder writes into: "Screenshots" for that name, else Screenshots/<base> for a
    // plain name; empty for one that would reach elsewhere (a separator, "..", a control character).
    static std::string FolderFor(const std::string& folderBaseName);
    // Makes the folder of a shot path; the error when it cannot be made.
    static std::string PrepareFolder(const std::string& shotPath);
    // An item object's icon name: every "Prefab" in its name becomes "Sprite".
    static std::string SpriteName(std::string objectName);
};

// Where an item object goes so its icon sits in the picture as asked.
enum class IconPosition { Middle = 0, Top = 1, Low = 2 };

struct ItemIconLayout {
    float offsetWidthMultiplyer = 4;
    float offset = 0;
    IconPosition position = IconPosition::Middle;
    float scaleFactor = 0;  // x of the local scale of the items' parent

    // `at` is the object's position, `maker` the icon maker's, `bounds` its renderer's world bounds
    // and `boxWidth` the x size of the box fitted to its mesh. Middle puts the bounds' centre on the
    // maker; Top and Low shift it along the x = y diagonal.
    engine::Vector3 Place(const engine::Vector3& at, const engine::Vector3& maker,
                          const engine::Bounds& bounds, float boxWidth) const;
};

// Both hands on their targets and the neck turned as its reference, for a demonstration pose.
class DemoIK : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> rightHandTargetDemo;
    engine::Ref<engine::Transform> leftHandTargetDemo;
    engine::Ref<engine::Transform> neck;
    engine::Ref<engine::Transform> neckRotation;
    engine::Ref<engine::Animator> animator;

    void Start() override;
    void LateUpdate() override;
    void OnAnimatorIK(int layerIndex) override;
};

// Exposes the humanoid IK goals and hints as scene objects: with IK on, moving them bends the limbs
// by the weights set; with IK off, they follow the animated limbs so a pose starts from there.
class EditorAnimation : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;
    bool enabledIK = false;
    engine::Ref<engine::Transform> aimAtTransform;
    engine::Ref<engine::GameObject> leftFootIKGoal, rightFootIKGoal, leftHandIKGoal, rightHandIKGoal;
    engine::Ref<engine::GameObject> leftKneeIKHint, rightKneeIKHint, leftElbowIKHint, rightElbowIKHint;
    float leftFootPositionWeight = 0, rightFootPositionWeight = 0, leftHandPositionWeight = 0,
          rightHandPositionWeight = 0;
    float leftKneePositionWeight = 0, rightKneePositionWeight = 0, leftElbowPositionWeight = 0,
          rightElbowPositionWeight = 0;
    float leftFootRotationWeight = 0, rightFootRotationWeight = 0, leftHandRotationWeight = 0,
          rightHandRotationWeight = 0;

    // A marker object named `name`, scaled 0.2, parented to nothing.
    static engine::GameObject* CreateIKGoal(const std::string& name);

    // Makes the goals and hints left unset.
    void Start() override;
    // Evaluates the animator again without advancing it, so the IK pass runs on the current pose.
    void Update() override;
    void OnAnimatorIK(int layerIndex) override;

private:
    struct Limb {
        engine::Ref<engine::GameObject>* goal;
        engine::Ref<engine::GameObject>* hint;
        float* positionWeight;
        float* hintWeight;
        float* rotationWeight;
    };
    // Left foot, right foot, left hand, right hand, in the engine's goal and hint order.
    std::array<Limb, 4> Limbs();
};

}  // namespace VDR
