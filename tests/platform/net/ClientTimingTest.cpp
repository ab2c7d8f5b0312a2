// When clients write and how they order what they read: the members of a room write within a
// millisecond of each other on the server's clock, whatever their own clocks say, and state that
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
