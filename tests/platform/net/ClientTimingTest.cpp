// When clients write and how they order what they read: the members of a room write within a
// millisecond of each other on the server's clock, whatever their own clocks say, a round that
// falls into two of the server's ticks still reaches each member together, and state that
// arrives late never replaces newer state of the same view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

#include "tests/platform/net/NetTestHarness.h"

namespace net::test {
namespace {

class ClientTiming : public NetFixture {
protected:
    // A client whose own clock is `offset` seconds off the server's, flushing at 20/s.
    TestClient& Member(double offset, const std::function<void(ClientSettings&)>& tweak = {}) {
        TestClient& c = NewClient("member", [&](ClientSettings& s) {
            s.clock = [this, offset] { return now + offset; };
            s.sendRate = 20;
            s.serializationRate = 20;
            if (tweak) tweak(s);
        });
        EXPECT_TRUE(c->Connect());
        return c;
    }
    void Frames(double seconds, double dt = 0.001) { Pump(int(std::lround(seconds / dt)), dt); }
};

TEST_F(ClientTiming, MembersOfARoomWriteWithinAMillisecond) {
    const double offsets[] = {0, 3.217, -1.4, 0.35, 12.0};
    std::vector<TestClient*> members;
    for (double off : offsets) members.push_back(&Member(off));
    Frames(0.5);
    ASSERT_TRUE((*members[0])->CreateRoom("step", {}));
    Frames(0.2);
    for (size_t i = 1; i < members.size(); ++i) ASSERT_TRUE((*members[i])->JoinRoom("step"));
    Frames(0.5);
    std::vector<std::vector<double>> writes(members.size());
    for (size_t i = 0; i < members.size(); ++i) {
        ASSERT_TRUE((*members[i])->InRoom())
            << i << " " << members[i]->rec.lastFailMessage << " " << ClientStateName((*members[i])->State());
        ViewPtr v = (*members[i])->Instantiate("Actor", {}, engine::Quaternion::identity);
        v->AddObserver({[&, i](StreamWriter& w) {
                            writes[i].push_back(now);  // the server's clock
                            w.SendNext(Value(int32_t(1)));
                        },
                        nullptr});
    }
    Frames(3);  // clock pings settle the offsets
    for (auto& w : writes) w.clear();
    Frames(2);
    ASSERT_GE(writes[0].size(), 35u);
    for (size_t i = 1; i < members.size(); ++i) {
        SCOPED_TRACE("member " + std::to_string(i));
        ASSERT_GE(writes[i].size(), 35u);
        for (double t : writes[i]) {
            const auto nearest =
                std::min_element(writes[0].begin(), writes[0].end(),
                                 [t](double a, double b) { return std::abs(a - t) < std::abs(b - t); });
            EXPECT_LE(std::abs(*nearest - t), 0.0011) << "a write " << 1000 * (t - *nearest) << " ms off";
        }
    }
}

// Each round of a room's writes falls into two of the server's ticks: two members' writes come in
// the first, the third's in the second. The first tick holds the round's relays back for the rest
// (one datagram a member, not two), but never longer than one tick, and once a member has gone
// quiet its room's rounds are not held for it again.
TEST_F(ClientTiming, ARoundSplitOverTwoTicksReachesEachMemberTogether) {
    TestClient* m[3];
    for (auto& c : m) c = &NewClient("member", [](ClientSettings& s) { s.serializationRate = 20; });
    for (auto* c : m) ASSERT_TRUE((*c)->Connect());
    Pump();
    ASSERT_TRUE((*m[0])->CreateRoom("split", {}));
    Pump();
    for (int i = 1; i < 3; ++i) ASSERT_TRUE((*m[i])->JoinRoom("split"));
    Pump();
    bool quiet = false;  // the third member stops writing
    ViewPtr views[3];
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE((*m[i])->InRoom());
        views[i] = (*m[i])->Instantiate("Actor", {}, engine::Quaternion::identity);
        views[i]->AddObserver({[&, i](StreamWriter& w) {
                                   if (i < 2 || !quiet) w.SendNext(Value(int32_t(i)));
                               },
                               nullptr});
    }
    Pump(20);
    // Which of the frame's two ticks each of the others' states reached the first member in.
    int tick = 0;
    std::vector<int> fromSecond, fromThird;
    for (int i = 1; i < 3; ++i) {
        ViewPtr remote = (*m[0])->GetView(views[i]->ViewId());
        ASSERT_TRUE(remote);
        remote->AddObserver({nullptr, [&, i](StreamReader& r, const MessageInfo&) {
                                 r.ReceiveNext();
                                 (i == 1 ? fromSecond : fromThird).push_back(tick);
                             }});
    }
    auto frames = [&](int n) {
        for (int k = 0; k < n; ++k) {
            now += 0.001;
            (*m[0])->Service();
            (*m[1])->Service();
            server->Service(0);
            tick = 1;
            (*m[0])->Service();
            (*m[2])->Service();
            server->Service(0);  // at the same instant: a tick is held once whatever the clock says
            tick = 2;
            (*m[0])->Service();
        }
    };
    frames(1);  // what the last pump relayed
    fromSecond.clear();
    fromThird.clear();
    frames(500);
    ASSERT_GE(fromSecond.size(), 8u);
    EXPECT_EQ(std::count(fromSecond.begin(), fromSecond.end(), 2), std::ptrdiff_t(fromSecond.size()))
        << "each round reached the first member together, in the second tick";
    EXPECT_EQ(fromThird.size(), fromSecond.size());
    quiet = true;
    fromSecond.clear();
    frames(500);
    ASSERT_GE(fromSecond.size(), 8u);
    EXPECT_LE(std::count(fromSecond.begin(), fromSecond.end(), 2), 1)
        << "rounds were held for a member that no longer writes";
}

// The answer to a client's clock ping comes unreliable: one a second would otherwise cost the
// client a datagram to acknowledge it, and a reliable one held behind a lost message spoils the
// sample anyway.
TEST_F(ClientTiming, TheClockAnswerCostsNoAcknowledgement) {
    RawClient raw(network, 5055);
    raw.Send(HelloMsg{"1", net::BuildGameVersion(), "raw", ""});
    Pump(1);
    raw.Send(PingMsg{now});
    Pump(1);
    raw.Receive();
    size_t pongs = 0;
    for (size_t i = 0; i < raw.seen.size(); ++i)
        if (std::holds_alternative<PongMsg>(raw.seen[i])) {
            ++pongs;
            EXPECT_EQ(raw.channels[i], Channel::Unreliable);
        }
    EXPECT_EQ(pongs, 1u);
}

// Holds a client's unreliable data back for a while and hands it over newest first, as a path
// that reorders would.
class ReorderingTransport final : public ClientTransport {
public:
    ReorderingTransport(std::unique_ptr<ClientTransport> inner, const double& clock)
        : inner_(std::move(inner)), clock_(clock) {}
    bool Connect(const std::string& h, uint16_t p) override { return inner_->Connect(h, p); }
    void Send(Channel ch, std::span<const uint8_t> d) override { inner_->Send(ch, d); }
    void Flush() override { inner_->Flush(); }
    void Disconnect() override { inner_->Disconnect(); }
    void Poll(std::vector<TransportEvent>& out) override {
        std::vector<TransportEvent> got;
        inner_->Poll(got);
        for (auto& e : got) {
            if (e.kind == TransportEvent::Kind::Data && e.channel == Channel::Unreliable) {
                if (held_.empty()) since_ = clock_;
                held_.push_front(std::move(e));
            } else {
                out.push_back(std::move(e));
            }
        }
        if (!held_.empty() && clock_ - since_ >= 0.12) {
            for (auto& e : held_) out.push_back(std::move(e));
            held_.clear();
        }
    }

private:
    std::unique_ptr<ClientTransport> inner_;
    const double& clock_;
    std::deque<TransportEvent> held_;
    double since_ = 0;
};

TEST_F(ClientTiming, LateStateNeverReplacesNewerStateOfTheSameView) {
    TestClient& a = Member(0);
    TestClient& b = Member(0);
    ClientSettings rs;
    rs.serverPort = 5055;
    rs.sendRate = 20;
    rs.serializationRate = 20;
    rs.clock = [this] { return now; };
    clients.push_back(std::make_unique<TestClient>());
    TestClient& reader = *clients.back();
    reader.client = std::make_unique<NetworkClient>(rs, [this, factory = network.ClientFactory()] {
        return std::unique_ptr<ClientTransport>(std::make_unique<ReorderingTransport>(factory(), now));
    });
    ASSERT_TRUE(reader->Connect());
    Frames(0.3);
    ASSERT_TRUE(a->CreateRoom("late", {}));
    Frames(0.2);
    ASSERT_TRUE(b->JoinRoom("late"));
    ASSERT_TRUE(reader->JoinRoom("late"));
    Frames(0.3);
    int32_t counter[2] = {0, 0};
    ViewPtr views[2];
    TestClient* writers[2] = {&a, &b};
    for (int k = 0; k < 2; ++k) {
        views[k] = (*writers[k])->Instantiate("Actor", {}, engine::Quaternion::identity);
        views[k]->AddObserver({[&, k](StreamWriter& w) { w.SendNext(Value(++counter[k])); }, nullptr});
    }
    Frames(0.3);
    std::map<int32_t, std::vector<int32_t>> seen;
    for (int k = 0; k < 2; ++k) {
        ViewPtr remote = reader->GetView(views[k]->ViewId());
        ASSERT_TRUE(remote);
        remote->AddObserver({nullptr, [&seen, id = views[k]->ViewId()](StreamReader& r, const MessageInfo&) {
                                 seen[id].push_back(r.ReceiveNext().Get<int32_t>());
                             }});
    }
    Frames(3);
    for (int k = 0; k < 2; ++k) {
        const auto& got = seen[views[k]->ViewId()];
        ASSERT_GE(got.size(), 10u) << "each sender's state still gets through";
        EXPECT_TRUE(std::is_sorted(got.begin(), got.end()) &&
                    std::adjacent_find(got.begin(), got.end()) == got.end())
            << "an older state was applied after a newer one";
    }
}

}  // namespace
}  // namespace net::test
