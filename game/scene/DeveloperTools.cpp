/*
 * Holds helpers for the developers' tool scenes, in independent groups. One fits the physics step
 * to the measured frame time. Another serves captures: names are checked and turned into a path,
 * the folder is made for that path, two shots are merged into one with opacity, and icons are
 * placed in their box. The last poses characters by inverse kinematics, with Start finding the
 * animator that the later callbacks work on.
 */
#include "game/scene/DeveloperTools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/anim/HumanBodyBones.h"

namespace VDR {

namespace {
constexpr float kStep60 = 0.0167f;
constexpr float kStep45 = 0.02222f;
constexpr float kStep30 = 0.03333f;
constexpr float kDiagonal = 0.70710677f;
}  // namespace

// ---- physics step ------------------------------------------------------------------------------

void TimestepOptimizer::Start() {
    engine::Time::SetFixedDeltaTime(kStep60);
}

// Averages the last stackSize frames. With stackSize 3 and the counter at zero, three frames only
// fill the queue; the fourth is added, the oldest dropped, and the sum of three divided by 3.
// Until then the step set in Start stays. Unscaled time keeps slow motion from looking like a
// change in frame rate.
void TimestepOptimizer::Update() {
    const float dt = engine::Time::unscaledDeltaTime();
    frameSteps.push_back(dt);
    timePool += dt;
    if (frameCounter < stackSize) {
        ++frameCounter;
        return;
    }
    timePool -= frameSteps.front();
    frameSteps.pop_front();
    // Keeps a stackSize of zero from dividing by zero. The counter, not stackSize, is the divisor
    // because it matches the queue's length even if stackSize is lowered later.
    if (frameCounter <= 0) return;
    averageTimestep = timePool / static_cast<float>(frameCounter);
    // An average frame of 0.02 s gives a step of 0.0167, 0.025 gives 0.02222 and 0.04 gives
    // 0.03333.
    newFixedTimeStep = averageTimestep > 0.033333f ? kStep30 : averageTimestep > kStep45 ? kStep45 : kStep60;
    // The three steps lie more than 0.005 apart, so the tolerance hides only rounding.
    if (std::abs(newFixedTimeStep - engine::Time::fixedDeltaTime()) > 0.001f)
        engine::Time::SetFixedDeltaTime(newFixedTimeStep);
}

// ---- captures ----------------------------------------------------------------------------------

std::vector<engine::Color> TransparentCapture::Compose(const std::vector<engine::Color>& overBlack,
                                                       const std::vector<engine::Color>& overWhite) {
    std::vector<engine::Color> out(std::min(overBlack.size(), overWhite.size()));
    for (size_t i = 0; i < out.size(); ++i) {
        const engine::Color& b = overBlack[i];
        // Colour c at opacity a shows a·c over black and a·c + 1 − a over white.
        const float a = b.r - overWhite[i].r + 1;
        // Black 0.4 and white 0.9 give a = 0.5 and a colour of 0.8. A clear pixel, black 0 and
        // white 1, gives a = 0, which must not be divided by. Opacity is taken from red alone.
        out[i] = a == 0 ? engine::Color(0, 0, 0, 0) : engine::Color(b.r / a, b.g / a, b.b / a, a);
    }
    return out;
}

namespace {
// One name inside a folder: no separator, no "." or "..", nothing a terminal would act on.
bool IsPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 200) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // As a signed char, bytes from 0x80 up would be negative and count as control characters,
        // so names with UTF-8 letters would be refused.
        const auto u = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || u < 0x20 || u == 0x7f;
    });
}
}  // namespace

// The root's own name gives the root itself, not a folder nested in it; "Icons" gives
// "Screenshots/Icons". An empty result means the name was refused.
std::string TransparentCapture::FolderFor(const std::string& folderBaseName) {
    static const std::string kRoot = "Screenshots";
    if (folderBaseName == kRoot) return kRoot;
    return IsPlainName(folderBaseName) ? kRoot + "/" + folderBaseName : std::string();
}

std::string TransparentCapture::ShotPath(const std::string& folderName, const std::string& fileName,
                                         int videoFrame) {
    if (fileName.empty()) {
        // Frame 7 gives "0007 shot.png"; the width is a minimum, so frame 12345 keeps its five
        // digits.
        char number[16];
        std::snprintf(number, sizeof number, "%04d", videoFrame);
        return folderName + "/" + number + " shot.png";
    }
    // Names come from objects in a scene: one that reaches out of the folder is not written.
    if (!IsPlainName(fileName)) return {};
    return folderName + "/" + fileName + ".png";
}

// An empty result means nothing to report, unlike in ShotPath: the folder exists or the path names
// none. The error_code overload lets a failure come back as text instead of an exception, and an
// existing folder is no error.
std::string TransparentCapture::PrepareFolder(const std::string& shotPath) {
    const std::filesystem::path folder = std::filesystem::path(shotPath).parent_path();
    if (folder.empty()) return {};
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return error ? "cannot make the screenshot folder " + folder.string() + ": " + error.message()
                 : std::string();
}

// Replaces each occurrence, so "SwordPrefab" becomes "SwordSprite"; the search resumes behind the
// inserted word.
std::string TransparentCapture::SpriteName(std::string objectName) {
    static const std::string kFrom = "Prefab", kTo = "Sprite";
    for (size_t at = objectName.find(kFrom); at != std::string::npos;
         at = objectName.find(kFrom, at + kTo.size()))
        objectName.replace(at, kFrom.size(), kTo);
    return objectName;
}

// Shifts `at` by the way from the box's centre to `maker`, so an object at `at` with those bounds
// ends up centred on `maker`. Top and Low then add equal amounts to x and y and leave z. With e =
// 0.4, boxWidth 2, offsetWidthMultiplyer 0.5 and offset 0, Top adds 0.6 + 0.707 = 1.307; Low with
// scaleFactor 1 adds -1.307.
engine::Vector3 ItemIconLayout::Place(const engine::Vector3& at, const engine::Vector3& maker,
                                      const engine::Bounds& bounds, float boxWidth) const {
    const engine::Vector3 centred = at + (maker - bounds.center);
    const float e = bounds.extents.y;
    switch (position) {
        case IconPosition::Top: {
            const float v2 = 0.5f * boxWidth * kDiagonal;
            return centred + engine::Vector3(1 - e, 1 - e, 0) +
                   engine::Vector3(v2, v2, 0) * (offsetWidthMultiplyer * boxWidth) +
                   engine::Vector3(offset, offset, 0);
        }
        case IconPosition::Low: {
            const float v2 = -0.5f * boxWidth * scaleFactor * kDiagonal;
            return centred + engine::Vector3(e - 1, e - 1, 0) + engine::Vector3(v2, v2, 0) +
                   engine::Vector3(-offset, -offset, 0);
        }
        case IconPosition::Middle:
            break;
    }
    return centred;
}

// ---- posing ------------------------------------------------------------------------------------

void DemoIK::Start() {
    animator = GetComponent<engine::Animator>();
}

// Runs after the frame's animation, so the copied rotation replaces the animated one.
void DemoIK::LateUpdate() {
    engine::Transform* n = neck.TryGet();
    const engine::Transform* reference = neckRotation.TryGet();
    if (n && reference) n->SetRotation(reference->rotation());
}

void DemoIK::OnAnimatorIK(int /*layerIndex*/) {
    engine::Animator* a = animator.TryGet();
    if (!a) return;
    const std::pair<engine::AvatarIKGoal, const engine::Transform*> hands[] = {
        {engine::AvatarIKGoal::RightHand, rightHandTargetDemo.TryGet()},
        {engine::AvatarIKGoal::LeftHand, leftHandTargetDemo.TryGet()}};
    for (const auto& [goal, target] : hands) {
        // A hand without a target is left alone, its weights included.
        if (!target) continue;
        a->SetIKPositionWeight(goal, 1);
        a->SetIKPosition(goal, target->position());
        a->SetIKRotationWeight(goal, 1);
        a->SetIKRotation(goal, target->rotation());
    }
}

engine::GameObject* EditorAnimation::CreateIKGoal(const std::string& name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetLocalScale(engine::Vector3::one * 0.2f);
    return go;
}

// The order is a contract: OnAnimatorIK casts the row index to AvatarIKGoal and AvatarIKHint, so
// the rows must follow those enums. The rows point into this component, so they read its current
// weights and must not outlive it.
std::array<EditorAnimation::Limb, 4> EditorAnimation::Limbs() {
    return {{{&leftFootIKGoal, &leftKneeIKHint, &leftFootPositionWeight, &leftKneePositionWeight,
              &leftFootRotationWeight},
             {&rightFootIKGoal, &rightKneeIKHint, &rightFootPositionWeight, &rightKneePositionWeight,
              &rightFootRotationWeight},
             {&leftHandIKGoal, &leftElbowIKHint, &leftHandPositionWeight, &leftElbowPositionWeight,
              &leftHandRotationWeight},
             {&rightHandIKGoal, &rightElbowIKHint, &rightHandPositionWeight, &rightElbowPositionWeight,
              &rightHandRotationWeight}}};
}

void EditorAnimation::Start() {
    animator = GetComponent<engine::Animator>();
    const std::pair<engine::Ref<engine::GameObject>*, const char*> markers[] = {
        {&leftFootIKGoal, "LeftFootGoal"},     {&rightFootIKGoal, "RightFootGoal"},
        {&leftHandIKGoal, "LeftHandGoal"},     {&rightHandIKGoal, "RightHandGoal"},
        {&leftKneeIKHint, "LeftKneeIKHint"},   {&rightKneeIKHint, "RightKneeIKHint"},
        {&leftElbowIKHint, "LeftElbowIKHint"}, {&rightElbowIKHint, "RightElbowIKHint"}};
    // A marker assigned beforehand is kept; only an empty field gets a new object, written through
    // the pointer to the member.
    for (const auto& [field, name] : markers)
        if (!*field) *field = CreateIKGoal(name);
}

void EditorAnimation::Update() {
    // A zero step works the pose out again without moving the animation on.
    if (engine::Animator* a = animator.TryGet()) a->Evaluate(0);
}

void EditorAnimation::OnAnimatorIK(int /*layerIndex*/) {
    engine::Animator* a = animator.TryGet();
    if (!a) return;
    if (const engine::Transform* aim = aimAtTransform.TryGet()) {
        a->SetLookAtWeight(100);
        a->SetLookAtPosition(aim->position());
    }
    const std::array<Limb, 4> limbs = Limbs();
    for (size_t i = 0; i < limbs.size(); ++i) {
        const auto goal = static_cast<engine::AvatarIKGoal>(i);
        const auto hint = static_cast<engine::AvatarIKHint>(i);
        // Weights are set whether or not enabledIK is on, and also for a limb without a marker.
        a->SetIKPositionWeight(goal, *limbs[i].positionWeight);
        a->SetIKHintPositionWeight(hint, *limbs[i].hintWeight);
        a->SetIKRotationWeight(goal, *limbs[i].rotationWeight);
    }
    for (size_t i = 0; i < limbs.size(); ++i) {
        const auto goal = static_cast<engine::AvatarIKGoal>(i);
        const auto hint = static_cast<engine::AvatarIKHint>(i);
        engine::GameObject* goalObject = limbs[i].goal->TryGet();
        engine::GameObject* hintObject = limbs[i].hint->TryGet();
        // The switch reverses the data flow. On, the markers drive the limbs; off, the markers are
        // laid onto the animator's current goals, so turning it on starts from that pose. Hints
        // carry a position only.
        if (enabledIK) {
            if (goalObject) {
                a->SetIKPosition(goal, goalObject->transform()->position());
                a->SetIKRotation(goal, goalObject->transform()->rotation());
            }
            if (hintObject) a->SetIKHintPosition(hint, hintObject->transform()->position());
        } else {
            if (goalObject)
                goalObject->transform()->SetPositionAndRotation(a->GetIKPosition(goal),
                                                                a->GetIKRotation(goal));
            if (hintObject) hintObject->transform()->SetPosition(a->GetIKHintPosition(hint));
        }
    }
}

VDR_COMPONENT(TimestepOptimizer, stackSize);
// At least one sample, so the average has something to divide by, and at most a minute's worth at
// 60 frames a second.
VDR_FIELD_RANGE(TimestepOptimizer, stackSize, 1, 3600);
VDR_COMPONENT(DemoIK, rightHandTargetDemo, leftHandTargetDemo, neck, neckRotation);
VDR_COMPONENT(EditorAnimation, enabledIK, aimAtTransform, leftFootIKGoal, rightFootIKGoal, leftHandIKGoal,
              rightHandIKGoal, leftKneeIKHint, rightKneeIKHint, leftElbowIKHint, rightElbowIKHint,
              leftFootPositionWeight, rightFootPositionWeight, leftHandPositionWeight,
              rightHandPositionWeight, leftKneePositionWeight, rightKneePositionWeight,
              leftElbowPositionWeight, rightElbowPositionWeight, leftFootRotationWeight,
              rightFootRotationWeight, leftHandRotationWeight, rightHandRotationWeight);
// OnAnimatorIK hands the weights on without clamping them, so their limits are declared here.
VDR_FIELD_RANGE(EditorAnimation, leftFootPositionWeight, 0, 1);
VDR_FIELD_RANGE(EditorAnimation, rightFootPositionWeight, 0, 1);
VDR_FIELD_RANGE(EditorAnimation, leftHandPositionWeight, 0, 1);
VDR_FIELD_RANGE(EditorAnimation, rightHandPositionWeight, 0, 1);
VDR_FIELD_RANGE(EditorAnimation, leftKneePositionWeight, 0, 1);
VDR_FIELD_RANGE(EditorAnimation, rightKneePositionWeight, 0, 1);
VDR_FIELD_RANGE(EditorAnimation, leftElbowPositionWeight, 0, 1);
VDR_FIELD_RANGE(EditorAnimation, rightElbowPositionWeight, 0, 1);
VDR_FIELD_RANGE(EditorAnimation, leftFootRotationWeight, 0, 1);
VDR_FIELD_RANGE(EditorAnimation, rightFootRotationWeight, 0, 1);
VDR_FIELD_RANGE(EditorAnimation, leftHandRotationWeight, 0, 1);
VDR_FIELD_RANGE(EditorAnimation, rightHandRotationWeight, 0, 1);

}  // namespace VDR
