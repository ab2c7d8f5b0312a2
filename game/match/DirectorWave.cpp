/*
 * Runs a wave match by letting the WaveDriver on the same game object act once per Tick, after the
 * base's own work. AnnounceWave sends a new wave from the master client to everyone, and
 * DisplayNewWaweRPC records it and shows the notice. Clients other than the master learn the stage
 * numbers from that call.
 */
#include "game/match/DirectorWave.h"

#include "game/core/MatchHud.h"
#include "game/core/ObjectPool.h"
#include "game/match/WaveDriver.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkMethods.h"
#include "platform/multiplayer/NetworkView.h"
#include "platform/net/NetworkClient.h"

namespace VDR {

// The driver is looked up before the base starts, so it is already in place for whatever the
// base's start sets going.
void DirectorWave::Start() {
    driver_ = gameObject()->GetComponent<WaveDriver>();
    Director::Start();
}

void DirectorWave::Tick() {
    Director::Tick();
    if (WaveDriver* driver = driver_.TryGet()) driver->Drive(*this, engine::Time::deltaTime());
}

// lastAnnouncedWave_ is updated in the receiving method, not here. A repeat sent before the first
// call has come back through the server is therefore dropped on arrival.
void DirectorWave::AnnounceWave(int wave, int maxWave, bool boss) {
    net::NetworkClient& client = multiplayer::Network::Client();
    if (!client.IsMasterClient() || lastAnnouncedWave_ == wave) return;
    multiplayer::NetworkView* view = networkView();
    if (view && view->bound())
        view->RPC("DisplayNewWaweRPC", net::RpcTarget::AllViaServer, std::int32_t(wave),
                  std::int32_t(maxWave), boss);
    else
        DisplayNewWaweRPC(wave, maxWave, boss, net::MessageInfo{});
    // The room stays visible through wave 2 and is hidden from wave 3 on.
    client.SetRoomVisible(wave < 3);
}

void DirectorWave::DisplayNewWaweRPC(std::int32_t wave, std::int32_t maxWave, bool boss,
                                     const net::MessageInfo& info) {
    const net::Room* room = multiplayer::Network::Client().CurrentRoom();
    if (room && info.senderActor != room->masterClientId) {
        engine::Debug::LogWarning("DisplayNewWaweRPC from player " + std::to_string(info.senderActor) +
                                  ", not the master client: ignored");
        return;
    }
    if (wave == lastAnnouncedWave_) return;  // only a new wave is shown
    lastAnnouncedWave_ = wave;
    // The master keeps its own stage values; the others must take them before the notice is shown,
    // because NoticeText reads these fields.
    if (!multiplayer::Network::Client().IsMasterClient()) {
        stageNum = wave;
        maxStageNum = maxWave;
        bossStage = boss;
    }
    ShowWaveNotice();
}

std::string DirectorWave::NoticeText() const {
    // Stage 3 of 10 reads "3/10". With a maximum of 0, or a stage past it such as 12 of 10, only
    // the stage number is shown.
    if (maxStageNum != 0 && maxStageNum >= stageNum)
        return std::to_string(stageNum) + "/" + std::to_string(maxStageNum);
    return std::to_string(stageNum);
}

void DirectorWave::ShowWaveNotice() {
    MatchHud::ShowNotification(bossStage ? 1 : 0, 0, NoticeText(), "", "", engine::Color::clear,
                               engine::Color::clear, false);
    // Every new wave also clears the pooled objects, on each client that shows the notice.
    ObjectPool::DestroyAllPooled();
}

VDR_DERIVED_COMPONENT(DirectorWave, Director);
// The method is called by name, so the string in AnnounceWave has to keep this exact spelling.
VDR_NETWORK_METHODS(DirectorWave, DisplayNewWaweRPC);

}  // namespace VDR
