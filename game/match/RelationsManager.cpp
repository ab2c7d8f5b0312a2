#include "game/match/RelationsManager.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "game/core/GameConstants.h"
#include "game/core/SceneUi.h"
#include "game/core/Singleton.h"
#include "game/network/NetworkLauncher.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/BoundedJson.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Prefs.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkMethods.h"
#include "platform/multiplayer/NetworkView.h"

namespace VDR {

namespace {
struct Bans {
    std::string text;  // the stored text the lookup was built from
    bool built = false;
    std::map<std::string, double, std::less<>> endByRoom;
};
Bans& StoredBans() {
    static Bans bans;
    return bans;
}

constexpr std::size_t kMaxBans = 4096;
constexpr std::size_t kMaxRoomNameBytes = 128;

// The bans in force; `dropped` says whether anything stored had to go.
std::map<std::string, double, std::less<>> ReadBans(const std::string& text, double now, bool& dropped) {
    std::map<std::string, double, std::less<>> bans;
    if (text.empty()) return bans;
    const std::string_view key = GameConstants::BANNED_ROOMS_DATA;
    nlohmann::json doc;
    try {
        doc = engine::ParseJson(text, 3);
    } catch (const std::exception& e) {
        engine::Debug::LogError("preferences \"" + std::string(key) + "\": dropped, not JSON: " + e.what());
        dropped = true;
        return bans;
    }
    if (!doc.is_array() || doc.size() > kMaxBans) {
        engine::Debug::LogError("preferences \"" + std::string(key) + "\": dropped, not a list of bans");
        dropped = true;
        return bans;
    }
    for (const auto& entry : doc) {
        const nlohmann::json* room = entry.is_object() && entry.contains("room") ? &entry["room"] : nullptr;
        const nlohmann::json* end = entry.is_object() && entry.contains("end") ? &entry["end"] : nullptr;
        const bool valid = room && room->is_string() &&
                           room->get_ref<const std::string&>().size() <= kMaxRoomNameBytes && end &&
                           end->is_number() && std::isfinite(end->get<double>());
        if (!valid) {
            engine::Debug::LogError("preferences \"" + std::string(key) +
                                    "\": dropped a ban without a room name and a finite \"end\"");
            dropped = true;
            continue;
        }
        if (end->get<double>() <= now) {
            dropped = true;
            continue;
        }
        double& kept = bans[room->get<std::string>()];
        kept = std::max(kept, end->get<double>());
    }
    return bans;
}
}  // namespace

void RelationsManager::PruneBans() {
    Bans& b = StoredBans();
    const std::string_view key = GameConstants::BANNED_ROOMS_DATA;
    const double now = NetworkLauncher::SecondsSince2020();
    std::string text = engine::Prefs::GetString(key);
    bool dropped = false;
    if (!b.built || text != b.text) {
        b.endByRoom = ReadBans(text, now, dropped);
        b.built = true;
    } else {
        dropped = std::erase_if(b.endByRoom, [now](const auto& e) { return e.second <= now; }) > 0;
    }
    if (dropped) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& [room, end] : b.endByRoom) list.push_back({{"room", room}, {"end", end}});
        text = b.endByRoom.empty() ? std::string() : list.dump();
        if (text.empty())
            engine::Prefs::DeleteKey(key);
        else
            engine::Prefs::SetString(key, text);
        engine::Prefs::Save();
    }
    b.text = std::move(text);
}

bool RelationsManager::HasBans() {
    return !StoredBans().endByRoom.empty();
}

bool RelationsManager::IsRoomBanned(std::string_view roomName) {
    return StoredBans().endByRoom.contains(roomName);
}

RelationsManager* RelationsManager::Instance() {
    return KeptInstance<RelationsManager>().TryGet();
}

void RelationsManager::Awake() {
    KeptInstance<RelationsManager>() = this;
}

void RelationsManager::OnDestroy() {
    if (KeptInstance<RelationsManager>() == this) KeptInstance<RelationsManager>().Reset();
}

void RelationsManager::RequestVoteKick(std::int32_t targetId, std::int32_t requesterId) {
    if (RelationsManager* m = Instance()) m->SendVoteKickRequest(targetId, requesterId);
}

void RelationsManager::SendVoteKickRequest(std::int32_t targetId, std::int32_t requesterId) {
    const float now = engine::Time::time();
    if (requestSent && now - lastRequestTime < kRequestInterval) return;
    multiplayer::NetworkView* view = networkView();
    if (!view || !view->bound()) return;
    lastRequestTime = now;
    requestSent = true;
    view->RPC("KV_MasterRequestRPC", net::RpcTarget::MasterClient, targetId, requesterId);
}

namespace {
bool FromMaster(const net::MessageInfo& info) {
    const net::Room* room = multiplayer::Network::Client().CurrentRoom();
    return room && info.senderActor == room->masterClientId;
}
}  // namespace

void RelationsManager::SendVoteReply(bool kick) {
    RelationsManager* m = Instance();
    multiplayer::NetworkView* view = m ? m->networkView() : nullptr;
    if (view && view->bound()) view->RPC("KV_ReplyRPC", net::RpcTarget::MasterClient, kick);
}

void RelationsManager::KV_ClientRequestRPC(const std::string& targetName, float secondsLeft,
                                           const net::MessageInfo& info) {
    if (!FromMaster(info) || !std::isfinite(secondsLeft)) return;
    SceneUi::ShowKickVoteRequest(targetName, std::clamp(secondsLeft, 0.0f, 600.0f));
    SceneUi::UpdateKickVoteCounts(1, 0);
}

void RelationsManager::KV_UpdateRPC(std::int32_t votesFor, std::int32_t votesAgainst,
                                    const net::MessageInfo& info) {
    if (FromMaster(info)) SceneUi::UpdateKickVoteCounts(votesFor, votesAgainst);
}

VDR_COMPONENT(RelationsManager);
VDR_NETWORK_METHODS(RelationsManager, KV_ClientRequestRPC, KV_UpdateRPC);

}  // namespace VDR
