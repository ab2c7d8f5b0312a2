/*
 * Keeps a bar and a name tag over an actor, on two separate interface layers. Calls such as
 * SetValue, ShowFor and Refresh only set the desired state and the timers; Tick turns these into
 * the actual state, with being out of view overriding the desired one, and then places both
 * objects on screen. Name tags share a list of the boxes placed in the current frame, so later
 * tags move above earlier ones. Since the tag hangs under another parent than the bar, it has to
 * be taken back before the bar is destroyed.
 */
#include "game/ui/hud/HealthBarHover.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "game/actor/ActorData.h"
#include "game/actor/ActorVisibilityChecker.h"
#include "game/actor/ComponentFinder.h"
#include "game/core/GameConstants.h"
#include "game/match/ScoreTableRow.h"
#include "game/scene/VisualEffectsContainer.h"
#include "game/ui/ObjectFinder.h"
#include "game/ui/hud/HudSprite.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/system/Screen.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

namespace {

// Left, bottom, right and top edges in screen units, with y growing upwards.
struct NameBox {
    float x0, y0, x1, y1;
};

struct PlacedThisFrame {
    long long frame = -1;
    std::vector<NameBox> boxes;
};
PlacedThisFrame& Placed() {
    static PlacedThisFrame placed;
    return placed;
}
// The static list outlives a runtime reset, so its boxes and frame number are dropped there.
[[maybe_unused]] const bool kPlacedReset = engine::Runtime::OnReset([] { Placed() = {}; });

// The name tags placed this frame, as screen boxes.
std::vector<NameBox>& PlacedNames() {
    // The first request in a frame empties the list, so it does not matter which bar ticks first.
    PlacedThisFrame& p = Placed();
    if (p.frame != engine::Time::frameCount()) {
        p.frame = engine::Time::frameCount();
        p.boxes.clear();
    }
    return p.boxes;
}

// Where a name tag meant for `at` goes: above the tags placed before it this frame that it would
// cover, so fighters standing together keep tags that read.
engine::Vector3 ClearOfPlacedNames(const engine::Transform& name, engine::Vector3 at) {
    const auto* rt = dynamic_cast<const engine::RectTransform*>(&name);
    if (!rt) return at;
    const engine::Rect r = rt->rect();
    const engine::Vector3 scale = rt->lossyScale();
    const float left = r.x * scale.x, bottom = r.y * scale.y, w = r.width * scale.x, h = r.height * scale.y;
    // A tag without area covers nothing, so it is neither moved nor recorded.
    if (!(w > 0 && h > 0)) return at;
    std::vector<NameBox>& placed = PlacedNames();
    // A lift can push the tag into a box already checked, so the list is walked again until a pass
    // moves nothing. The number of passes is bounded by the number of boxes plus one.
    for (size_t pass = 0; pass <= placed.size(); ++pass) {
        bool clear = true;
        for (const NameBox& b : placed)
            if (at.x + left < b.x1 && at.x + left + w > b.x0 && at.y + bottom < b.y1 &&
                at.y + bottom + h > b.y0) {
                // Sets the tag's bottom edge on the other's top; the strict comparisons count
                // touching boxes as clear. A tag spanning 90 to 110 around 100 that meets a box
                // from 85 to 105 moves to 115 and spans 105 to 125.
                at.y = b.y1 - bottom;
                clear = false;
            }
        if (clear) break;
    }
    // The lifted box is recorded, so the next tag clears this one where it ended up.
    placed.push_back({at.x + left, at.y + bottom, at.x + left + w, at.y + bottom + h});
    return at;
}

// The screen box around `root`'s rect and the rects it holds.
NameBox BoxOfTree(const engine::Transform& root) {
    // Starts inside out, so the first corner sets all four edges. With no rects it stays that way,
    // which IntoWindow takes as nothing to move.
    NameBox box{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    // Walked in place: every shown bar takes its boxes each frame.
    root.gameObject()->ForEachComponentInChildren<engine::RectTransform>(
        [&](const engine::RectTransform* rt) {
            for (const engine::Vector3& c : rt->GetWorldCorners())
                box = {std::min(box.x0, c.x), std::min(box.y0, c.y), std::max(box.x1, c.x),
                       std::max(box.y1, c.y)};
        });
    return box;
}

// How far `box` moves to lie whole in the window: not at all where it does (one wider than the
// window keeps its left or bottom edge in).
engine::Vector3 IntoWindow(const NameBox& box) {
    const auto along = [](float low, float high, float size) {
        if (!(low <= high)) return 0.f;
        if (low < 0) return -low;
        // In a window 800 wide, a box from 750 to 850 moves by -50. One from 100 to 1000 would
        // need -200, but is held to -100 so that its low edge stops at 0.
        return high > size ? std::max(size - high, -low) : 0.f;
    };
    return {along(box.x0, box.x1, static_cast<float>(engine::Screen::width())),
            along(box.y0, box.y1, static_cast<float>(engine::Screen::height())), 0};
}

NameBox Union(const NameBox& a, const NameBox& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

}  // namespace

void HealthBarHover::CacheReferences() {
    HealthBar::CacheReferences();
    ownTransform_ = transform();
    const float h = static_cast<float>(engine::Screen::height());
    // The base offsets count twentieths of the window's height: 1 at a height of 1080 is 54
    // pixels. They are worked out when references are cached, not each frame.
    barOffset = {0, baseHealthBarOffset * h / 20, 0};
    nameOffset = {0, baseNameOffset * h / 20, 0};
}

void HealthBarHover::Init(ComponentFinder& finder, const std::string& name, bool isAlly, bool isOwn,
                          bool knocked, float lifetime) {
    actorAnchor_ = finder.healthBarAnchor.TryGet();
    visibilityChecker_ = finder.visibilityChecker.TryGet();
    ObjectFinder* objects = ObjectFinder::Instance();
    engine::Transform* bars = objects ? objects->markersLayer.TryGet() : nullptr;
    engine::Transform* names = objects ? objects->labelsLayer.TryGet() : nullptr;
    viewCamera_ = objects ? objects->GetMainCamera() : nullptr;
    // A bar without its layer has nowhere to be drawn, so it removes itself before anything is
    // moved.
    if (!bars) {
        engine::Destroy(gameObject());
        return;
    }
    lifetimeElapsed_ = 0;
    lifetime_ = lifetime;
    transform()->SetParent(bars, false);
    transform()->SetAsFirstSibling();
    // Parked far away until a tick places it, so it does not flash at the layer's origin.
    transform()->SetLocalPosition({-100000, 0, 0});
    transform()->SetLocalScale({1, 1, 1});
    if (engine::Text* text = nameText.TryGet()) {
        nameTransform_ = text->transform();
        if (names) text->transform()->SetParent(names, true);
        text->transform()->SetLocalPosition({-100000, 0, 0});
        // Players choose their names: shown as written, never as markup, and cut.
        text->SetText(ScoreTableRow::ShownName(name));
    }
    if (engine::Image* i = chatIconImage.TryGet()) i->SetEnabled(false);
    if (engine::Image* i = flagIconImage.TryGet()) i->SetEnabled(false);
    const ActorData* actor = finder.actorData.TryGet();
    Refresh(isAlly, isOwn, actor ? actor->teamId : 0, knocked);
    // Has to follow Refresh, which asks for the shown state on the player's own bar; a new bar
    // starts hidden.
    healthBarStateDesired = HealthBarState::Hidden;
}

void HealthBarHover::Refresh(bool isAlly, bool isOwn, int teamId, bool knocked) {
    teamId_ = teamId;
    const VisualEffectsContainer* vfx = VisualEffectsContainer::GetInstance();
    // The neutral team comes first, so its colour wins even on an own or allied actor.
    const engine::Color& colour = teamId == GameConstants::NEUTRAL_TEAM_ID ? vfx->neutralHealthBarColor
                                  : isOwn                                  ? vfx->ownHealthBarColor
                                  : isAlly                                 ? vfx->allyHealthBarColor
                                                                           : vfx->enemyHealthBarColor;
    if (engine::Image* i = fill.TryGet()) i->SetColor(colour);
    if (engine::Image* i = fillSliderImage.TryGet()) i->SetColor(colour);
    ApplySprite(knocked);
    if (engine::Image* i = indicatorImage.TryGet()) i->SetColor(colour);
    if (engine::GameObject* marker = knockedIndicatorGo.TryGet())
        marker->SetActive(knocked && (isAlly || isOwn));
    if (isOwn) {
        healthBarStateDesired = HealthBarState::Shown;
        showTime = ownShowTime;
        // A fade time of 0 makes Tick leave the alpha alone, so an own bar does not fade.
        fadeTime = 0;
    } else {
        showTime = defaultShowTime;
        fadeTime = 1;
    }
    shownElapsed = 0;
    fadeStart = showTime - fadeTime;
}

void HealthBarHover::SetValue(bool showOnChange, float current, float max) {
    HealthBar::SetValue(showOnChange, current, max);
    // A change out of view updates the fill but does not ask for the bar to be shown.
    if (IsInView() && showOnChange) {
        healthBarStateDesired = HealthBarState::Shown;
        shownElapsed = 0;
    }
}

void HealthBarHover::ShowFor(float seconds) {
    // Show times at or above the own-bar limit are kept. For others the extra second is the fade:
    // a request for 4 gives a show time of 5 and a fade start of 4, so the bar is at full alpha
    // for the 4 seconds asked for.
    if (showTime < kShownLengthOfOwnBars) showTime = seconds > 0 ? seconds + 1 : defaultShowTime;
    shownElapsed = 0;
    healthBarStateDesired = HealthBarState::Shown;
    fadeStart = showTime - fadeTime;
}

bool HealthBarHover::IsInView() const {
    const ActorVisibilityChecker* checker = visibilityChecker_.TryGet();
    // Only a checker that says no hides the bar; an actor without one counts as visible.
    if (checker && !checker->visible) return false;
    // Without a camera nothing is in view: the bar waits off screen.
    const engine::Camera* camera = viewCamera_.TryGet();
    const engine::Transform* anchor = actorAnchor_.TryGet();
    if (!camera || !anchor) return false;
    const engine::Transform* eye = camera->transform();
    return engine::Vector3::Angle(eye->forward(), anchor->position() - eye->position()) <= kViewAngle;
}

// Keeps the tag's world position while making it a child of the bar again, so that it goes when
// the bar is destroyed.
void HealthBarHover::TakeNameBack() {
    if (engine::Transform* name = nameTransform_.TryGet()) name->SetParent(transform(), true);
}

void HealthBarHover::Tick() {
    // The anchor disappears with its actor, and the bar then ends itself.
    if (!actorAnchor_.TryGet()) {
        TakeNameBack();
        engine::Destroy(gameObject());
        return;
    }
    const float dt = engine::Time::deltaTime();
    inView = IsInView();
    if (engine::Slider* s = actorLifetimeSlider.TryGet(); s && lifetime_ > 0) {
        lifetimeElapsed_ += dt;
        // With a lifetime of 20, 5 seconds leave the slider at 0.75. A lifetime of 0 or less
        // leaves it untouched.
        s->SetValue(1 - lifetimeElapsed_ / lifetime_);
    }
    shownElapsed += dt;
    if (shownElapsed > showTime) healthBarStateDesired = HealthBarState::Hidden;
    if (fadeTime > 0) {
        // With a show time of 5 and a fade time of 1, the alpha at 4.25 seconds is 1 - 0.25 =
        // 0.75.
        currentAlpha = shownElapsed < fadeStart ? 1 : 1 - (shownElapsed - fadeStart) / fadeTime;
        if (engine::CanvasGroup* g = canvasGroup.TryGet()) g->SetAlpha(currentAlpha);
        if (engine::CanvasGroup* g = nameTextCanvasGroup.TryGet()) g->SetAlpha(currentAlpha);
    }
    // Only the applied state is overridden, so the desired one takes effect again once the actor
    // is back in view.
    ApplyState(inView ? healthBarStateDesired : HealthBarState::OutOfView);
    if (chatIconActive_) UpdateChatIcon(inView);
    // A hidden bar still follows its actor and is already in place when it is shown; one out of
    // view stays parked.
    if (healthBarStateFact != HealthBarState::Hidden && healthBarStateFact != HealthBarState::Shown) return;
    const engine::Camera* camera = viewCamera_.TryGet();
    if (!camera) return;
    screenPoint = camera->WorldToScreenPoint(actorAnchor_->position());
    // A fighter at the window's edge keeps its bar and name whole, moved in together from the edge.
    engine::Vector3 at = screenPoint + barOffset;
    // The boxes are measured from the rects' world corners, so bar and name have to stand at their
    // wanted places before the shift is worked out.
    transform()->SetPosition(at);
    engine::Transform* name = nameTransform_.TryGet();
    NameBox tag = BoxOfTree(*transform());
    if (name) {
        name->SetPosition(at + nameOffset);
        tag = Union(tag, BoxOfTree(*name));
    }
    // One shift for the joint box keeps the distance between bar and name.
    at = at + IntoWindow(tag);
    transform()->SetPosition(at);
    if (name) {
        name->SetPosition(ClearOfPlacedNames(*name, at + nameOffset));
        // Lifted clear of other names, it still stays under the window's top.
        name->SetPosition(name->position() + IntoWindow(BoxOfTree(*name)));
    }
}

void HealthBarHover::ApplyState(HealthBarState state) {
    // Entering the shown state zeroes the timer below. Without this return that would happen every
    // frame, and the bar would never reach its show time.
    if (state == healthBarStateFact) return;
    healthBarStateFact = state;
    engine::GameObject* graphics = graphicsPanel.TryGet();
    engine::Text* name = nameText.TryGet();
    const engine::Vector3 away{kOffScreen, kOffScreen, 0};
    switch (state) {
        case HealthBarState::None:
            break;
        case HealthBarState::OutOfView:
            if (graphics) graphics->SetActive(false);
            transform()->SetPosition(away);
            if (name) {
                name->gameObject()->SetActive(false);
                name->transform()->SetPosition(away);
            }
            break;
        case HealthBarState::Hidden:
            if (graphics) graphics->SetActive(false);
            if (name) name->gameObject()->SetActive(false);
            break;
        case HealthBarState::Shown:
            if (graphics) graphics->SetActive(true);
            if (name) name->gameObject()->SetActive(true);
            // Tick may have written a partly faded alpha just before, so a bar that comes into
            // view starts again at full strength.
            if (engine::CanvasGroup* g = nameTextCanvasGroup.TryGet()) g->SetAlpha(1);
            if (engine::CanvasGroup* g = canvasGroup.TryGet()) g->SetAlpha(1);
            shownElapsed = 0;
            break;
    }
}

void HealthBarHover::ShowChatIcon(const std::string& sprite) {
    engine::Image* icon = chatIconImage.TryGet();
    if (healthBarStateFact == HealthBarState::OutOfView || !icon) return;
    ShowSprite(icon, sprite);
    icon->SetEnabled(true);
    chatIconColor_ = icon->color();
    // An earlier fade may have left the icon nearly transparent; its other colour channels are
    // kept.
    chatIconColor_.a = 1;
    icon->SetColor(chatIconColor_);
    chatIconActive_ = true;
    chatIconElapsed_ = 0;
}

void HealthBarHover::UpdateChatIcon(bool shown) {
    engine::Image* icon = chatIconImage.TryGet();
    // The clock also runs out of view, so an icon can expire there; only the fade is skipped.
    chatIconElapsed_ += engine::Time::deltaTime();
    if (chatIconElapsed_ > 2) {
        chatIconActive_ = false;
        if (icon) icon->SetEnabled(false);
    } else if (chatIconElapsed_ > 1.5f && shown && icon) {
        // Runs from 1 at 1.5 seconds to 0 at 2: at 1.75 it is 0.25 * 2 = 0.5.
        chatIconColor_.a = (2 - chatIconElapsed_) * 2;
        icon->SetColor(chatIconColor_);
    }
}

void HealthBarHover::Release() {
    HealthBar::Release();
    StopAllCoroutines();
    // Has to come before Destroy, or the tag would be left behind on the labels layer.
    TakeNameBack();
    engine::Destroy(gameObject());
}

VDR_DERIVED_COMPONENT(HealthBarHover, HealthBar, baseHealthBarOffset, baseNameOffset, canvasGroup,
                      nameTextCanvasGroup, nameText, graphicsPanel, indicatorImage, chatIconImage,
                      flagIconImage, actorLifetimeSlider, knockedIndicatorGo);
VDR_FIELD_RANGE(HealthBarHover, baseHealthBarOffset, -20, 20);
VDR_FIELD_RANGE(HealthBarHover, baseNameOffset, -20, 20);
VDR_REQUIRED_REFS(HealthBarHover, canvasGroup, graphicsPanel, indicatorImage, knockedIndicatorGo);

}  // namespace VDR
