/*
 * Swaps materials and switches renderers on a character's body, working on the lists its component
 * finder holds. Initialize supplies that finder, and without it the material and visibility calls
 * leave the body as it is. Highlighting puts a tinted copy of bodyMaterial on the renderers, and
 * ending it puts bodyMaterial itself back. Visibility is separate from the highlight and also
 * covers the weapon sockets, at once or one frame later through a coroutine.
 */
#include "game/actor/ActorCustomizer.h"

#include <array>

#include "game/actor/ComponentFinder.h"
#include "platform/engine/Fields.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"

namespace VDR {

void ActorCustomizer::Initialize(ComponentFinder& componentFinder) {
    finder = &componentFinder;
    highlightColourPropertyId = engine::Shader::PropertyToID("_Color");
}

void ActorCustomizer::StopRoutines() {
    StopAllCoroutines();
}

void ActorCustomizer::SetHighlight(bool on) {
    const ComponentFinder* f = finder.TryGet();
    // With no skinned renderers the request is dropped before the flag changes, so the same call
    // can still take effect later.
    if (!f || f->skinnedRenderers.empty() || on == highlighted) return;
    highlighted = on;
    if (!on) {
        if (bodyMaterial) ApplyMaterial(bodyMaterial);
        return;
    }
    if (!highlightMaterial) {
        if (!bodyMaterial) return;  // nothing to tint yet; the flag stays on
        // Renderers share bodyMaterial, so tinting it directly would colour whatever else uses it.
        // The copy keeps the tint to this actor.
        highlightMaterial = std::make_shared<engine::Material>(*bodyMaterial);
        if (highlightColourPropertyId < 0) highlightColourPropertyId = engine::Shader::PropertyToID("_Color");
        highlightMaterial->SetColor(highlightColourPropertyId, highlightColour);
    }
    ApplyMaterial(highlightMaterial);
}

void ActorCustomizer::ApplyMaterial(const std::shared_ptr<engine::Material>& material) {
    const ComponentFinder* f = finder.TryGet();
    if (!f) return;
    for (const auto& r : f->skinnedRenderers)
        if (engine::Renderer* renderer = r.TryGet()) renderer->SetSharedMaterial(material);
    for (const auto& r : f->meshRenderers)
        if (engine::Renderer* renderer = r.TryGet()) renderer->SetSharedMaterial(material);
}

void ActorCustomizer::SetVisible(bool on) {
    // Recorded before the finder is checked, so the flag holds the last request even when nothing
    // could be switched.
    visible = on;
    const ComponentFinder* f = finder.TryGet();
    if (!f) return;
    for (const auto& r : f->skinnedRenderers)
        if (engine::Renderer* renderer = r.TryGet()) renderer->SetEnabled(on);
    for (const auto& r : f->meshRenderers)
        if (engine::Renderer* renderer = r.TryGet()) renderer->SetEnabled(on);
    // Socket types 4 and 8 share the transforms of 1 and 5.
    for (int socket = 0; socket < ComponentFinder::kWeaponSocketTypes; ++socket) {
        if (socket == 4 || socket == 8) continue;
        if (engine::Transform* t = f->WeaponSocket(socket).TryGet()) t->gameObject()->SetActive(on);
    }
}

void ActorCustomizer::SetVisibleNextFrame(bool on) {
    StartCoroutine(ShowNextFrame(on));
}

engine::Coroutine ActorCustomizer::ShowNextFrame(bool on) {
    // A SetVisible call made during the wait is overridden when this resumes, unless StopRoutines
    // ends the coroutine first.
    co_await engine::NextFrame{};
    SetVisible(on);
}

void ActorCustomizer::OnDestroy() {
    // The tinted copy belongs to this customizer alone; renderers of the same actor go with it.
    if (highlighted && bodyMaterial) ApplyMaterial(bodyMaterial);
    highlightMaterial.reset();
}

VDR_COMPONENT(ActorCustomizer);

}  // namespace VDR
