/*
 * Switches a character's body renderers on or off, at once or from a later Update, and swaps their
 * shared materials for a blue copy and back. The renderers are looked up through the finder at the
 * moment of use, so before Initialize has run neither operation has anything to change.
 */
#include "game/ui/ActorCustomizer.h"

#include "game/actor/ComponentFinder.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"

namespace VDR {

void ActorCustomizer::Initialize(ComponentFinder& finder) {
    finder_ = &finder;
}

void ActorCustomizer::SetVisible(bool on) {
    visible = on;
    // Drops a delayed request still waiting, which would otherwise undo this call a frame later;
    // it also makes the switch made from Update happen once.
    pendingFrame_ = -1;
    const ComponentFinder* f = finder_.TryGet();
    if (!f) return;
    for (const auto& r : f->skinnedRenderers)
        if (auto* renderer = r.TryGet()) renderer->SetEnabled(on);
    for (const auto& r : f->meshRenderers)
        if (auto* renderer = r.TryGet()) renderer->SetEnabled(on);
}

void ActorCustomizer::SetVisibleNextFrame(bool on) {
    pendingVisible_ = on;
    // At frame 100 this holds 101; a second request before then replaces the first.
    pendingFrame_ = engine::Time::frameCount() + 1;
}

std::vector<engine::Renderer*> ActorCustomizer::BodyRenderers() const {
    std::vector<engine::Renderer*> out;
    if (const ComponentFinder* f = finder_.TryGet()) {
        for (const auto& r : f->skinnedRenderers)
            if (auto* renderer = r.TryGet()) out.push_back(renderer);
        for (const auto& r : f->meshRenderers)
            if (auto* renderer = r.TryGet()) out.push_back(renderer);
    }
    return out;
}

void ActorCustomizer::SetFrozen(bool on) {
    const std::vector<engine::Renderer*> renderers = BodyRenderers();
    // With no renderers the flag stays unchanged, so the same request can still take effect later.
    // Refusing a repeated freeze keeps the frozen copy from being saved as a renderer's own
    // material.
    if (renderers.empty() || on == frozen_) return;
    if (on) {
        const std::shared_ptr<engine::Material> body = renderers.front()->sharedMaterial();
        if (!body) return;  // nothing to tint
        if (!frozenMaterial_) {
            frozenMaterial_ = std::make_shared<engine::Material>(*body);
            frozenMaterial_->SetColor("_Color", engine::Color(0, 0.5f, 1, 1));
        }
        bodyMaterials_.clear();
        for (engine::Renderer* r : renderers) {
            bodyMaterials_.emplace_back(r, r->sharedMaterial());
            r->SetSharedMaterial(frozenMaterial_);
        }
    } else {
        for (auto& [renderer, material] : bodyMaterials_)
            if (engine::Renderer* r = renderer.TryGet()) r->SetSharedMaterial(material);
        bodyMaterials_.clear();
    }
    frozen_ = on;
}

void ActorCustomizer::Update() {
    if (pendingFrame_ >= 0 && engine::Time::frameCount() >= pendingFrame_) SetVisible(pendingVisible_);
}

VDR_COMPONENT(ActorCustomizer);

}  // namespace VDR
