#include "game/ui/ActorCustomizer.h"

#include "game/core/ComponentFinder.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/render/Renderer.h"

namespace VDR {

void ActorCustomizer::Initialize(ComponentFinder& finder) {
    finder_ = &finder;
}

void ActorCustomizer::SetVisible(bool on) {
    visible = on;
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
    pendingFrame_ = engine::Time::frameCount() + 1;
}

void ActorCustomizer::Update() {
    if (pendingFrame_ >= 0 && engine::Time::frameCount() >= pendingFrame_) SetVisible(pendingVisible_);
}

VDR_COMPONENT(ActorCustomizer);

}  // namespace VDR
