// One process of the abilities networking test over the real UDP link to valdrune-server:
//   vdr_abilities_peer host|guest|forger PORT ROOM DATA_DIR
// host: makes the room and a bot with abilities 2 and 3, casts 2, then (resetting it) 3, and stays
// until the guest leaves. guest: watches the bot's copy run both uses, plays the exit of the first
// use's animation state, then reports what the forger's calls changed. forger: a bare client that
// sends forged ability calls on the bot.
// Prints "key value..." lines; exits 0 when its part held.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/actor/Actor.h"
#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/animation/RootAnimationEventHandlerLite.h"
#include "game/combat/abilities/Ability.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/match/ActorSpawnData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/anim/Animator.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkView.h"
#include "platform/net/NetworkClient.h"
#include "tests/game/abilities/AbilityKit.h"
#include "tests/support/PeerProcess.h"

using namespace VDR;
using multiplayer::Network;
using multiplayer::NetworkView;

namespace {

using peersupport::AwaitSignal;
using peersupport::Fail;
using peersupport::Say;
using peersupport::Signal;

constexpr std::int32_t kFirst = 2, kSecond = 3;  // shipped ability items the bot is not equipped with
int dropped = 0;

template <class Pred>
bool RunUntil(Pred done) {
    return peersupport::Await(done);
}

ActorData* FindBot() {
    for (auto* go : engine::Runtime::AllObjects()) {
        auto* v = go->GetComponent<NetworkView>();
        auto* d = go->GetComponent<ActorData>();
        if (v && d && v->bound() && v->isRoomObject() && go->activeSelf()) return d;
    }
    return nullptr;
}

int PlayerCount(net::NetworkClient& c) {
    return c.CurrentRoom() ? c.CurrentRoom()->PlayerCount() : 0;
}

ActorSpawnData BotRecord() {
    ActorSpawnData r;
    r.aiDriven = true;
    r.displayName = "Bot";
    r.levelInitial = 3;
    r.playerId = -1000000;
    r.equipment = ActorSpawnData::Equipment{};
    return r;
}

int Host(multiplayer::NetworkSession& s, abilitytest::AbilityKit& kit) {
    net::NetworkClient& client = s.client();
    if (!RunUntil([&] { return PlayerCount(client) >= 2; })) return Fail("no guest came");
    engine::GameObject* go =
        s.InstantiateRoomObject("ActorBot", {3, 0, 0}, engine::Quaternion::identity, BotRecord().Write());
    if (!go) return Fail("no bot");
    ActorData& bot = *go->GetComponent<ActorData>();
    Ability& first = abilitytest::AbilityKit::Give(bot, kit.Item(kFirst));
    Ability& second = abilitytest::AbilityKit::Give(bot, kit.Item(kSecond));
    if (!RunUntil([&] { return bot.isStarted(); })) return Fail("the bot did not start");
    // Held still: only the calls below start abilities.
    if (bot.actor) bot.actor->SetEnabled(false);
    ActorAbilitiesManager& m = *bot.components->abilitiesManager;
    if (!AwaitSignal("copy")) return Fail("the guest's copy did not come");
    if (!m.ActivateAbility(first)) return Fail("first cast refused");
    if (!AwaitSignal("first")) return Fail("the guest did not run the first cast");
    m.ResetActiveAbilities();
    if (!m.ActivateAbility(second)) return Fail("second cast refused");
    // The forger comes and goes, then the guest leaves.
    if (!RunUntil([&] { return PlayerCount(client) >= 3; })) return Fail("no forger came");
    if (!RunUntil([&] { return PlayerCount(client) <= 1; })) return Fail("the guest stayed");
    Say("host done dropped " + std::to_string(dropped));
    client.Disconnect();
    engine::Runtime::Reset();
    return 0;
}

int Guest(multiplayer::NetworkSession& s, abilitytest::AbilityKit& kit) {
    net::NetworkClient& client = s.client();
    Ability* first = nullptr;
    Ability* second = nullptr;
    // The copy holds both abilities from its arrival, before any cast can reach it.
    if (!RunUntil([&] {
            ActorData* b = FindBot();
            if (b && !first) {
                first = &abilitytest::AbilityKit::Give(*b, kit.Item(kFirst));
                second = &abilitytest::AbilityKit::Give(*b, kit.Item(kSecond));
                // Long aimed casts: each use runs here until something ends it.
                first->preparationTime = second->preparationTime = 60;
            }
            return first != nullptr;
        }))
        return Fail("the bot did not come");
    Signal("copy");
    ActorData& bot = *FindBot();
    ActorAbilitiesManager& m = *bot.components->abilitiesManager;
    if (!RunUntil([&] { return m.currentAbility == first && first->isActive; }))
        return Fail("the first cast did not run here");
    // The first use's action state begins (as its animation enters it) while that use runs.
    engine::Animator* animator = bot.components->animator.TryGet();
    if (!animator) return Fail("no animator");
    RootAnimationEventHandlerLite state;
    state.abilityResetOnExit = true;
    state.OnStateEnter(*animator, engine::AnimatorStateInfo{}, 0);
    Signal("first");
    bool firstRanUntilSecond = false;
    if (!RunUntil([&] {
            if (m.currentAbility == second) return true;
            firstRanUntilSecond = first->isActive;
            return false;
        }))
        return Fail("the second cast did not run here");
    const bool firstReset = !first->isActive;
    // Now the first use's state ends, as the second use's animation replaces it.
    state.OnStateExit(*animator, engine::AnimatorStateInfo{}, 0);
    // Known values the forger's tables would overwrite, set before the test lets the forger in.
    second->SetCharges(3);
    const float cooldownBefore = second->cooldownLeft;
    Say("guest casts first " + std::to_string(firstRanUntilSecond) + " reset " + std::to_string(firstReset) +
        " second " + std::to_string(second->isActive) + " current " +
        std::to_string(m.currentAbility == second));
    // The forger leaves once both of us have handled what it sent.
    if (!RunUntil([&] { return PlayerCount(client) >= 3; })) return Fail("no forger came");
    if (!RunUntil([&] { return PlayerCount(client) == 2; })) return Fail("the forger stayed");
    Say("guest forged active " + std::to_string(first->isActive) + " running " +
        std::to_string(second->isActive && m.currentAbility == second) + " charges " +
        std::to_string(second->charges) + " cooldown " +
        std::to_string(second->cooldownLeft <= cooldownBefore + 0.01f && second->cooldownLeft < 200) +
        " dropped " + std::to_string(dropped));
    client.Disconnect();
    engine::Runtime::Reset();
    return 0;
}

int Forger(net::NetworkClient& c, const std::string& room) {
    if (!peersupport::JoinBare(c, room)) return Fail("forger did not join");
    const auto table = [](std::uint8_t v) {
        return net::ValueMap{{net::Value(std::int16_t(kFirst)), net::Value(v)},
                             {net::Value(std::int16_t(kSecond)), net::Value(v)}};
    };
    int sent = 0;
    for (const net::ViewPtr& v : c.Views()) {
        if (v->IsSceneView()) continue;
        const std::vector<std::pair<std::string, net::ValueArray>> calls = {
            {"AbilityRPC", {std::int32_t(kFirst)}},
            {"AbilitiesCooldownRPC", {table(255)}},
            {"AbilitiesAmmoRPC", {table(0)}},
        };
        for (const auto& [method, args] : calls)
            sent += c.Rpc(*v, method, net::RpcTarget::Others, args) ? 1 : 0;
    }
    if (!peersupport::SyncBare(c)) return Fail("the others did not answer");
    Say("forger sent " + std::to_string(sent));
    peersupport::Leave(c);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The kit reads the content, so it comes once the peer has it.
    return peersupport::RunPeer(argc, argv, peersupport::ActorRoomSetup("vdr_abilities_peer", dropped),
                                {{"host",
                                  [](multiplayer::NetworkSession& s) {
                                      abilitytest::AbilityKit kit;
                                      return Host(s, kit);
                                  }},
                                 {"guest",
                                  [](multiplayer::NetworkSession& s) {
                                      abilitytest::AbilityKit kit;
                                      return Guest(s, kit);
                                  }}},
                                {{"forger", Forger}});
}
