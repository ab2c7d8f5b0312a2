// The vote to kick through the room server, four game processes in the shipped Colosseum's match
// and a forging client, on one clock the processes share with the server (moved only by the
// master's frames, then by the new master's and the returning target's): too few players, the
// client's own 10 s, three players kicked by one more yes, a vote nobody answers, the 20 s after a
// vote's start and the requester's 30 s, forged calls that change nothing, four players kicked
// by two more yes with the master gone 5 s in, the room server's ban of the kicked user id, and
// the target's return: the stored token, the hidden room, quick play's own room, the minute off
// line, the pruned ban and the room letting it in. And a hand-over mid-vote: the answers given go
// with the vote to the new master, and a voter back under its user id is the voter it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/engine/system/FileClock.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::Bound;
using testsupport::Fields;
using testsupport::Process;
using testsupport::ReadUntil;

struct Folder {
    testsupport::TempDir temp{"vdr-votekick"};
    std::string path = temp.path().string();
    std::string Sub(const std::string& name) const {
        std::filesystem::create_directories(path + "/" + name);
        return path + "/" + name;
    }
};

// The room server on a clock file in a temporary folder, and the game clients' processes.
struct ServedRoom {
    Folder dir;
    std::string clock = dir.path + "/clock";
    Process server;
    std::string port;
    std::string room = "vk-" + std::to_string(getpid());

    // Empty when the server did not start, else what it said.
    std::string Start() {
        if (dir.path.empty() || !engine::FileClock::Create(clock, 1000)) return "no folder";
        server =
            Process::Spawn({VDR_SERVER_EXE, "--address", "127.0.0.1", "--port", "0", "--data-dir",
                            dir.Sub("server"), "--clock-file", clock, "--max-messages-per-second", "100000"});
        const std::string listening = server.ReadLine(Bound());
        const std::string prefix = "listening on 127.0.0.1:";
        if (listening.rfind(prefix, 0) != 0) return listening.empty() ? "no server" : listening;
        port = listening.substr(prefix.size());
        return "";
    }
    Process Spawn(const std::string& role, const std::string& data) {
        return Process::Spawn({VDR_VOTEKICK_PEER_EXE, role, port, room, data, clock});
    }
    Process Spawn(const std::string& role) { return Spawn(role, dir.Sub(role)); }
};

TEST(VoteKickRoomTest, AVoteCountedByTheMasterKicksThroughTheServersBanAndTheTargetComesBackAfterIt) {
    ServedRoom served;
    ASSERT_EQ(served.Start(), "");
    Folder& dir = served.dir;
    Process& server = served.server;
    const std::string& room = served.room;
    auto spawn = [&](const std::string& role, const std::string& data) { return served.Spawn(role, data); };

    Process host = spawn("host", dir.Sub("host"));
    std::string hostOut = ReadUntil(host, Bound(), "ready id");
    Process requester = spawn("requester", dir.Sub("requester"));
    std::string reqOut = ReadUntil(requester, Bound(), "alone");
    Process forger = spawn("forger", dir.Sub("forger"));
    std::string forgerOut = ReadUntil(forger, Bound(), "forger rejoined");
    hostOut += ReadUntil(host, Bound(), "advanced 30");
    const std::string targetDir = dir.Sub("target");
    Process target = spawn("target", targetDir);
    Process voter = spawn("voter", dir.Sub("voter"));
    std::string targetOut = ReadUntil(target, Bound(), "forged reason");
    targetOut += ReadUntil(target, Bound(), "kicked reason");
    targetOut += ReadUntil(target, Bound(), "menu online-ban");
    EXPECT_EQ(target.Wait(Bound(), &targetOut), 0) << targetOut;

    // The target again, from its data folder.
    Process again = spawn("restarted", targetDir);
    std::string againOut = ReadUntil(again, Bound(), "lobby listed");
    againOut += ReadUntil(again, Bound(), "let in");
    EXPECT_EQ(again.Wait(Bound(), &againOut), 0) << againOut;
    std::string voterOut;
    EXPECT_EQ(host.Wait(Bound(), &hostOut), 0) << hostOut;
    EXPECT_EQ(requester.Wait(Bound(), &reqOut), 0) << reqOut;
    EXPECT_EQ(voter.Wait(Bound(), &voterOut), 0) << voterOut;
    EXPECT_EQ(forger.Wait(Bound(), &forgerOut), 0) << forgerOut;
    kill(server.pid, SIGTERM);
    EXPECT_EQ(server.Wait(Bound()), 0);

    // Two players: refused; 9.9 s after its own request the client sends nothing.
    auto alone = Fields(reqOut, "alone");
    EXPECT_EQ(alone["kind22"], "1") << reqOut;
    EXPECT_EQ(alone["throttled-kind21"], "1");
    auto h = Fields(hostOut, "host");
    EXPECT_EQ(h["alone-requests"], "1") << hostOut;
    // Three players: one more yes kicks the forger, whose next client is another user.
    EXPECT_EQ(Fields(hostOut, "first")["yes"], "2");
    EXPECT_EQ(Fields(hostOut, "first")["players"], "3");
    EXPECT_EQ(Fields(forgerOut, "forger")["kicked-cause"], "5") << forgerOut;  // closed by the master
    EXPECT_EQ(Fields(forgerOut, "forger")["new-id"], "1");

    // Vote A: nobody answers, nobody is kicked; the requester and target get no panel, the
    // requester the progress; the panel shows the long name literally, cut; forgeries change nothing.
    EXPECT_EQ(h["a-start"].substr(0, 5), "30.00");
    EXPECT_EQ(h["a-yes"], "1");
    auto a = Fields(reqOut, "a");
    EXPECT_EQ(a["panel"], "0") << reqOut;
    EXPECT_EQ(a["progress"], "1");
    EXPECT_EQ(a["stays"], "1");
    auto va = Fields(voterOut, "a");
    EXPECT_EQ(va["question"], "1") << voterOut;
    EXPECT_EQ(va["plain"], "1");
    EXPECT_EQ(va["count"], "(1)");
    EXPECT_EQ(va["after-forged"], "(1)");
    EXPECT_NE(va["logged"], "0");
    auto forged = Fields(targetOut, "forged");
    EXPECT_EQ(forged["reason"], "0") << targetOut;
    EXPECT_EQ(forged["bans"], "0");
    EXPECT_EQ(forged["in-room"], "1");
    EXPECT_NE(forged["logged"], "0");
    auto f = Fields(forgerOut, "forger");
    EXPECT_EQ(f["api-close-refused"], "1");
    EXPECT_EQ(f["raw-close-rejected"], "1");
    EXPECT_EQ(h["other-requester"], "1");

    // 15 s after A's start: refused; 20 s: the requester's own 30 s refuse it, the voter is taken.
    EXPECT_EQ(h["busy"], "1");
    EXPECT_EQ(h["cooldown"], "1");
    EXPECT_EQ(h["b-start"].substr(0, 5), "20.00");
    // Vote B: four players, two more yes; a second answer and the target's are dropped.
    EXPECT_EQ(h["b-yes"], "3");
    EXPECT_EQ(h["b-no"], "0");
    EXPECT_EQ(h["second"], "1");
    EXPECT_EQ(h["target-answer"], "1");
    EXPECT_EQ(h["left-at"].substr(0, 4), "5.00");
    // The master gone 5 s in, the requester finishes at 10 s with the counts it had.
    auto master = Fields(reqOut, "master");
    EXPECT_EQ(master["took"], "1") << reqOut;
    EXPECT_EQ(master["finished"].substr(0, 5), "10.00");
    EXPECT_EQ(master["yes"], "3");
    EXPECT_EQ(master["of"], "4");
    auto vb = Fields(voterOut, "b");
    EXPECT_EQ(vb["panel"], "0") << "the requester of B sees no panel";
    EXPECT_EQ(vb["kicked"], "1");
    EXPECT_EQ(vb["result-at"].substr(0, 5), "10.00");
    EXPECT_EQ(vb["last-counts"], "3/4");

    // The target: reason 3 and the room's ban stored, no panel ever; a minute off line.
    auto kicked = Fields(targetOut, "kicked");
    EXPECT_EQ(kicked["reason"], "3") << targetOut;
    EXPECT_EQ(kicked["banned"], "1");
    EXPECT_EQ(kicked["panel"], "0");
    EXPECT_EQ(kicked["stored"], "{\"brl\":[{\"rid\":\"" + room + "\",\"bt\":1360.0}]}");
    EXPECT_EQ(Fields(targetOut, "menu")["online-ban"].substr(0, 5), "60.00");

    // Its return: the same user id from the kept token; banned until 300 s, then let in.
    const std::string id = Fields(targetOut, "ready")["id"];
    auto back = Fields(againOut, "restarted");
    EXPECT_EQ(back["banned"], "1") << againOut;
    EXPECT_EQ(back["ends-in"].substr(0, 6), "300.00");
    EXPECT_EQ(Fields(againOut, "menu")["levels"], "111");
    EXPECT_EQ(Fields(againOut, "menu")["current"], "1");
    EXPECT_EQ(Fields(againOut, "online")["barred"], "1");
    EXPECT_EQ(Fields(againOut, "online")["left"].substr(0, 5), "60.00");
    EXPECT_EQ(Fields(againOut, "reconnected")["id"], id);
    auto lobby = Fields(againOut, "lobby");
    EXPECT_EQ(lobby["listed"], "1");
    EXPECT_EQ(lobby["hidden"], "1");
    EXPECT_EQ(lobby["by-name"], "32701");
    EXPECT_EQ(lobby["banned-said"], "1");
    EXPECT_EQ(lobby["at-random"], "32760");
    EXPECT_EQ(Fields(againOut, "quick-play")["made"], "1");
    EXPECT_EQ(Fields(againOut, "pruned")["gone"], "1");
    EXPECT_EQ(Fields(againOut, "pruned")["stored"], "{\"brl\":[]}");
    EXPECT_EQ(Fields(againOut, "let")["in"], "1");
    EXPECT_EQ(Fields(againOut, "let")["same-id"], id);
}

// The master leaves 5 s into a vote (2 of 4 yes) and comes back under its user id; it and the
// voter who said no answer yes again to the new master. Each voter counts once: the target stays.
TEST(VoteKickRoomTest, ANewMasterFinishesTheVoteWithTheAnswersGivenAndCountsNoVoterTwice) {
    ServedRoom served;
    ASSERT_EQ(served.Start(), "");
    Process master = served.Spawn("hmaster");
    std::string masterOut = ReadUntil(master, Bound(), "ready id");
    // One after another: the requester, second in the room, is the master's successor.
    Process requester = served.Spawn("hrequester");
    std::string reqOut = ReadUntil(requester, Bound(), "joined as");
    Process target = served.Spawn("htarget");
    std::string targetOut = ReadUntil(target, Bound(), "joined as");
    Process voter = served.Spawn("hvoter");
    std::string voterOut;
    EXPECT_EQ(requester.Wait(Bound(), &reqOut), 0) << reqOut;
    EXPECT_EQ(master.Wait(Bound(), &masterOut), 0) << masterOut;
    EXPECT_EQ(target.Wait(Bound(), &targetOut), 0) << targetOut;
    EXPECT_EQ(voter.Wait(Bound(), &voterOut), 0) << voterOut;
    kill(served.server.pid, SIGTERM);
    EXPECT_EQ(served.server.Wait(Bound()), 0);

    auto r = Fields(reqOut, "hrequester");
    EXPECT_EQ(r["took"], "1") << reqOut;
    EXPECT_EQ(r["at-takeover"], "2/1");
    EXPECT_EQ(r["yes"], "2");
    EXPECT_EQ(r["no"], "1");
    EXPECT_EQ(r["of"], "4");
    EXPECT_EQ(r["second"], "2") << "the voter's and the returning master's";
    EXPECT_EQ(r["finished"].substr(0, 5), "10.00");
    EXPECT_EQ(r["result-stays"], "1");
    auto back = Fields(masterOut, "hmaster");
    EXPECT_EQ(back["same-id"], "1") << masterOut;
    EXPECT_EQ(back["master"], "0");
    EXPECT_EQ(back["stays"], "1");
    auto t = Fields(targetOut, "htarget");
    EXPECT_EQ(t["reason"], "0") << targetOut;
    EXPECT_EQ(t["banned"], "0");
    EXPECT_EQ(t["in-room"], "1");
    EXPECT_EQ(Fields(voterOut, "hvoter")["stays"], "1") << voterOut;
}

}  // namespace
