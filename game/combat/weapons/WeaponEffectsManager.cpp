/*
 * Keeps a weapon's own list of item effects and derives from it the on-hit activators handed to
 * each shot. Setup fills the list from the template, and effects may be added or removed later;
 * each such change must end in RebuildActivators, or shots would carry outdated effects. Drawing
 * and dropping the weapon switch only the visuals and leave the activators alone.
 */
#include "game/combat/weapons/WeaponEffectsManager.h"

#include <cmath>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/CapsuleCollider.h"

namespace engine {

// A fitted effect in a weapon template: {"actorEffectActivator": {...}, "vfxTemplate": "Vfx_..."};
// an activator without an effect id is none.
template <>
struct FieldTraits<VDR::ItemEffect> {
    static void Read(const TemplateJson& j, VDR::ItemEffect& out, const FieldReader& r) {
        // Starts from an empty effect, so a reused target keeps nothing from an earlier read.
        out = VDR::ItemEffect{};
        detail::ForEachMember(j, r, [&](std::string_view key, const TemplateJson& value) {
            if (key == "actorEffectActivator") {
                VDR::ActorEffectActivator a;
                FieldTraits<VDR::ActorEffectActivator>::Read(value, a, r.At(".actorEffectActivator"));
                if (a.hasEffectData()) out.actorEffectActivator = a;
            } else if (key == "vfxTemplate") {
                TemplateRef t;
                FieldTraits<TemplateRef>::Read(value, t, r.At(".vfxTemplate"));
                out.vfxTemplate = VDR::PoolTemplate(t);
            } else {
                r.At("." + std::string(key)).Fail("unknown field");
            }
        });
    }
};

}  // namespace engine

namespace VDR {

void WeaponEffectsManager::LookUpCapsule() {
    // Without a parent the flag stays unset and a later call tries again; a parent without a
    // capsule counts as looked up.
    if (shapeCapsuleReady_ || !vfxParent) return;
    ++capsuleLookups_;
    if (auto* c = vfxParent->gameObject()->GetComponent<engine::CapsuleCollider>()) {
        shapeCapsule_ = c;
        c->SetEnabled(false);  // a shape to cover, never a collider
    }
    shapeCapsuleReady_ = true;
}

void WeaponEffectsManager::Setup() {
    LookUpCapsule();
    for (const ItemEffect& e : itemEffectsPreInstalled) {
        ItemEffect& mine = itemEffects_.emplace_back(e);
        // The copy brings the source's visual links along. They are cleared before Attach, so this
        // weapon never stops or releases a visual that belongs to another.
        mine.vfx.Reset();
        mine.visualEffectItem = nullptr;
        mine.Attach(true, vfxParent.TryGet(), shapeCapsule());
    }
    RebuildActivators();
}

void WeaponEffectsManager::AddItemEffect(const ItemEffect& effect) {
    LookUpCapsule();
    ItemEffect& mine = itemEffects_.emplace_back(effect);
    mine.vfx.Reset();
    mine.visualEffectItem = nullptr;
    mine.Attach(false, vfxParent.TryGet(), shapeCapsule());
    RebuildActivators();
}

void WeaponEffectsManager::RemoveItemEffect(const ItemEffect& effect) {
    // The caller's record carries the data id; the id our copy took says added or pre-installed.
    std::int32_t id = effect.id;
    if (effect.actorEffectActivator && effect.actorEffectActivator->hasEffectData())
        id = effect.actorEffectActivator->actorEffectData + 100000;
    for (auto it = itemEffects_.begin(); it != itemEffects_.end();) {
        if (it->id == id) {
            // Stopped and released before the erase, which drops the list's hold on the visual.
            it->SetPlaying(false);
            it->Release();
            it = itemEffects_.erase(it);
        } else {
            ++it;
        }
    }
    RebuildActivators();
}

void WeaponEffectsManager::RebuildActivators() {
    effectActivators_.clear();
    for (const ItemEffect& e : itemEffects_)
        if (e.actorEffectActivator) effectActivators_.push_back(*e.actorEffectActivator);
}

void WeaponEffectsManager::SetDrawn(bool drawn) {
    for (ItemEffect& e : itemEffects_) e.SetPlaying(drawn);
}

void WeaponEffectsManager::OnDropped() {
    for (ItemEffect& e : itemEffects_) e.SetPlaying(false);
}

std::vector<ActorEffectActivator> WeaponEffectsManager::GetEffectActivators(float damage) const {
    std::vector<ActorEffectActivator> shot;
    GetEffectActivators(damage, shot);
    return shot;
}

void WeaponEffectsManager::GetEffectActivators(float damage, std::vector<ActorEffectActivator>& shot) const {
    shot.assign(effectActivators_.begin(), effectActivators_.end());
    // A factor of 0.2 on 50 damage gives a power of 10, and negative damage still gives a positive
    // one. At a factor of 0 or less the stored power stays.
    for (ActorEffectActivator& a : shot)
        if (a.damageToPowerCoeff > 0) a.effectPower = std::fabs(a.damageToPowerCoeff * damage);
}

VDR_COMPONENT(WeaponEffectsManager, vfxParent, itemEffectsPreInstalled);

}  // namespace VDR
