/*
 * Turns a capture point's balance and holder into particle colours, fill amounts and an icon. Init
 * comes first: it finds the particle modules and makes the icon, and until then the other methods
 * skip those parts. The particles take the holder's colour, while the canvas image and the icon
 * take the colour of the side the balance leans to, so the two can differ during a capture.
 * UpdateCanvasVisibility works apart from this, from the camera's distance alone.
 */
#include "game/match/DominationPointVisualizer.h"

#include <cmath>

#include "game/core/MatchCamera.h"
#include "game/match/DominationIcon.h"
#include "game/match/DominationIconsManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/ui/Image.h"

namespace VDR {

// An index outside 0 to 2, such as the -1 a point starts with, gives an empty string instead of a
// read past the table.
const char* DominationPointVisualizer::PointLetter(int index) {
    static constexpr const char* kLetters[] = {"A", "B", "C"};
    return index >= 0 && index < 3 ? kLetters[index] : "";
}

void DominationPointVisualizer::Init(int pointIndex) {
    ownTransform = transform();
    engine::ParticleSystem* ps0 = conquestPointPS_0.TryGet();
    engine::ParticleSystem* ps1 = conquestPointPS_1.TryGet();
    // These point into the particle systems themselves and dangle once a system is destroyed, so
    // test the matching reference before using them.
    mainPS_0 = ps0 ? &ps0->main : nullptr;
    mainPS_1 = ps1 ? &ps1->main : nullptr;
    icon = DominationIconsManager::CreateIcon(iconPoint.TryGet(), colorNeutral, PointLetter(pointIndex));
}

void DominationPointVisualizer::SetOwnerColors(int owner) {
    const engine::Color& colour = owner == 0 ? colorPS_0 : owner == 1 ? colorPS_1 : colorNeutral;
    // The particle systems may have gone with their objects since Init.
    if (mainPS_0 && conquestPointPS_0) mainPS_0->startColor = engine::MinMaxGradient(colour);
    if (mainPS_1 && conquestPointPS_1) mainPS_1->startColor = engine::MinMaxGradient(colour);
}

// With limits of -20 and 20, a balance of -5 fills the front to 0.25 and the back to 0.75. A
// balance of 5 fills the same, as the sign is dropped; if red (0) holds the point, no branch
// matches and the old colours stay.
void DominationPointVisualizer::ShowProgress(int balance, int owner, int minScore, int maxScore) {
    const engine::Color* sprite = nullptr;
    const engine::Color* iconColour = nullptr;
    auto lead = [&](bool blue) {
        sprite = blue ? &colorSprite_1 : &colorSprite_0;
        iconColour = blue ? &colorIcon_1 : &colorIcon_0;
    };
    // The first that holds wins; balance 0, or a lead against the holder, keeps the colours.
    if (balance == minScore)
        lead(false);
    else if (balance == maxScore)
        lead(true);
    else if (balance < 0 && (owner == 0 || owner == 2))
        lead(false);
    else if (balance > 0 && (owner == 1 || owner == 2))
        lead(true);
    DominationIcon* shown = icon.TryGet();
    // An icon marked as removed can still be reached through the reference, so it is treated as
    // absent from here on.
    if (shown && shown->removed()) shown = nullptr;
    engine::Image* front = frontImage.TryGet();
    if (sprite && front) front->SetColor(*sprite);
    if (iconColour && shown) shown->SetColour(*iconColour);

    // A span of 0 would divide by zero: the point then shows no progress.
    fillFraction =
        minScore != 0 ? std::fabs(static_cast<float>(balance) / static_cast<float>(minScore)) : 0.0f;
    if (front) front->SetFillAmount(fillFraction);
    if (engine::Image* back = backgroundImage.TryGet()) back->SetFillAmount(1.0f - fillFraction);
    if (shown) shown->SetFill(fillFraction);
}

void DominationPointVisualizer::UpdateCanvasVisibility() {
    engine::Transform* camera = MatchCamera::GetCameraTransform();
    engine::GameObject* canvas = stateCanvasGo.TryGet();
    if (!camera || !canvas) return;
    const engine::Transform* own = ownTransform ? ownTransform : transform();
    const float d = engine::Vector3::Distance(camera->position(), own->position());
    // At exactly 25 neither branch runs and the canvas keeps its state. The activeSelf tests limit
    // SetActive to real changes.
    if (d > kCanvasDistance) {
        if (canvas->activeSelf()) canvas->SetActive(false);
    } else if (d < kCanvasDistance && !canvas->activeSelf()) {
        canvas->SetActive(true);
    }
}

VDR_COMPONENT(DominationPointVisualizer, conquestPointPS_0, conquestPointPS_1, stateCanvasGo, frontImage,
              backgroundImage, iconPoint, colorPS_0, colorPS_1, colorSprite_0, colorSprite_1, colorIcon_0,
              colorIcon_1, colorNeutral);

}  // namespace VDR
