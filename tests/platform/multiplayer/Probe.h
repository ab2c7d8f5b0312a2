#pragma once
// Test components of the networked templates: they record what the engine side hands them.
#include <string>
#include <vector>

#include "platform/multiplayer/NetworkBehaviour.h"
#include "platform/multiplayer/NetworkStream.h"
#include "platform/multiplayer/NetworkView.h"

namespace mptest {

struct Call {
    std::string what;
    int32_t sender = 0;
    double time = 0;
};

class NetProbe : public multiplayer::NetworkBehaviour {
public:
    int32_t health = 100;
    engine::Vector3 aim;

    // What Awake and Start could see of the view.
    bool awakeBound = false, startBound = false;
    size_t awakeDataSize = 0;
    int32_t awakeSender = 0;
    bool instantiatedBeforeStart = false;
    int instantiateCalls = 0;
    net::MessageInfo instantiateInfo;
    std::vector<Call> calls;
    std::vector<int32_t> readHealth;
    std::vector<int32_t> readSenders;
    int writes = 0;
    std::vector<int32_t> masterSwitches;
    std::vector<int32_t> playersLeft;

    void Awake() override;
    void Start() override;
    void OnNetworkInstantiate(const net::MessageInfo& info) override;
    void OnNetworkSerializeView(multiplayer::NetworkStream& stream, const net::MessageInfo& info) override;
    void OnMasterClientSwitched(const net::Player& p) override { masterSwitches.push_back(p.actorNr); }
    void OnPlayerLeftRoom(const net::Player& p) override { playersLeft.push_back(p.actorNr); }

    // Remote calls.
    void Hit(int32_t amount, const std::string& by, const net::MessageInfo& info);
    void Seq(int32_t n, const net::MessageInfo& info);
    void Ping();
    void Anything(const net::Value& v);
};

// A second component on the same object that also declares Hit.
class NetEcho : public engine::Component {
public:
    int hits = 0;
    void Hit(int32_t amount, const std::string& by);
};

// Reads its instantiation data strictly: element 0 must be an int32.
class StrictData : public multiplayer::NetworkBehaviour {
public:
    int32_t level = -1;
    bool readAll = false;
    void OnNetworkInstantiate(const net::MessageInfo& info) override;
};

}  // namespace mptest
