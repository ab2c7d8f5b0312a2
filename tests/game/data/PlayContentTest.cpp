// What the shipped content puts in play, read over the loaded content: every bullet and spell kind
// is fired by something a player or a non-player character carries, every effect record and every
// ability, potion and weapon kind is carried so, every visual effect shows something, and every
// clip a content file names has its sound file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "game/actor/ActorDataNPC.h"
#include "game/combat/abilities/Ability.h"
#include "game/combat/abilities/spells/AbilityMagic.h"
#include "game/combat/bullets/Bullet.h"
#include "game/combat/effects/ActorEffectDataWeaponBuff.h"
#include "game/combat/effects/EffectsDataContainer.h"
#include "game/combat/weapons/Weapon.h"
#include "game/data/ItemData.h"
#include "game/data/ItemDataWeapon.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/scene/CameraShakeData.h"
#include "game/scene/VisualEffectBase.h"
#include "game/scene/VisualEffectItem.h"
#include "game/scene/VisualEffectPS.h"
#include "game/session/ContentCheck.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/SoundFile.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/ParticleSystem.h"
#include "tests/game/data/DataFixture.h"
#include "tests/support/ContentKinds.h"

namespace VDR {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// What content reaches from a set of templates: the templates they name (placed, fired, spawned,
// a variant's base), and the component classes of all of them.
struct Reach {
    std::set<std::string> templates;
    std::set<std::string> components;
};

Reach ReachFrom(const std::map<std::string, Json>& files, const std::vector<std::string>& roots) {
    Reach r;
    std::deque<std::string> open(roots.begin(), roots.end());
    while (!open.empty()) {
        const std::string name = open.front();
        open.pop_front();
        const auto file = files.find(name);
        if (file == files.end() || !r.templates.insert(name).second) continue;
        testsupport::WalkTemplate(
            file->second,
            [&](const std::string& s) {
                if (files.count(s) && !r.templates.count(s)) open.push_back(s);
            },
            [&](const std::string& c) { r.components.insert(c); });
    }
    return r;
}

// The item ids a template names under a key: an NPC's weapon slots and skill stages, a player's
// revive.
std::set<int> NpcItemIds(const Json& j, const char* key) {
    std::set<int> ids;
    std::function<void(const Json&)> visit = [&](const Json& v) {
        if (v.is_array()) {
            for (const Json& e : v) visit(e);
        } else if (v.is_object()) {
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (it.key() == key && it->is_number_integer()) ids.insert(it->get<int>());
                if (it.key() == key && it->is_array())
                    for (const Json& id : *it)
                        if (id.is_number_integer()) ids.insert(id.get<int>());
                visit(*it);
            }
        }
    };
    visit(j);
    return ids;
}

class PlayContentTest : public test::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        ASSERT_THAT(ContentCheck::Problems(), ::testing::IsEmpty());
        files_ = testsupport::TemplateFiles();
    }

    // The weapons, abilities and potions a player or bot can have (a class may carry it and the
    // armory lists it, or the player's template names it) or a non-player character names.
    std::vector<const ItemData*> CarrierItems() const {
        std::set<int> npcWeapons, npcAbilities;
        // Every player's revive, which the player's template names.
        for (const auto& [name, json] : files_)
            for (int id : NpcItemIds(json, "reviveAbility")) npcAbilities.insert(id);
        for (const auto& [name, json] : files_) {
            const auto t = engine::Resources::Load(name);
            if (!t || !engine::RootHolds<ActorDataNPC>(*t)) continue;
            for (int id : NpcItemIds(json, "itemDataWeaponPrimary")) npcWeapons.insert(id);
            for (int id : NpcItemIds(json, "itemDataWeaponSecondary")) npcWeapons.insert(id);
            for (int id : NpcItemIds(json, "abilitiesData")) npcAbilities.insert(id);
        }
        auto carried = [](const ItemData& item, int slots) {
            if (item.notUnlockable) return false;
            if (item.availableForAll) return true;
            for (int cls = 0; cls < 3; ++cls)
                for (int slot = 0; slot < slots; ++slot)
                    if (ItemsStatsContainer::IsAvailable(item, cls, slot)) return true;
            return false;
        };
        std::vector<const ItemData*> items;
        for (const ItemData* item : ItemsStatsContainer::GetItemsOfType(ItemType::Weapon))
            if (const auto* w = dynamic_cast<const ItemDataWeapon*>(item);
                w && (carried(*w, 4) || npcWeapons.count(w->itemId)))
                items.push_back(w);
        for (const ItemData* item : ItemsStatsContainer::GetItemsOfType(ItemType::Ability))
            if (const auto* a = dynamic_cast<const ItemDataAbility*>(item);
                a && (carried(*a, 1) || npcAbilities.count(a->itemId)))
                items.push_back(a);
        for (const ItemData* item : ItemsStatsContainer::GetItemsOfType(ItemType::Consumable))
            if (item && carried(*item, 1)) items.push_back(item);
        return items;
    }
    std::vector<std::string> CarrierTemplates() const {
        std::vector<std::string> roots;
        for (const ItemData* item : CarrierItems()) {
            if (const auto* w = dynamic_cast<const ItemDataWeapon*>(item)) roots.push_back(w->template_);
            if (const auto* a = dynamic_cast<const ItemDataAbility*>(item)) roots.push_back(a->template_);
        }
        return roots;
    }

    std::map<std::string, Json> files_;
};

TEST_F(PlayContentTest, EveryBulletAndSpellKindIsFiredBySomethingAPlayerOrANonPlayerCharacterCarries) {
    const Reach reached = ReachFrom(files_, CarrierTemplates());

    const std::vector<std::string> kinds = testsupport::BulletAndSpellKinds(files_, false);
    ASSERT_GT(kinds.size(), 30u) << "the registry holds the bullet and spell classes";
    for (const std::string& kind : kinds)
        EXPECT_TRUE(reached.components.count(kind)) << kind << " is fired by nothing";

    // And every bullet and spell template: each kind's forms, the listed ones among them.
    std::vector<std::string> bulletTemplates;
    for (const auto& [name, json] : files_)
        if (const auto t = engine::Resources::Load(name);
            t && (engine::RootHolds<Bullet>(*t) || engine::RootHolds<AbilityMagic>(*t)))
            bulletTemplates.push_back(name);
    for (const char* list : {"bullets/networkedBullets.json", "bullets/deferredBullets.json",
                             "bullets/rayBullets.json", "abilities/spells.json"}) {
        const Json doc = Json::parse(std::ifstream(engine::Paths::ContentDir() / "data" / list));
        for (const Json& n : doc.at("templates")) bulletTemplates.push_back(n.get<std::string>());
    }
    for (const std::string& name : bulletTemplates)
        EXPECT_TRUE(reached.templates.count(name)) << name << " is fired by nothing";
}

// Every effect record is activated by something carried: an ability's or potion's activators, on
// the target or its user, or a carried weapon buff's on-hit record. Every ability, potion and weapon
// class the registry builds is some carried item's, but for the few listed with their reason.
TEST_F(PlayContentTest, EveryEffectRecordAndEveryAbilityPotionAndWeaponKindIsCarried) {
    std::set<int> activated;
    for (const ItemData* item : CarrierItems())
        if (const auto* a = dynamic_cast<const ItemDataAbility*>(item))
            for (const auto* list : {&a->actorEffectActivators, &a->actorEffectActivatorsSelf})
                for (const ActorEffectActivator& activator : *list)
                    activated.insert(activator.actorEffectData);
    const auto& records = EffectsDataContainer::ContentRecords();
    ASSERT_GE(records.size(), 19u);
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& record : records)
            if (const auto* buff = dynamic_cast<const ActorEffectDataWeaponBuff*>(record.get());
                buff && activated.count(buff->id))
                grew |= activated.insert(buff->actorEffectDataWeapon).second;
    }
    for (const auto& record : records)
        EXPECT_TRUE(activated.count(record->id))
            << "effect record " << record->id << " is activated by nothing";

    // Classes no carried item needs: bases that content builds through a subclass, and the kinds
    // that carry nothing of their own.
    const std::map<std::string, std::string> notCarried = {
        {"Ability", "the base of every ability"},
        {"AbilityMagic", "the base of the spells"},
        {"AbilityMagicAreal", "the base of the area spells"},
        {"AbilityMagicProjectileManualAim", "the base of the aimed-line and aimed-direction spells"},
        {"AbilityMagicArealNPC", "names a creature and fires nothing of its own"},
        {"WeaponMelee", "the base of the melee weapons"},
        {"WeaponProjectile", "the base of the ranged weapons"},
        {"WeaponProjectileAnimated", "the base of bows, crossbows and thrown weapons"},
    };
    const Reach reached = ReachFrom(files_, CarrierTemplates());
    std::vector<std::string> kinds;
    for (const engine::ComponentType* t : engine::detail::AllComponentTypes())
        if (t->create &&
            (testsupport::DerivesFrom(t, typeid(Ability)) || testsupport::DerivesFrom(t, typeid(Weapon))))
            kinds.push_back(t->name);
    ASSERT_GT(kinds.size(), 20u) << "the registry holds the ability and weapon classes";
    for (const std::string& kind : kinds)
        EXPECT_TRUE(reached.components.count(kind) || notCarried.count(kind))
            << kind << " is carried by nothing";
    for (const auto& [kind, why] : notCarried)
        EXPECT_FALSE(reached.components.count(kind)) << kind << " is carried now: take it off the list";
}

TEST_F(PlayContentTest, EveryVisualEffectShowsParticlesALightASoundOrAShake) {
    // The effects content shows: an actor effect's visuals, an ability's preparation and fire
    // effects, a weapon's item effects, and every template built as a visual effect.
    std::set<std::string> effects;
    const std::set<std::string> keys = {"vfxPrefab", "vfxWeaponImpactPrefab", "preparationVfxPrefab",
                                        "fireVfxPrefab", "vfxTemplate"};
    std::function<void(const Json&)> named = [&](const Json& j) {
        if (j.is_array()) {
            for (const Json& v : j) named(v);
        } else if (j.is_object()) {
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (keys.count(it.key()) && it->is_string() && !it->get<std::string>().empty())
                    effects.insert(it->get<std::string>());
                named(*it);
            }
        }
    };
    for (const auto& [name, json] : files_) {
        named(json);
        if (const auto t = engine::Resources::Load(name);
            t && (engine::RootHolds<VisualEffectPS>(*t) || engine::RootHolds<VisualEffectItem>(*t)))
            effects.insert(name);
    }
    for (const auto& entry : fs::recursive_directory_iterator(engine::Paths::ContentDir() / "data"))
        if (entry.path().extension() == ".json") named(Json::parse(std::ifstream(entry.path())));
    ASSERT_GE(effects.size(), 6u);

    for (const std::string& name : effects) {
        SCOPED_TRACE(name);
        const auto t = engine::Resources::Load(name);
        ASSERT_TRUE(t);
        engine::GameObject* go = engine::Instantiate(*t);
        ASSERT_NE(go, nullptr);
        auto emits = [](const engine::ParticleSystem* ps) {
            if (!ps) return false;
            if (ps->emission.rateOverTime.constantMax > 0) return true;
            return std::any_of(ps->emission.bursts.begin(), ps->emission.bursts.end(),
                               [](const engine::ParticleBurst& b) { return b.count.constantMax > 0; });
        };
        bool shows = false;
        if (const auto* ps = go->GetComponent<VisualEffectPS>())
            for (const auto& ref : ps->particleSystems) shows |= emits(ref.TryGet());
        if (const auto* item = go->GetComponent<VisualEffectItem>())
            for (const auto& element : item->weaponVfxElements)
                shows |= element.vfxParticleSystem.TryGet() != nullptr;
        for (const engine::Light* light : go->GetComponentsInChildren<engine::Light>())
            shows |= light->intensity > 0;
        if (const auto* base = go->GetComponent<VisualEffectBase>()) {
            const engine::AudioSource* source = base->audioSource.TryGet();
            shows |= (source && source->clip) || !base->weaponSoundsData.empty();
            shows |= base->cameraShakeData.shakeIntensity > 0;
        }
        EXPECT_TRUE(shows) << "shows nothing: no emitting particles, light, sound or shake";
        engine::DestroyImmediate(go);
    }
}

TEST_F(PlayContentTest, EveryClipTheContentNamesHasItsSoundFile) {
    const std::set<std::string>& names = engine::ClipNamesChecked();
    ASSERT_TRUE(names.count("swing_01") && names.count("music_victory"))
        << "the weapons' and the templates' clips";
    for (const std::string& name : names)
        EXPECT_TRUE(fs::is_regular_file(engine::Paths::ContentDir() / "sounds" / (name + ".wav")))
            << "sounds/" << name << ".wav is missing";
}

}  // namespace
}  // namespace VDR
