// What the room server ties to an address: the lockout of wrong passwords, held through the
// guesses of thousands of other addresses, and a master's ban, which a new connection from the
// banned player's address does not escape unless another member shares that address. Clients and
// server in one process; each new connection comes from the address the test names.
#include <cmath>
#include <limits>
#include <map>

#include "tests/platform/net/NetTestHarness.h"

namespace net::test {
namespace {

// The in-process server, each connection given the address the test named before it connected.
class AddressedServer final : public ServerTransport {
public:
    AddressedServer(std::unique_ptr<ServerTransport> inner, const uint32_t& next)
        : inner_(std::move(inner)), next_(next) {}
    void Send(PeerId peer, Channel channel, std::span<const uint8_t> data) override {
        inner_->Send(peer, channel, data);
    }
    void Poll(std::vector<TransportEvent>& out, int timeoutMs) override {
        const size_t from = out.size();
        inner_->Poll(out, timeoutMs);
        for (size_t i = from; i < out.size(); ++i)
            if (out[i].kind == TransportEvent::Kind::Connected) addresses_[out[i].peer] = next_;
    }
    void Flush() override { inner_->Flush(); }
    void DisconnectPeer(PeerId peer) override { inner_->DisconnectPeer(peer); }
    uint16_t Port() const override { return inner_->Port(); }
    uint32_t PeerAddress(PeerId peer) const override {
        auto it = addresses_.find(peer);
        return it == addresses_.end() ? 0 : it->second;
    }

private:
    std::unique_ptr<ServerTransport> inner_;
    const uint32_t& next_;
    std::map<PeerId, uint32_t> addresses_;
};

class RoomAddresses : public NetFixture {
protected:
    uint32_t address = 1;  // of the next connection

    void SetUp() override {
        serverSettings.roomListInterval = 0.1;
        serverSettings.maxClients = 16;
        server = std::make_unique<RoomServer>(
            serverSettings, std::make_unique<AddressedServer>(network.Listen(5055), address),
            [this] { return now; }, [this](std::string_view line) { serverLog.emplace_back(line); });
    }
    TestClient& ConnectedFrom(uint32_t from, const std::string& nickname) {
        address = from;
        return Connected(nickname);
    }
    bool Logged(const std::string& part) const {
        return std::any_of(serverLog.begin(), serverLog.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
};

// An address locked out after five wrong passwords stays locked while 2,500 other addresses guess
// 10,000 times (four each, none of them locked), far past what the table of guesses holds: a new
// connection from it, the right password in hand, is refused until the lockout ends.
TEST_F(RoomAddresses, ALockoutHoldsThroughTenThousandGuessesFromOtherAddresses) {
    RoomOptions locked;
    locked.customRoomProperties = {{"p", Value("7291")}};
    ConnectedFrom(1, "host")->CreateRoom("vault", locked);
    Pump();
    {
        address = 2;
        RawClient guesser(network, 5055);
        guesser.Send(HelloMsg{"1", net::BuildGameVersion(), "guesser", ""});
        for (int i = 0; i < 5; ++i) guesser.Send(JoinRoomMsg{"vault", "000" + std::to_string(i)});
        Pump();
    }
    ASSERT_TRUE(Logged("wrong password, 5 in a row: locked out for 300 s"));

    constexpr uint32_t kAddresses = 2500, kGuessesEach = 4, kAtOnce = 8;
    for (uint32_t first = 0; first < kAddresses; first += kAtOnce) {
        std::vector<std::unique_ptr<RawClient>> others;
        for (uint32_t k = first; k < first + kAtOnce; ++k) {
            address = 1000 + k;
            others.push_back(std::make_unique<RawClient>(network, 5055));
            others.back()->Send(HelloMsg{"1", net::BuildGameVersion(), "other", ""});
            for (uint32_t g = 0; g < kGuessesEach; ++g) others.back()->Send(JoinRoomMsg{"vault", "x"});
        }
        Pump(1, 0.01);
    }
    Pump();

    const struct {
        double after;
        bool joins;
    } steps[] = {{10, false}, {280, false}, {11, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.after);
        now += step.after;
        TestClient& back = ConnectedFrom(2, "guesser");
        back->JoinRoom("vault", "7291");
        Pump();
        EXPECT_EQ(back->InRoom(), step.joins) << back.rec.lastFailMessage;
        if (!step.joins)
            EXPECT_NE(back.rec.lastFailMessage.find("too many wrong passwords: locked out for"),
                      std::string::npos)
                << back.rec.lastFailMessage;
        back->Disconnect();
        Pump();
    }
}

// The master removes a player with a ban: a new connection from the player's address, a new user
// id, is refused the room (by name and by quick play) for the ban's length, then let in. A player
// whose address another member shares is banned by user id alone, and the log says so. Bans of
// any length, infinite ones too, are logged at the length they hold.
TEST_F(RoomAddresses, ABanHoldsTheBannedPlayersAddressUnlessAnotherMemberSharesIt) {
    TestClient& host = ConnectedFrom(1, "host");
    host->CreateRoom("r", {});
    Pump();
    ASSERT_TRUE(host->InRoom());
    const auto join = [&](uint32_t from, const char* nickname) -> TestClient& {
        TestClient& c = ConnectedFrom(from, nickname);
        c->JoinRoom("r");
        Pump();
        EXPECT_TRUE(c->InRoom()) << c.rec.lastFailMessage;
        return c;
    };
    TestClient& banned = join(2, "banned");
    const std::string bannedId = banned->UserId();
    TestClient& twin = join(3, "twin");
    join(3, "sibling");

    const struct {
        TestClient* who;
        double seconds;
        const char* logged;
    } bans[] = {
        {&banned, std::numeric_limits<double>::infinity(), " banned for 86400 s"},
        {&twin, 1e30,
         " banned for 86400 s (its address is shared with another member, so only the user id is)"},
    };
    for (const auto& ban : bans) {
        SCOPED_TRACE(ban.logged);
        const std::string userId = (*ban.who)->UserId();
        ASSERT_TRUE(host->CloseConnection((*ban.who)->LocalActorNr(), ban.seconds));
        Pump();
        EXPECT_EQ(ban.who->rec.lastCause, DisconnectCause::KickedByMaster);
        EXPECT_TRUE(Logged("user " + userId + ban.logged));
    }
    EXPECT_FALSE(Logged("-2147483648"));

    // A new connection from the shared address joins; from the banned player's own, it does not.
    join(3, "twin again");
    now += 3600;
    TestClient& again = ConnectedFrom(2, "banned again");
    EXPECT_NE(again->UserId(), bannedId) << "a new connection, a new user id";
    again->JoinRoom("r");
    Pump();
    EXPECT_FALSE(again->InRoom());
    EXPECT_EQ(again.rec.lastFailCode, kBannedFromRoom);
    EXPECT_NE(again.rec.lastFailMessage.find("banned from this room for 828"), std::string::npos)
        << again.rec.lastFailMessage;
    again->JoinRandomRoom();
    Pump();
    EXPECT_FALSE(again->InRoom());
    // Another room on the server is open to it.
    TestClient& elsewhere = ConnectedFrom(4, "elsewhere");
    elsewhere->CreateRoom("s", {});
    Pump();
    again->JoinRoom("s");
    Pump();
    EXPECT_TRUE(again->InRoom()) << again.rec.lastFailMessage;

    now += 86400 - 3600;
    join(2, "banned, later");
}

}  // namespace
}  // namespace net::test
