/*
 * Drives a pooled number through one showing. Show resets the state a reused copy still carries,
 * Tick ages, fades and moves it and recycles it past its lifetime, and AddValue folds a further
 * amount in and restarts the age. The position is the world anchor, projected again on each
 * update, plus a screen offset eased by age. All numbers share one projector, so the camera's
 * matrix is rebuilt only when something it depends on changes. OnEnable and OnDisable register and
 * unregister the component with the update manager.
 */
#include "game/ui/hud/FloatingDamageNumber.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "game/core/ObjectPoolExtensions.h"
#include "game/core/UpdateManager.h"
#include "game/scene/VisualEffectsContainer.h"
#include "game/ui/ObjectFinder.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/system/Screen.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

namespace {
// The camera's screen projection, with what it derives from the camera's pose, field of view and
// pixel rect kept while they stay: the join walk projects every live number, often in one frame.
class Projector {
public:
    // Turns the point into camera axes and divides by depth: x and y come out in pixels, z as the
    // depth along the view. With a field of view of 90 and a 200 by 100 pixel rect at the origin,
    // a point 2 to the right and 2 ahead gives 0.5 + 0.5 * 2 / (2 * 1 * 2) = 0.75, so x is 150.
    engine::Vector3 WorldToScreenPoint(const engine::Camera& camera, const engine::Vector3& world) {
        Refresh(camera);
        const engine::Vector3 d = world - position_;
        const engine::Vector3 c{m_[0] * d.x + m_[1] * d.y + m_[2] * d.z,
                                m_[3] * d.x + m_[4] * d.y + m_[5] * d.z,
                                m_[6] * d.x + m_[7] * d.y + m_[8] * d.z};
        constexpr float kTiny = 1e-7f;  // as the camera keeps a point on its plane off zero
        const float w = std::fabs(c.z) < kTiny ? std::copysign(kTiny, c.z) : c.z;
        return {pixel_.x + (0.5f + 0.5f * c.x / (w * ty_ * aspect_)) * pixel_.width,
                pixel_.y + (0.5f + 0.5f * c.y / (w * ty_)) * pixel_.height, c.z};
    }

private:
    void Refresh(const engine::Camera& camera) {
        const engine::Transform* t = camera.transform();
        const engine::Vector3 position = t->position();
        const engine::Quaternion rotation = t->rotation();
        const engine::Rect pixel = camera.pixelRect();
        // Each camera value used below has to be compared here, or a change to it would leave a
        // stale projection in use.
        if (&camera == camera_ && position == position_ && rotation == rotation_ &&
            camera.fieldOfView == fov_ && pixel.x == pixel_.x && pixel.y == pixel_.y &&
            pixel.width == pixel_.width && pixel.height == pixel_.height)
            return;
        camera_ = &camera;
        position_ = position;
        rotation_ = rotation;
        fov_ = camera.fieldOfView;
        pixel_ = pixel;
        ty_ = std::tan(fov_ * 0.5f * engine::Mathf::Deg2Rad);
        aspect_ = pixel.height > 0 ? pixel.width / pixel.height : 1.f;
        // The inverse rotation as a matrix, row by row.
        const engine::Quaternion q = engine::Quaternion::Inverse(rotation);
        const engine::Vector3 x = q * engine::Vector3{1, 0, 0}, y = q * engine::Vector3{0, 1, 0},
                              z = q * engine::Vector3{0, 0, 1};
        // The three vectors are the matrix's columns, so they are stored interleaved to let a row
        // be read as three neighbours.
        m_ = {x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z};
    }

    const engine::Camera* camera_ = nullptr;
    engine::Vector3 position_;
    engine::Quaternion rotation_;
    float fov_ = 0, ty_ = 1, aspect_ = 1;
    engine::Rect pixel_;
    std::array<float, 9> m_{};
};

Projector& Projection() {
    static Projector projector;
    return projector;
}

// The object finder's camera, else the scene's main one.
engine::Camera* MainCamera() {
    ObjectFinder* objects = ObjectFinder::Instance();
    return objects ? objects->GetMainCamera() : engine::Camera::main();
}

// Whole and signless for damage, "+" and the whole amount for healing, clamped to the 32-bit
// range first so a huge total is never cut out of range.
void FormatTotal(float value, char (&out)[16], std::size_t& length) {
    // The result fits the 16 characters: at most a sign and ten digits, with no terminator, hence
    // the separate length.
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    double whole = std::trunc(std::fabs(static_cast<double>(value)));
    if (!(whole <= kMax)) whole = kMax;  // also NaN
    char* p = out;
    // Damage is positive and healing is not: 12.7 gives "12", -12.7 gives "+12", and 0 gives "+0".
    if (!(value > 0)) *p++ = '+';
    p = std::to_chars(p, out + sizeof out, static_cast<std::int32_t>(whole)).ptr;
    length = static_cast<std::size_t>(p - out);
}
}  // namespace

void FloatingDamageNumber::Awake() {
    canvasGroup_ = gameObject()->GetComponent<engine::CanvasGroup>();
    if (ObjectFinder* objects = ObjectFinder::Instance()) numbersParent_ = objects->labelsLayer.TryGet();
    gameCamera_ = MainCamera();
}

void FloatingDamageNumber::OnEnable() {
    FloatingDamageNumberBase::OnEnable();
    UpdateManager::RegisterUpdate(this);
}

// Undoes OnEnable in reverse order.
void FloatingDamageNumber::OnDisable() {
    UpdateManager::UnregisterUpdate(this);
    FloatingDamageNumberBase::OnDisable();
}

void FloatingDamageNumber::Show(int actorId, const Vector3& worldPoint, float amount, float size,
                                DamageType type, const Vector3& start, const Vector3& end,
                                const Vector3& screenPoint) {
    // A number from the pool keeps its last showing's values, so the total, age, alpha, offsets
    // and visibility are all set anew here.
    Total = amount;
    OwnerId = actorId;
    SetDamageType(type);
    sizeFactor = size;
    StartTime = engine::Time::time();
    if (!gameCamera_) gameCamera_ = MainCamera();
    if (engine::Transform* parent = numbersParent_.TryGet()) transform()->SetParent(parent, true);
    transform()->SetLocalScale({1, 1, 1});
    if (engine::CanvasGroup* g = canvasGroup_.TryGet()) g->SetAlpha(1);
    age = 0;
    startOffset = start;
    endOffset = end;
    anchor_ = worldPoint;
    offset_ = start;
    // placedAt_ has to match what the transform is given, since UpdatePosition skips the move when
    // the two agree.
    ScreenPosition = placedAt_ = screenPoint;
    transform()->SetPosition(screenPoint);
    behindCamera_ = false;
    if (engine::Text* text = label.TryGet()) text->SetEnabled(true);
    Redraw(sizeFactor, Total);
}

// The font size follows the newest amount while the text shows the sum. An age of 0 also takes the
// offset back to its start, so the number rises again.
void FloatingDamageNumber::AddValue(float amount, float size) {
    sizeFactor = size;
    Total += amount;
    age = 0;
    Redraw(sizeFactor, Total);
}

void FloatingDamageNumber::Redraw(float size, float value) {
    engine::Text* text = label.TryGet();
    if (!text) return;
    // 0.8 and 1.2 themselves count as normal.
    text->SetFontSize(size < 0.8f ? fontSizeSmall : size > 1.2f ? fontSizeLarge : fontSizeNormal);
    char buffer[16];
    std::size_t length = 0;
    FormatTotal(value, buffer, length);
    if (text->text() != std::string_view(buffer, length)) text->SetText(std::string(buffer, length));
}

// colored_ stays set through recycling, so a reused number of the same type skips the colour
// lookup.
void FloatingDamageNumber::SetDamageType(DamageType type) {
    // A fresh copy takes its colour even for the default type.
    if (colored_ && type == damageType) return;
    colored_ = true;
    damageType = type;
    if (engine::Text* text = label.TryGet())
        text->SetColor(VisualEffectsContainer::GetInstance()->GetDamageNumberColor(type));
}

void FloatingDamageNumber::Tick() {
    age += engine::Time::deltaTime();
    remaining = lifetime - age;
    if (age > lifetime) {
        ObjectPoolExtensions::Recycle(gameObject());
        return;
    }
    // With a lifetime of 9, fade is 3 and the alpha drops below 1 only after age 6: at age 7.5 it
    // is 1.5 / 3 = 0.5.
    const float fade = lifetime / 3;
    if (age > fade)
        if (engine::CanvasGroup* g = canvasGroup_.TryGet()) g->SetAlpha(remaining / fade);
    UpdatePosition();
}

void FloatingDamageNumber::UpdatePosition() {
    const float f = lifetime > 0 ? age / lifetime : 1.0f;
    // The cube makes the rise slow at first: at half the lifetime only 0.125 of the way is
    // covered.
    const float t = std::clamp(f * f * f, 0.0f, 1.0f);
    offset_ = startOffset + (endOffset - startOffset) * t;
    const engine::Camera* camera = gameCamera_.TryGet();
    // Without a camera the number stays where it was last placed.
    if (!camera) return;
    const engine::Vector3 anchorOnScreen = Projection().WorldToScreenPoint(*camera, anchor_);
    ScreenPosition = anchorOnScreen + offset_;
    // Behind the camera the projection mirrors onto the screen: the number is hidden there.
    const bool behind = !(anchorOnScreen.z > 0);
    if (behind != behindCamera_) {
        behindCamera_ = behind;
        if (engine::Text* text = label.TryGet()) text->SetEnabled(!behind);
    }
    // The join walk asks again within a frame; an unmoved number leaves its layout alone.
    if (ScreenPosition != placedAt_) {
        placedAt_ = ScreenPosition;
        transform()->SetPosition(ScreenPosition);
    }
}

// Updates first, so a caller gets the position for the camera as it stands now, even before this
// number's own tick.
engine::Vector3 FloatingDamageNumber::GetScreenPosition() {
    UpdatePosition();
    return ScreenPosition;
}

VDR_COMPONENT(FloatingDamageNumber, fontSizeSmall, fontSizeNormal, fontSizeLarge, lifetime, label, outline);
VDR_FIELD_RANGE(FloatingDamageNumber, lifetime, 0.01, 3600);
VDR_FIELD_RANGE(FloatingDamageNumber, fontSizeSmall, 1, 512);
VDR_FIELD_RANGE(FloatingDamageNumber, fontSizeNormal, 1, 512);
VDR_FIELD_RANGE(FloatingDamageNumber, fontSizeLarge, 1, 512);
VDR_REQUIRED_REFS(FloatingDamageNumber, label);

}  // namespace VDR
