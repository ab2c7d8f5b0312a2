/*
 * Runs a chain of coroutines that measures this client's round trip, publishes the mean and, on
 * the master client, looks for a player to take over the role. StartPingSampling starts the
 * measurement, whose end is the one place that starts the hand-over loop. The two running flags
 * mirror the coroutines, so whatever stops a coroutine must also clear its flag.
 */
#include "game/network/MasterClientManager.h"

#include <cmath>
#include <string>

#include "game/core/GameConstants.h"
#include "game/core/Session.h"
#include "game/services/SettingsManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Prefs.h"
#include "platform/multiplayer/Network.h"

namespace VDR {

namespace {
constexpr float kMaxAllowedPing = 200;
constexpr int kHighPingReason = 2;
const std::string kPingKey(GameConstants::PLAYER_PROPS_PING);
}  // namespace

float MasterClientManager::PublishedPing(const net::Player& player) {
    auto it = player.customProperties.find(kPingKey);
    if (it == player.customProperties.end()) return kUnpublishedPing;
    // A value stored as another type, such as an integer, gives null here. NaN and infinity are
    // refused too, since comparisons with them would give useless results.
    const float* p = it->second.TryGet<float>();
    if (!p || !std::isfinite(*p)) {
        engine::Debug::LogWarning("player " + std::to_string(player.actorNr) + " published a \"p\" of type " +
                                  net::ValueTypeName(it->second.type()) + "; counted as unpublished");
        return kUnpublishedPing;
    }
    return *p;
}

float MasterClientManager::PingOf(const net::Player& player) const {
    return player.pingMs > 0 ? static_cast<float>(player.pingMs) : kUnpublishedPing;
}

int MasterClientManager::ChooseBestPlayer() const {
    const net::Room* room = multiplayer::Network::Client().CurrentRoom();
    if (!room || room->PlayerCount() < 2) return 0;
    int best = 0;
    float bestPing = kUnpublishedPing;
    for (const net::Player* p : room->PlayerList()) {
        if (!p->inPlay) continue;
        const float ping = PingOf(*p);
        // The strict comparison keeps the earlier player on a tie and passes over players at 1000,
        // including those without a measurement.
        if (bestPing > ping) {
            best = p->actorNr;
            bestPing = ping;
        }
    }
    return best;
}

bool MasterClientManager::ClearlyNearer(const net::Player& best, const net::Player& master) const {
    const float mine = PingOf(master), theirs = PingOf(best);
    // Both tests must hold. With the master at 100, a player at 60 passes the margin (90) but
    // fails the halving (120), while one at 50 passes both. Below a master's 60 ms the margin is
    // the stricter test: at 40, the other needs 10 or less.
    return theirs + static_cast<float>(kHandOverMarginMs) <= mine && 2 * theirs <= mine;
}

int MasterClientManager::RoundTripMs() const {
    return multiplayer::Network::Client().RoundTripTimeMs();
}

void MasterClientManager::StartPingSampling() {
    // A stopped coroutine never reaches its own last line, so the flag is cleared here. This comes
    // before the offline check, so a call made offline still ends a running measurement.
    if (samplingRunning) {
        StopCoroutine(samplingRoutine_);
        samplingRunning = false;
    }
    if (multiplayer::Network::Client().OfflineMode()) return;
    samplingRoutine_ = StartCoroutine(SamplePing());
}

void MasterClientManager::StopHandOver() {
    if (!handOverRunning) return;
    StopCoroutine(handOverRoutine_);
    handOverRunning = false;
}

void MasterClientManager::OnDisable() {
    StopAllCoroutines();
    samplingRunning = handOverRunning = false;
}

void MasterClientManager::StartHandOver() {
    StopHandOver();
    handOverRoutine_ = StartCoroutine(HandOver());
}

engine::Coroutine MasterClientManager::SamplePing() {
    samplingRunning = true;
    int tickNum = 0;
    float summPing = 0;
    while (tickNum < kSamples) {
        co_await engine::WaitForSeconds{1.0f};
        summPing += static_cast<float>(RoundTripMs());
        ++tickNum;
    }
    net::NetworkClient& client = multiplayer::Network::Client();
    lastMeanPing = summPing / kSamples;
    client.SetLocalPlayerProperties({{kPingKey, net::Value(lastMeanPing)}});
    if (lastMeanPing > kMaxAllowedPing &&
        !engine::Prefs::GetString(SettingsManager::kManualRegionKey).empty()) {
        engine::Prefs::SetString(SettingsManager::kManualRegionKey, "");
        engine::Prefs::SetInt(GameConstants::DISCONNECT_REASON_ID, kHighPingReason);
        engine::Prefs::Save();
        // The early return skips the reset at the end, so the flag is cleared before leaving.
        samplingRunning = false;
        Session::DisconnectToMenu();
        co_return;
    }
    if (client.IsMasterClient()) StartHandOver();
    samplingRunning = false;
}

engine::Coroutine MasterClientManager::HandOver() {
    handOverRunning = true;
    const float maxCdTime = GameConstants::TEST_MODE ? 30.0f : 60.0f;
    float cdTime = 0;
    // The first look comes after a quarter of the period, 15 s of 60 (7.5 s of 30 in test mode);
    // later ones wait the full period.
    float wait = maxCdTime * 0.25f;
    for (;;) {
        while (cdTime < wait) {
            co_await engine::NextFrame{};
            cdTime += engine::Time::deltaTime();
        }
        bestPlayer = ChooseBestPlayer();
        // Room and players are looked up afresh after each wait, so no pointer is kept across a
        // suspension in which players may leave.
        net::NetworkClient& client = multiplayer::Network::Client();
        const net::Room* room = client.CurrentRoom();
        const net::Player* best = room ? room->GetPlayer(bestPlayer) : nullptr;
        const net::Player* self = client.LocalPlayer();
        if (best && self && bestPlayer != client.LocalActorNr() && ClearlyNearer(*best, *self)) {
            client.SetMasterClient(bestPlayer);
            // One hand-over request ends the loop; another begins only after a new measurement
            // finishes on the master client.
            break;
        }
        cdTime = 0;
        wait = maxCdTime;
    }
    handOverRunning = false;
}

VDR_COMPONENT(MasterClientManager);

}  // namespace VDR
