/*
 * Draws a person as a set of coloured boxes posed by joint angles. PoseOf turns the motion and its
 * phase into angles, Build chains these from the hips outward into joint positions and rotations,
 * and PoseFigure hangs a box on each bone and adds hair, gear and shield. FigureHand goes through
 * the same Build, so its point agrees with the hand that is drawn. Nothing is kept between calls:
 * the same FigureDraw gives the same boxes.
 */
#include "platform/frontend/Figures.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/frontend/SceneView.h"

namespace frontend {

using engine::Color;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float kTau = 6.2831853f;
constexpr float kModelHeight = 1.8f;  // the figure is laid out for this height and scaled
// A straight leg takes 0.46 + 0.44 of the hip height and leaves the ankle 0.05 above the ground.
constexpr float kHipHeight = 0.95f, kShoulderRise = 0.55f, kShoulderSide = 0.27f, kHipSide = 0.11f;
constexpr float kUpperArm = 0.3f, kForearm = 0.28f, kThigh = 0.46f, kShin = 0.44f;

// Joint angles in degrees: arms and legs forward from hanging, out from the body, bent at the
// elbow and the knee; [0] is the right side, [1] the left.
struct Pose {
    // Each motion sets only the angles it changes; the rest keep these defaults of a relaxed
    // stance.
    float lean = 0;     // the body forward
    float hipDrop = 0;  // a crouch
    float tilt = 0;     // the whole figure about a point `pivot` above its feet, forward
    float pivot = 0.5f;
    float upper[2] = {0, 0}, out[2] = {8, 8}, bend[2] = {12, 12};
    float thigh[2] = {0, 0}, legOut[2] = {3, 3}, knee[2] = {4, 4};
};

float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.f, 1.f);
}

Pose PoseOf(const FigureDraw& f) {
    Pose p;
    // Only the fraction of the phase counts, so motions repeat: 2.25 gives 0.25, and -0.25 gives
    // 0.75.
    const float t = f.phase - std::floor(f.phase);
    switch (f.motion) {
        case FigureMotion::Idle:
            p.lean = 2 * std::sin(kTau * t);
            break;
        case FigureMotion::Run: {
            // k is the strength of the stride, full from speed 4 and never under 0.35. At speed 2
            // it is 0.5, so the thighs swing 21 degrees each way and the body leans 6.
            const float k = std::clamp(f.speed / 4.f, 0.35f, 1.f), s = std::sin(kTau * t);
            p.lean = 12 * k;
            p.thigh[0] = 42 * k * s, p.thigh[1] = -42 * k * s;
            // A knee folds while its own thigh is behind the body. At full stride and t = 0.75, s
            // is -1: the right thigh is at -42 degrees and its knee at 80, while the left knee
            // stays at 10.
            p.knee[0] = 10 + 70 * k * std::max(0.f, -s), p.knee[1] = 10 + 70 * k * std::max(0.f, s);
            // The arms swing against the leg of the same side.
            p.upper[0] = -38 * k * s, p.upper[1] = 38 * k * s;
            p.bend[0] = p.bend[1] = 70;
            break;
        }
        case FigureMotion::Attack:
            // Raised, struck down through the middle of the swing, brought back.
            p.upper[0] = t < 0.35f  ? Lerp(0, 165, t / 0.35f)
                         : t < 0.6f ? Lerp(165, 35, (t - 0.35f) / 0.25f)
                                    : Lerp(35, 10, (t - 0.6f) / 0.4f);
            // The elbow and the lean switch at once at t = 0.35, as the strike begins; only the
            // upper arm is eased.
            p.bend[0] = t < 0.35f ? 45 : 12;
            p.out[0] = 20;
            p.upper[1] = 30, p.bend[1] = 40;
            p.lean = t < 0.35f ? -4 : 14;
            p.thigh[0] = -16, p.thigh[1] = 22, p.knee[0] = p.knee[1] = 16;
            break;
        case FigureMotion::Block:
            p.upper[0] = p.upper[1] = 70;
            p.bend[0] = p.bend[1] = 75;
            p.out[0] = 24, p.out[1] = -6;
            // Nothing pins the feet to the ground, so the drop has to match what the bent legs
            // lose: at 30 and 55 degrees they stand about 0.12 shorter than straight ones.
            p.hipDrop = 0.12f, p.lean = 10;
            p.thigh[0] = p.thigh[1] = 30, p.knee[0] = p.knee[1] = 55, p.legOut[0] = p.legOut[1] = 12;
            break;
        case FigureMotion::Roll:
            // One full turn per cycle about a point near the middle of the tucked body, upright
            // again at the wrap: t = 0.25 is 90 degrees forward.
            p.tilt = 360 * t, p.pivot = 0.45f, p.hipDrop = 0.35f;
            p.thigh[0] = p.thigh[1] = 110, p.knee[0] = p.knee[1] = 130;
            p.upper[0] = p.upper[1] = 95, p.bend[0] = p.bend[1] = 90;
            p.lean = 35;
            break;
        case FigureMotion::Knocked:
            // Down on hands and knees, swaying.
            p.tilt = 68 + 4 * std::sin(kTau * t), p.pivot = 0.3f, p.hipDrop = 0.3f;
            p.thigh[0] = p.thigh[1] = 85, p.knee[0] = p.knee[1] = 100;
            p.upper[0] = p.upper[1] = 70, p.bend[0] = p.bend[1] = 10;
            break;
        case FigureMotion::Die:
            // A negative tilt falls backward. The pivot is half the torso's depth of 0.24, which
            // lays the back close to the ground. The phase is not used, so the body lies still.
            p.tilt = -86, p.pivot = 0.12f;
            p.out[0] = p.out[1] = 65, p.bend[0] = p.bend[1] = 20;
            p.legOut[0] = p.legOut[1] = 12, p.knee[0] = p.knee[1] = 8;
            break;
        case FigureMotion::Cast:
            // Half a sine wave: the arms rise from 60 degrees to 125 at t = 0.5 and sink again.
            p.upper[0] = p.upper[1] = Lerp(60, 125, std::sin(0.5f * kTau * t));
            p.bend[0] = p.bend[1] = 20;
            p.out[0] = p.out[1] = 18;
            p.lean = -5;
            break;
        case FigureMotion::Shoot:
            // The bow arm out in front, the string hand drawn back to the chin.
            p.upper[1] = 88, p.bend[1] = 0, p.out[1] = -8;
            // Lerp clamps its fraction, so the string arm reaches 150 degrees at t = 0.6 and holds
            // there.
            p.upper[0] = 85, p.bend[0] = Lerp(40, 150, t / 0.6f), p.out[0] = -10;
            p.thigh[0] = -10, p.thigh[1] = 14;
            break;
    }
    return p;
}

// A hanging limb swung forward by `forward` degrees and out from the body by `out`.
Quaternion Swing(float forward, float out, int side) {
    // A positive turn about x tips an upright body forward but sends a hanging limb backward,
    // hence the minus. The outward turn changes sign to mirror the left side.
    return Quaternion::Euler(-forward, 0, side == 0 ? out : -out);
}

// Joints and rotations are in the figure's own frame, before the tilt; they mean nothing in the
// scene until multiplied by `world`.
struct Skeleton {
    Matrix4x4 world;  // figure units (kModelHeight tall) into the world
    Quaternion torso;
    Vector3 hips, neck;
    Vector3 shoulder[2], elbow[2], hand[2], hip[2], knee[2], foot[2];
    Quaternion upperRot[2], foreRot[2], thighRot[2], shinRot[2];
};

Skeleton Build(const FigureDraw& f) {
    const Pose p = PoseOf(f);
    Skeleton k;
    // A height of 0.9 gives a scale of 0.5; the clamp keeps zero or negative heights from
    // collapsing or mirroring the figure.
    const float s = std::clamp(f.height, 0.2f, 20.f) / kModelHeight;
    const Matrix4x4 root = Matrix4x4::TRS(f.position, Quaternion::Euler(0, f.yaw, 0), {s, s, s});
    // Read from the right: the pivot is moved to the origin, the figure turned, and the pivot
    // moved back, so the point at that height stays put.
    const Matrix4x4 tilt = Matrix4x4::Translate({0, p.pivot, 0}) *
                           Matrix4x4::Rotate(Quaternion::Euler(p.tilt, 0, 0)) *
                           Matrix4x4::Translate({0, -p.pivot, 0});
    // The tilt is applied before the yaw, so a roll or a fall goes along the way the figure faces.
    k.world = root * tilt;
    k.torso = Quaternion::Euler(p.lean, 0, 0);
    k.hips = {0, kHipHeight - p.hipDrop, 0};
    k.neck = k.hips + k.torso * Vector3{0, 0.6f, 0};
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? 1.f : -1.f;
        k.shoulder[i] = k.hips + k.torso * Vector3{side * kShoulderSide, kShoulderRise, 0};
        // Arms are turned with the torso and follow its lean; the thighs below leave it out, so
        // leaning does not lift the feet.
        k.upperRot[i] = k.torso * Swing(p.upper[i], p.out[i], i);
        k.elbow[i] = k.shoulder[i] + k.upperRot[i] * Vector3{0, -kUpperArm, 0};
        // Multiplying on the right bends the joint about the limb's own axis. Elbows take a minus
        // and fold forward; knees take a plus and fold back.
        k.foreRot[i] = k.upperRot[i] * Quaternion::Euler(-p.bend[i], 0, 0);
        k.hand[i] = k.elbow[i] + k.foreRot[i] * Vector3{0, -kForearm, 0};
        k.hip[i] = k.hips + Vector3{side * kHipSide, 0, 0};
        k.thighRot[i] = Swing(p.thigh[i], p.legOut[i], i);
        k.knee[i] = k.hip[i] + k.thighRot[i] * Vector3{0, -kThigh, 0};
        k.shinRot[i] = k.thighRot[i] * Quaternion::Euler(p.knee[i], 0, 0);
        k.foot[i] = k.knee[i] + k.shinRot[i] * Vector3{0, -kShin, 0};
    }
    return k;
}

}  // namespace

Vector3 FigureHand(const FigureDraw& f) {
    const Skeleton k = Build(f);
    // A bow is held in the left hand; everything else in the right.
    return k.world.MultiplyPoint3x4(k.hand[f.weapon == FigureGear::Bow ? 1 : 0]);
}

// Appends to `out` without clearing it, so several figures can share one list.
void PoseFigure(const FigureDraw& f, std::vector<SolidDraw>& out) {
    const Skeleton k = Build(f);
    const auto box = [&](const Vector3& centre, const Quaternion& rotation, const Vector3& size,
                         const Color& c) {
        out.push_back({k.world * Matrix4x4::TRS(centre, rotation, size), nullptr, c});
    };
    // A limb from a joint along its hanging direction.
    const auto limb = [&](const Vector3& from, const Quaternion& r, float length, float width,
                          const Color& c) {
        // The centre lies half a length down from the joint, so the box ends where Build put the
        // next joint as long as both use the same length.
        box(from + r * Vector3{0, -length * 0.5f, 0}, r, {width, length, width}, c);
    };
    if (f.female) {
        // Narrow at the shoulders and the waist, wide at the hips.
        box(k.hips + k.torso * Vector3{0, 0.36f, 0}, k.torso, {0.34f, 0.5f, 0.22f}, f.cloth);
        // Reaches 0.14 above the hips, overlapping the upper box, which starts at 0.11, so that no
        // gap shows at the waist.
        box(k.hips + k.torso * Vector3{0, 0.06f, 0}, k.torso, {0.46f, 0.16f, 0.26f}, f.cloth);
    } else {
        box(k.hips + k.torso * Vector3{0, 0.3f, 0}, k.torso, {0.42f, 0.62f, 0.24f}, f.cloth);
    }
    const Vector3 head = k.neck + k.torso * Vector3{0, 0.15f, 0};
    box(head, k.torso, {0.24f, 0.27f, 0.25f}, f.skin);
    switch (f.hairStyle) {
        case FigureHair::Cropped:
            box(head + k.torso * Vector3{0, 0.135f, -0.01f}, k.torso, {0.25f, 0.035f, 0.26f}, f.hair);
            break;
        case FigureHair::Short:
            box(head + k.torso * Vector3{0, 0.11f, -0.03f}, k.torso, {0.26f, 0.09f, 0.27f}, f.hair);
            break;
        case FigureHair::Long:
            // A cap, and down the back and sides to the shoulders.
            box(head + k.torso * Vector3{0, 0.11f, -0.03f}, k.torso, {0.27f, 0.09f, 0.28f}, f.hair);
            // Hangs to 0.29 below the head's centre, which is 0.46 above the hips and so just
            // under the shoulders at 0.55.
            box(head + k.torso * Vector3{0, -0.08f, -0.13f}, k.torso, {0.3f, 0.42f, 0.07f}, f.hair);
            for (const float side : {-0.14f, 0.14f})
                box(head + k.torso * Vector3{side, -0.04f, -0.05f}, k.torso, {0.04f, 0.32f, 0.14f}, f.hair);
            break;
        case FigureHair::None:
            break;
    }
    const Color boots{f.legs.r * 0.55f, f.legs.g * 0.55f, f.legs.b * 0.55f, 1};
    for (int i = 0; i < 2; ++i) {
        limb(k.shoulder[i], k.upperRot[i], kUpperArm, 0.11f, f.cloth);
        limb(k.elbow[i], k.foreRot[i], kForearm, 0.09f, f.skin);
        limb(k.hip[i], k.thighRot[i], kThigh, 0.15f, f.legs);
        limb(k.knee[i], k.shinRot[i], kShin, 0.12f, f.legs);
        box(k.foot[i] + k.shinRot[i] * Vector3{0, 0.03f, 0.07f}, k.shinRot[i], {0.12f, 0.07f, 0.25f}, boots);
    }
    // What the hands hold: a blade runs on from the fist, a staff stands in it, a bow in the left.
    const Quaternion grip = k.foreRot[0] * Quaternion::LookRotation(Vector3{0, -0.35f, 1}.normalized());
    const auto held = [&](float length, float width, const Color& c) {
        // The blade starts 0.04 past the hand: a length of 0.85 covers 0.04 to 0.89. The
        // crosspiece below is 3.2 blade widths across, 0.24 for that blade.
        box(k.hand[0] + grip * Vector3{0, 0, length * 0.5f + 0.04f}, grip, {width, 0.03f, length}, c);
        box(k.hand[0] + grip * Vector3{0, 0, 0.05f}, grip, {width * 3.2f, 0.05f, 0.05f}, kWoodColour);
    };
    switch (f.weapon) {
        case FigureGear::Blade:
            held(0.85f, 0.075f, kBladeColour);
            break;
        case FigureGear::Greatsword:
            held(1.25f, 0.1f, kBladeColour);
            break;
        case FigureGear::Dagger:
            held(0.35f, 0.06f, kBladeColour);
            break;
        case FigureGear::Staff: {
            const Quaternion up = k.foreRot[0] * Quaternion::LookRotation(Vector3{0, 1, 0.15f}.normalized());
            // The shaft runs from 0.45 below the fist to 1.15 above it, and the tip's cube starts
            // at 1.12, so the two overlap.
            box(k.hand[0] + up * Vector3{0, 0, 0.35f}, up, {0.05f, 0.05f, 1.6f}, kWoodColour);
            box(k.hand[0] + up * Vector3{0, 0, 1.18f}, up, {0.12f, 0.12f, 0.12f}, {0.55f, 0.8f, 1, 1});
            break;
        }
        case FigureGear::Bow: {
            const Quaternion bow = k.foreRot[1] *
                                   Quaternion::LookRotation(Vector3{0, -0.2f, 1}.normalized()) *
                                   Quaternion::Euler(90, 0, 0);
            box(k.hand[1], bow, {0.05f, 0.04f, 1.25f}, kWoodColour);
            break;
        }
        case FigureGear::Crossbow:
            // Turned with the torso and not the forearm, so it points ahead however the arm is
            // bent.
            box(k.hand[0] + k.torso * Vector3{0, 0, 0.25f}, k.torso, {0.07f, 0.08f, 0.6f}, kWoodColour);
            box(k.hand[0] + k.torso * Vector3{0, 0, 0.5f}, k.torso, {0.6f, 0.05f, 0.06f}, kBladeColour);
            break;
        case FigureGear::None:
            break;
    }
    if (f.shield) {
        // The shield sits at the middle of the left forearm but takes the torso's rotation, so it
        // faces forward while the arm moves.
        const Vector3 forearm = (k.elbow[1] + k.hand[1]) * 0.5f;
        box(forearm + k.torso * Vector3{-0.05f, 0, 0.09f}, k.torso, {0.5f, 0.62f, 0.06f}, kShieldColour);
    }
}

}  // namespace frontend
