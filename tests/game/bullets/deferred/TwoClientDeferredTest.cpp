// Deferred bullets between two real client processes through valdrune-server. Mines: the owner's
// limit and its replacement of overlapped mines reach every copy, only the owner's copy detects
// and only enemies set it off, detonations forged by another player or sent after the mine acted
// change nothing, and a copy past its life waits for its owner's removal and plays its pre-destroy
// once. Spawners: a networked child carries the spawner's active time to every client, a summoned
// bot is its summoner's, and a portal forged in another's name makes nothing.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/bullets/TwoClientSupport.h"
#include "tests/support/ChildProcess.h"

namespace {

using testsupport::Bound;
using testsupport::Process;

TEST(TwoClientMines, TheOwnerDecidesAndEveryCopyFollows) {
    testsupport::PeerRoom room("mine-");
    ASSERT_TRUE(room.ok()) << room.listening;
    const std::string content = twoclient::ContentWithNetActor(room.Dir()).string();
    Process host = room.Spawn(VDR_DEFERRED_PEER_EXE, "host", content);
    std::string hostOut;
    ASSERT_FALSE(twoclient::Until(host, "joined", Bound(), hostOut).empty()) << hostOut;
    Process guest = room.Spawn(VDR_DEFERRED_PEER_EXE, "guest", content);
    std::string guestOut;
    EXPECT_EQ(guest.Wait(Bound(), &guestOut), 0) << guestOut;
    EXPECT_EQ(host.Wait(Bound(), &hostOut), 0) << hostOut;

    for (const char* line : {"host: the oldest went off, 4 armed",
                             "host: overlapped own mine went off, beside the guest's armed",
                             "host: own team and neutral on a mine: armed", "host: detected the enemy",
                             "host: late detonation ignored", "host: forged detonation dropped"})
        EXPECT_NE(hostOut.find(line), std::string::npos) << line << "\n" << hostOut;
    for (const char* line :
         {"guest: the oldest went off, 4 armed", "guest: overlapped mine went off, another owner's armed",
          "guest: enemy on the held mine: waits for its owner", "guest: the owner's detonation came",
          "guest: late detonation ignored", "guest: forged detonation dropped",
          "guest: past its life the copy waits", "guest: removed by its owner with 1 pre-destroy"})
        EXPECT_NE(guestOut.find(line), std::string::npos) << line << "\n" << guestOut;
    EXPECT_EQ(room.Stop(), 0);
}

TEST(TwoClientSpawners, ChildrenAndBotsAreTheOwnersOnEveryClient) {
    testsupport::PeerRoom room("spawn-");
    ASSERT_TRUE(room.ok()) << room.listening;
    const std::string content = twoclient::ContentWithNetActor(room.Dir()).string();
    Process summoner = room.Spawn(VDR_DEFERRED_PEER_EXE, "summoner", content);
    std::string summonerOut;
    ASSERT_FALSE(twoclient::Until(summoner, "joined", Bound(), summonerOut).empty()) << summonerOut;
    Process watcher = room.Spawn(VDR_DEFERRED_PEER_EXE, "watcher", content);
    std::string watcherOut;
    EXPECT_EQ(watcher.Wait(Bound(), &watcherOut), 0) << watcherOut;
    EXPECT_EQ(summoner.Wait(Bound(), &summonerOut), 0) << summonerOut;

    for (const char* line :
         {"summoner: child active time 3.00", "summoner: bot of player 1, team 0, role 3, AI (me 1)",
          "summoner: after the forged portal, 0 mines there"})
        EXPECT_NE(summonerOut.find(line), std::string::npos) << line << "\n" << summonerOut;
    for (const char* line :
         {"watcher: child active time 3.00", "watcher: bot of player 1, team 0, role 3, AI",
          "watcher: after the forged portal, 0 mines there"})
        EXPECT_NE(watcherOut.find(line), std::string::npos) << line << "\n" << watcherOut;
    EXPECT_EQ(room.Stop(), 0);
}

}  // namespace
