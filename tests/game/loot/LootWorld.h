#pragma once
// A floor with real physics, the shipped content, the HUD's notices manager (its log read back) and
// the local player's archer, plus helpers that take pick-ups from the loot manager's pools.
#include <gtest/gtest.h>

#include <vector>

#include "game/actor/ComponentFinder.h"
#include "game/actor/EquipmentSet.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/combat/weapons/Weapon.h"
#include "game/core/GameConstants.h"
#include "game/core/ObjectPoolExtensions.h"
#include "game/data/ConsumablesContainer.h"
#include "game/loot/LootAmmo.h"
#include "game/loot/LootConsumable.h"
#include "game/loot/LootCur.h"
#include "game/loot/LootItem.h"
#include "game/loot/LootManager.h"
#include "game/loot/LootSpawner.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/ui/hud/NotificationsManager.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "tests/game/actor/ActorTest.h"

namespace loottest {

using namespace actortest;

inline constexpr int kLocal = 7;
inline constexpr int kEnemy = GameConstants::ENEMY_PLAYER_ID;
inline constexpr int kEnemyTeam = GameConstants::ENEMY_TEAM_ID;
inline constexpr int kArcherClass = 1;  // the class that spends ammunition
inline constexpr int kCrossbow = 12;

class LootWorld : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        Floor();
        Knockouts(false);
        GameManager::SetLocalPlayerId(kLocal);
        GameManager::SetLocalTeamId(0);
        notices = engine::Instantiate(*engine::Resources::LoadOrThrow("HudNotifications"))
                      ->GetComponent<NotificationsManager>();
        EquipmentSetsContainer::GetCurrentSet().cl = kArcherClass;
        ConsumablesContainer::Init();
    }

    ActorData* LocalArcher(const Vector3& position) {
        ActorData* a = Spawn("ActorPlayerArcher", position, kLocal, 0);
        a->isHuman = true;
        PlayerSpawner::SetLocalPlayer(a);
        return a;
    }
    // The ranged weapon, a light crossbow (20 at most) handed over when it has none yet.
    static Weapon* Ranged(ActorData& a) {
        ActorWeaponsManager& w = *a.components->weaponsManager;
        if (!w.rangedWeapon()) w.AddWeaponSlot(kCrossbow, 0);
        return w.rangedWeapon();
    }

    // A pick-up of the kind from its pool, lying still at `position`.
    template <class Kind>
    static Kind* Take(const engine::TemplateRef& t, const Vector3& position) {
        GameObject* go = ObjectPoolExtensions::Spawn(PoolTemplate(t), position);
        return go ? go->GetComponent<Kind>() : nullptr;
    }
    static LootManager& Manager() { return *LootManager::GetInstance(); }

    template <class Kind>
    static std::vector<Kind*> Active() {
        return engine::FindObjectsOfType<Kind>();
    }
    // Frames until `done` holds, at most `bound` of them; the frames it took, or -1.
    template <class F>
    static int FramesUntil(F done, int bound) {
        for (int i = 0; i < bound; ++i) {
            if (done()) return i;
            Frames(1);
        }
        return done() ? bound : -1;
    }
    std::vector<NotificationsManager::Panel> Notices(int kind) const {
        std::vector<NotificationsManager::Panel> out;
        for (const auto& p : notices->panels)
            if (p.kind == kind) out.push_back(p);
        return out;
    }

    NotificationsManager* notices = nullptr;
};

}  // namespace loottest
