#pragma once
// Bare characters (finder, data, agent; an aim bone when asked) whose state streams travel through
// the service's wire codec, so what a test reads is what the encoder and decoder make of it.
#include <gtest/gtest.h>

#include "tests/support/EngineTest.h"

#include <cstdint>
#include <string>

#include "game/actor/ActorData.h"
#include "game/actor/ActorDataNPC.h"
#include "game/actor/ComponentFinder.h"
#include "game/network/ActorNetworkAgent.h"
#include "platform/engine/GameObject.h"
#include "platform/multiplayer/NetworkStream.h"
#include "platform/net/View.h"
#include "platform/net/wire/Protocol.h"
#include "platform/net/wire/WireCodec.h"

namespace nettest {

using namespace VDR;

struct Character {
    engine::GameObject* go = nullptr;
    ComponentFinder* finder = nullptr;
    ActorData* data = nullptr;
    ActorNetworkAgent* agent = nullptr;

    Character(bool controlledHere, bool aimBone, bool bot = false) {
        go = engine::GameObject::Create(controlledHere ? "Owner" : "Copy");
        finder = go->AddComponent<ComponentFinder>();
        if (bot)
            data = go->AddComponent<ActorDataNPC>();
        else
            data = go->AddComponent<ActorData>();
        agent = go->AddComponent<ActorNetworkAgent>();
        finder->actorData = data;
        finder->networkAgent = agent;
        if (aimBone) {
            engine::Transform* bone = engine::GameObject::Create("Aim")->transform();
            bone->SetParent(go->transform());
            finder->aimTransform = bone;
        }
        data->Initialize(*finder);
        agent->Initialize(*finder);
        data->isMine = controlledHere;
        agent->viewIsMine = controlledHere;
    }
};

// One update as the receivers get it: encoded into a stream message and decoded again.
struct Update {
    net::ValueArray values;
    size_t payloadBytes = 0;  // the values alone
    size_t wireBytes = 0;     // the whole message
};

inline Update ThroughWire(const net::ValueArray& values) {
    Update u;
    net::Bytes payload;
    net::WireWriter w(payload);
    for (const net::Value& v : values) w.WriteValue(v);
    u.payloadBytes = payload.size();
    net::StreamMsg m;
    m.sender = 1;
    m.entries.push_back({1001, values});
    const net::Bytes wire = net::Encode(net::Message(m));
    u.wireBytes = wire.size();
    net::DecodeResult d = net::Decode(wire);
    EXPECT_TRUE(d.ok()) << d.error;
    if (d.ok()) u.values = std::get<net::StreamMsg>(*d.message).entries.at(0).values;
    return u;
}

inline Update Write(ActorNetworkAgent& agent) {
    net::StreamWriter writer;
    multiplayer::NetworkStream stream(writer);
    agent.WriteStream(stream);
    return ThroughWire(writer.values());
}

inline void Read(ActorNetworkAgent& agent, const net::ValueArray& values) {
    net::StreamReader reader(values);
    multiplayer::NetworkStream stream(reader);
    agent.ReadStream(stream);
}

}  // namespace nettest
