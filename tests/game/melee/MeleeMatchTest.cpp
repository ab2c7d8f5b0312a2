// Two close-combat bots fighting to a kill on a floor with real physics and animators, one match
// per weapon form: the blows land through the attack clips' fire events, and the match ends with
// every barrier and the survivor's hit boxes on and no effect object left over from a swing.
#include <string>

#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/weapons/melee/WeaponMeleeAdvanced.h"
#include "game/combat/weapons/melee/WeaponMeleeRayFan.h"
#include "game/combat/weapons/melee/WeaponMeleeRayShield.h"
#include "game/combat/weapons/melee/WeaponMeleeSimple.h"
#include "game/core/ObjectPool.h"
#include "game/core/PoolTemplate.h"
#include "tests/game/melee/MeleeRig.h"

namespace meleetest {
namespace {

class MeleeMatch : public MeleeTest {
protected:
    struct Side {
        engine::Ref<ActorData> data;
        engine::Ref<WeaponMelee> weapon;
        float cooldown = 0;
        // A fallen fighter's object goes when its body is spawned.
        bool Down() const {
            const ActorData* d = data.TryGet();
            return !d || !d->actor.TryGet() || d->actor->isDead();
        }
    };
    // What the bots' movement would do: step back into reach after a knock-back, facing each other.
    static void CloseIn(engine::Transform& a, engine::Transform& b) {
        constexpr float kApart = 1.6f;
        Vector3 d = b.position() - a.position();
        d.y = 0;
        const float distance = d.magnitude();
        if (distance < 1e-3f) return;
        const Vector3 dir = d / distance;
        if (distance > kApart + 0.05f) {
            const Vector3 mid = (a.position() + b.position()) * 0.5f;
            a.SetPosition(mid - dir * (kApart / 2));
            b.SetPosition(mid + dir * (kApart / 2));
        }
        a.SetRotation(Quaternion::LookRotation(dir));
        b.SetRotation(Quaternion::LookRotation(-dir));
    }
    // Holds the attack input of both and, when a weapon begins an attack, starts its attack clip
    // as the weapons manager's animation hook does.
    static bool Fight(Side& a, Side& b, int maxFrames, int& frames) {
        for (frames = 0; frames < maxFrames; ++frames) {
            for (Side* s : {&a, &b}) {
                if (s->Down()) return true;
                s->data->components->weaponsManager->attackInput = true;
                const float left = s->weapon->fireCooldownLeft();
                if (left > s->cooldown + 1e-4f)
                    s->data->components->animationManager->EnterAction(
                        true, true, ActionIkPolicy::Keep, false, s->weapon->attackAnimationIndex, false);
                s->cooldown = left;
            }
            Frames(1);
            if (!a.Down() && !b.Down()) CloseIn(*a.data->transform(), *b.data->transform());
        }
        return a.Down() || b.Down();
    }
    template <class W>
    void Duel(const std::string& weaponTemplate) {
        SCOPED_TRACE(weaponTemplate);
        ActorData* red = Fighter({0, 0, 0}, kAttacker, kTeamA);
        ActorData* blue = Fighter({0, 0, 1.6f}, kEnemy, kTeamB, 180);
        MakeBarrier({6, 1, 0}, kTeamA);
        MakeBarrier({-6, 1, 0}, kTeamB);
        Frames(2);
        // Unequal speeds, so the two blows do not always land in the same frame.
        Side a{red, &Arm<W>(*red, weaponTemplate, 30, 60)};
        Side b{blue, &Arm<W>(*blue, weaponTemplate, 30, 47)};
        for (ActorData* d : {red, blue}) {
            d->SetHealthMax(200);
            d->SetHealth(200);
        }
        Frames(2);
        int frames = 0;
        ASSERT_TRUE(Fight(a, b, 3000, frames))
            << "nobody fell within a minute: hits " << Hits(*a.data) << " " << Hits(*b.data) << " health "
            << a.data->GetHealth() << " " << b.data->GetHealth() << " apart "
            << engine::Vector3::Distance(a.data->transform()->position(), b.data->transform()->position());
        EXPECT_GT(frames, 100) << "several blows each";
        Frames(5);
        EXPECT_TRUE(AllBarriersOn());
        int standing = 0;
        for (const Side* s : {&a, &b})
            if (!s->Down()) {
                ++standing;
                EXPECT_TRUE(HitCollidersOn(*s->data));
            }
        EXPECT_EQ(standing, 1);
        for (const char* fx : {"Fx_MeleeSlash", "Fx_MeleeThrust", "Fx_MeleeStrike"})
            EXPECT_LE(ObjectPool::CountSpawned(PoolTemplate(engine::Resources::LoadOrThrow(fx))), 2) << fx;
    }
};

TEST_F(MeleeMatch, RayFanSwordsToAKill) {
    Duel<WeaponMeleeRayFan>("Weapon_IronSword");
}
TEST_F(MeleeMatch, BladeSweepingGreatswordsToAKill) {
    Duel<WeaponMeleeAdvanced>("Weapon_Greatsword");
}
TEST_F(MeleeMatch, CapsuleAxesToAKill) {
    Duel<WeaponMeleeSimple>("Weapon_BattleAxe");
}
TEST_F(MeleeMatch, ShieldRayMacesToAKill) {
    Duel<WeaponMeleeRayShield>("Weapon_SteelMace");
}

}  // namespace
}  // namespace meleetest
