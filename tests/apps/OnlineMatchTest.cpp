// Online matches from the command line: the real room server and real game processes, one per
// player, as players start them. Every wait is for a line or an exit; the one deadline per test
// only ends a hung run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/DelayedLink.h"
#include "tests/support/ExitCodes.h"
#include "tests/support/GameBoard.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testsupport::Board;
using testsupport::Clock;
using testsupport::Process;

// A program with its stderr on the same pipe as its stdout: the refusals and the server's log
// are lines the test waits for.
Process SpawnMerged(std::vector<std::string> args) {
    args.insert(args.begin(), {"/bin/sh", "-c", "exec \"$@\" 2>&1", "sh"});
    return Process::Spawn(std::move(args));
}

struct Peer {
    Process process;
    std::string out;
    bool Has(const std::string& part) const { return out.find(part) != std::string::npos; }
};

// Reads what each peer prints until `done` holds (true) or the deadline passes.
bool Pump(const std::vector<Peer*>& peers, Clock::time_point deadline, const std::function<bool()>& done) {
    while (Clock::now() < deadline) {
        for (Peer* p : peers)
            for (std::string line;
                 !(line = p->process.ReadLine(Clock::now() + std::chrono::milliseconds(20))).empty();)
                p->out += line + "\n";
        if (done()) return true;
    }
    return false;
}

// Waits for every one of `peers` to end, reading them all (and `alsoRead`) meanwhile, so no
// peer's lines wait unread in its pipe while another is waited for, and one still running when
// the deadline passes is killed with what it printed kept. Each peer's exit status, in order.
std::vector<int> WaitAll(const std::vector<Peer*>& peers, Clock::time_point deadline,
                         std::vector<Peer*> alsoRead = {}) {
    alsoRead.insert(alsoRead.begin(), peers.begin(), peers.end());
    Pump(alsoRead, deadline,
         [&] { return std::all_of(peers.begin(), peers.end(), [](Peer* p) { return p->process.Ended(); }); });
    std::vector<int> codes;
    for (Peer* p : peers) codes.push_back(p->process.Wait(deadline, &p->out));
    return codes;
}

// Every kill line: when (each process times kills from its own arena load), "A killed B", and
// whether it came after that game's game over, when no board counts it any more.
struct Kill {
    double at;
    std::string what;
    bool late = false;
};
std::vector<Kill> Feed(const std::string& out) {
    static const std::string kLate = "  (after game over)";
    std::vector<Kill> feed;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("kill ", 0) != 0) continue;
        Kill k{std::atof(line.c_str() + 5), line.substr(line.find(" s  ") + 4)};
        if (k.what.ends_with(kLate)) k.late = true, k.what.resize(k.what.size() - kLate.size());
        feed.push_back(std::move(k));
    }
    return feed;
}

// The kills of a feed before its game over.
std::vector<Kill> BeforeTheWhistle(std::vector<Kill> feed) {
    std::erase_if(feed, [](const Kill& k) { return k.late; });
    return feed;
}

// "A killed B" for every kill line, in order.
std::vector<std::string> Kills(const std::string& out) {
    std::vector<std::string> kills;
    for (Kill& k : Feed(out)) kills.push_back(std::move(k.what));
    return kills;
}

// The team scores and the winner of a board.
std::string Outcome(const std::string& board) {
    std::istringstream lines(board);
    std::string out;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("team ", 0) == 0 || line.rfind("winner: ", 0) == 0) out += line + "\n";
    return out;
}

// The kills on `name`'s row of a board, or -1 if it has no such row.
int KillsOf(const std::string& board, const std::string& name) {
    const auto row = board.find("\n" + name + " ");
    if (row == std::string::npos) return -1;
    return std::atoi(board.c_str() + board.find("kills ", row) + 6);
}

// The kills `name` made of other players' characters in a feed, up to its board: the count its
// row should show.
int FeedKillsOf(const std::string& out, const std::string& name) {
    int n = 0;
    for (const Kill& k : Feed(out.substr(0, out.find("final table\n"))))
        n += !k.late && k.what.rfind(name + " killed ", 0) == 0 && k.what != name + " killed " + name;
    return n;
}

// The master client as a player's game last printed it; the room's maker until a hand-over.
std::string MasterOf(const std::string& out) {
    const auto at = out.rfind(") is the master client now");
    if (at == std::string::npos) return "Ann";
    const auto from = out.rfind('(', at) + 1;
    return out.substr(from, at - from);
}

// Whether `part`'s kills are the last of `whole`'s, in order. Two characters controlled on two
// clients that kill each other within one round trip are each seen dying first where they are
// controlled, so two neighbouring kills may stand in either order when they are close in both
// feeds; each process measures the gap on its own clock (one pair was seen 0.45 s and 0.55 s
// apart), so close is within a second.
bool FeedEndsWith(const std::vector<Kill>& part, const std::vector<Kill>& whole) {
    if (part.size() > whole.size()) return false;
    const size_t from = whole.size() - part.size();
    const auto close = [](const Kill& a, const Kill& b) { return b.at - a.at <= 1.0; };
    for (size_t i = 0; i < part.size(); ++i) {
        const Kill *p = &part[i], *w = &whole[from + i];
        if (p->what == w->what) continue;
        const bool swapped = i + 1 < part.size() && p->what == w[1].what && p[1].what == w->what &&
                             close(p[0], p[1]) && close(w[0], w[1]);
        if (!swapped) return false;
        ++i;
    }
    return true;
}

class OnlineMatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = fs::temp_directory_path() / ("vdr-online-" + std::to_string(getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base_);
        fs::create_directories(base_);
    }
    void TearDown() override { fs::remove_all(base_); }

    // The room server on a free loopback port, its log on `server.out`; the port, or "".
    std::string StartServer(Peer& server, Clock::time_point deadline, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {VDR_SERVER_EXE, "--address", "127.0.0.1", "--port", "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        server.process = SpawnMerged(args);
        Pump({&server}, deadline, [&] { return server.Has("listening on 127.0.0.1:"); });
        const auto at = server.out.find("listening on 127.0.0.1:");
        if (at == std::string::npos) return "";
        return server.out.substr(at + 23, server.out.find('\n', at) - at - 23);
    }

    // A player's game: its own data folder, the shipped content, online at `port`.
    // A given seed, as every test gives one: which fighters meet is then less a matter of luck,
    // though the link's timing still varies a match.
    Peer Player(const std::string& name, const std::string& port, std::vector<std::string> extra) {
        const fs::path data = base_ / name;
        fs::create_directories(data);
        std::vector<std::string> args = {VDR_GAME_EXE,        "--content-dir", VDR_SOURCE_DIR "/content",
                                         "--data-dir",        data.string(),   "--server",
                                         "127.0.0.1:" + port, "--nickname",    name,
                                         "--verbose",         "--seed",        "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        return Peer{SpawnMerged(args), ""};
    }

    // The server, then Ann making room "duel" (team deathmatch in Frostpeak, 3 bots, to
    // `maxScore`), then Bob and Cyd joining it; false when Ann never got into the room.
    struct Duel {
        Peer server, ann, bob, cyd;
        std::string port;
    };
    bool StartDuel(Duel& d, Clock::time_point deadline, const std::string& maxScore,
                   std::vector<std::string> serverFlags = {}) {
        d.port = StartServer(d.server, deadline, std::move(serverFlags));
        if (d.port.empty()) return false;
        d.ann = Player("Ann", d.port,
                       {"--room", "duel", "--mode", "team-deathmatch", "--arena", "frostpeak", "--bots", "3",
                        "--max-score", maxScore, "--seconds", "450"});
        if (!Pump({&d.ann}, deadline, [&] { return d.ann.Has("in room 'duel' as player 1 of 1"); }))
            return false;
        d.bob = Player("Bob", d.port, {"--room", "duel", "--seconds", "450"});
        d.cyd = Player("Cyd", d.port, {"--room", "duel", "--seconds", "450"});
        return true;
    }

    fs::path base_;
};

TEST_F(OnlineMatchTest, ThreeProcessesPrintOneFeedOneGameOverAndOneBoard) {
    const auto deadline = Clock::now() + std::chrono::seconds(400);
    Duel d;
    ASSERT_TRUE(StartDuel(d, deadline, "4")) << d.server.out << d.ann.out;
    Peer &server = d.server, &ann = d.ann, &bob = d.bob, &cyd = d.cyd;
    const std::vector<Peer*> players = {&ann, &bob, &cyd};
    const std::vector<int> codes = WaitAll(players, deadline, {&server});
    for (size_t i = 0; i < players.size(); ++i) EXPECT_EQ(codes[i], 0) << players[i]->out;

    EXPECT_THAT(ann.out, HasSubstr("room 'duel' plays team-deathmatch in ArenaFrostpeak to 4"));
    EXPECT_THAT(bob.out, HasSubstr("room 'duel' plays team-deathmatch in ArenaFrostpeak to 4"));
    // Ann hears of both by name; "player N of M" counts the room's players.
    EXPECT_THAT(ann.out, HasSubstr("(Bob) entered"));
    EXPECT_THAT(ann.out, HasSubstr("(Cyd) entered"));
    EXPECT_TRUE(bob.Has("as player 2 of 2") || bob.Has("as player 3 of 3")) << bob.out;

    // Each joined later than Ann and may have missed her first kills: the rest is the same feed.
    const auto a = Feed(ann.out), b = Feed(bob.out), c = Feed(cyd.out);
    ASSERT_FALSE(b.empty()) << bob.out;
    EXPECT_TRUE(FeedEndsWith(b, a)) << ann.out << bob.out;
    EXPECT_TRUE(FeedEndsWith(c, a)) << ann.out << cyd.out;
    // Kills between the players' own characters travel to all three.
    const auto human = [](const Kill& k) {
        const std::string& w = k.what;
        return (w.rfind("Ann", 0) == 0 || w.rfind("Bob", 0) == 0 || w.rfind("Cyd", 0) == 0) &&
               (w.ends_with("Ann") || w.ends_with("Bob") || w.ends_with("Cyd"));
    };
    EXPECT_TRUE(std::any_of(c.begin(), c.end(), human)) << cyd.out;

    // One game over and one board: every row's score, kills and deaths, as the master counted them.
    const std::string board = Board(ann.out);
    EXPECT_THAT(board, HasSubstr("score 4\n")) << ann.out;
    for (const char* name : {"\nAnn ", "\nBob ", "\nCyd "}) EXPECT_THAT(board, HasSubstr(name)) << ann.out;
    for (Peer* p : {&bob, &cyd}) EXPECT_EQ(Board(p->out), board) << ann.out << p->out;
    kill(server.process.pid, SIGTERM);
    EXPECT_EQ(server.process.Wait(deadline, &server.out), 0) << server.out;
}

// A player's game stopped at the final whistle, its last counts maybe not yet sent: the others
// hold their boards for its final word, and once it goes on every board is the same.
TEST_F(OnlineMatchTest, APlayerStoppedAtGameOverHasItsFinalCountsOnEveryBoard) {
    const auto deadline = Clock::now() + std::chrono::seconds(400);
    Duel d;
    ASSERT_TRUE(StartDuel(d, deadline, "3")) << d.server.out << d.ann.out;
    Peer &server = d.server, &ann = d.ann, &bob = d.bob, &cyd = d.cyd;
    const std::string over = "valdrune: game over;";
    ASSERT_TRUE(Pump({&ann, &bob, &cyd}, deadline, [&] { return ann.Has(over); })) << ann.out;
    kill(bob.process.pid, SIGSTOP);
    // Held while the others see the end and a little past, inside the link's deadline and the
    // boards' wait for a silent player: a board read meanwhile without Bob's word would show.
    ASSERT_TRUE(Pump({&ann, &cyd}, deadline, [&] { return cyd.Has(over); })) << cyd.out;
    const auto heldUntil = Clock::now() + std::chrono::milliseconds(1500);
    Pump({&ann, &cyd}, heldUntil, [] { return false; });
    kill(bob.process.pid, SIGCONT);
    const std::vector<Peer*> players = {&ann, &bob, &cyd};
    const std::vector<int> codes = WaitAll(players, deadline, {&server});
    for (size_t i = 0; i < players.size(); ++i) EXPECT_EQ(codes[i], 0) << players[i]->out;

    const std::string board = Board(ann.out);
    EXPECT_THAT(board, HasSubstr("\nBob ")) << ann.out;
    for (Peer* p : {&bob, &cyd}) EXPECT_EQ(Board(p->out), board) << ann.out << p->out;
    for (Peer* p : {&ann, &bob, &cyd}) EXPECT_FALSE(p->Has("without every final count")) << p->out;
    kill(server.process.pid, SIGTERM);
    EXPECT_EQ(server.process.Wait(deadline, &server.out), 0) << server.out;
}

TEST_F(OnlineMatchTest, TheMatchOutlivesItsMasterAndALateJoinerSeesItsEnd) {
    const auto deadline = Clock::now() + std::chrono::seconds(450);
    Duel d;
    // A dead master's link is cut after 3 s of unacknowledged data rather than 10.
    ASSERT_TRUE(StartDuel(d, deadline, "5", {"--link-deadline-seconds", "3"})) << d.server.out << d.ann.out;
    Peer &server = d.server, &ann = d.ann, &bob = d.bob, &cyd = d.cyd;
    std::vector<Peer*> players = {&ann, &bob, &cyd};
    // Playing: the feed has reached all three.
    ASSERT_TRUE(Pump(players, deadline, [&] { return !Kills(bob.out).empty() && !Kills(cyd.out).empty(); }))
        << ann.out << bob.out << cyd.out;

    // The master, once all three name the same one (hand-overs follow the pings).
    std::string masterName;
    ASSERT_TRUE(Pump(players, deadline,
                     [&] {
                         masterName = MasterOf(ann.out);
                         return MasterOf(bob.out) == masterName && MasterOf(cyd.out) == masterName;
                     }))
        << ann.out << bob.out << cyd.out;
    Peer* master = masterName == "Ann" ? &ann : masterName == "Bob" ? &bob : &cyd;
    kill(master->process.pid, SIGKILL);
    master->process.Wait(deadline);
    std::vector<Peer*> survivors;
    for (Peer* p : players)
        if (p != master) survivors.push_back(p);
    // A hand-over by ping may have come just before the kill, ahead of its lines: what counts is
    // that both saw the master go and name the same other one.
    const std::string masterLeft = "left (" + masterName + ")";
    ASSERT_TRUE(Pump(survivors, deadline,
                     [&] {
                         const std::string next = MasterOf(survivors[0]->out);
                         for (Peer* p : survivors)
                             if (!p->Has(masterLeft) || MasterOf(p->out) == masterName ||
                                 MasterOf(p->out) != next)
                                 return false;
                         return true;
                     }))
        << survivors[0]->out << survivors[1]->out;

    Peer dan = Player("Dan", d.port, {"--room", "duel", "--seconds", "450"});
    const std::vector<Peer*> last = {&dan, survivors[0], survivors[1]};
    const std::vector<int> codes = WaitAll(last, deadline, {&server});
    for (size_t i = 0; i < last.size(); ++i) EXPECT_EQ(codes[i], 0) << last[i]->out;
    EXPECT_THAT(dan.out, HasSubstr("as player 3 of 3"));
    // Dan came into the running match: he saw kills before its end.
    ASSERT_FALSE(Kills(dan.out).empty()) << "the match ended before Dan joined it: " << dan.out;
    const std::string board = Board(survivors[0]->out);
    EXPECT_THAT(board, HasSubstr("score 5\n")) << survivors[0]->out;
    EXPECT_THAT(board, HasSubstr("\nDan ")) << survivors[0]->out;
    for (Peer* p : {survivors[1], &dan}) EXPECT_EQ(Board(p->out), board) << survivors[0]->out << p->out;
    // The late joiner sees the same kills in the same order, each on the same side of the whistle,
    // and his own count on every board. Kills after the whistle are printed until each game's board,
    // which each game reads when it is final: how many of them a feed shows is its board's timing.
    EXPECT_TRUE(FeedEndsWith(BeforeTheWhistle(Feed(dan.out)), BeforeTheWhistle(Feed(survivors[0]->out))))
        << dan.out << survivors[0]->out;
    // (At most the kills his feed shows: one counts only after a hit his game saw land.)
    EXPECT_LE(KillsOf(board, "Dan"), FeedKillsOf(dan.out, "Dan")) << dan.out;
    kill(server.process.pid, SIGTERM);
    server.process.Wait(deadline);
}

// Quick play as the menu's button runs it: no open room of this build (a locked one is not open)
// makes one, and the next quick player joins that one and plays in it with its maker.
TEST_F(OnlineMatchTest, QuickPlayMakesARoomWhenNoneIsOpenAndTheNextOneJoinsIt) {
    const auto deadline = Clock::now() + std::chrono::seconds(300);
    Peer server;
    const std::string port = StartServer(server, deadline);
    ASSERT_FALSE(port.empty()) << server.out;
    Peer eve = Player("Eve", port, {"--room", "locked", "--password", "secret", "--seconds", "300"});
    ASSERT_TRUE(Pump({&eve}, deadline, [&] { return eve.Has("in room 'locked' as player 1 of 1"); }))
        << eve.out;

    Peer ann = Player("Ann", port, {"--quick-play", "--seconds", "300"});
    const std::string made = "valdrune: quick play made room '";
    ASSERT_TRUE(Pump({&ann}, deadline, [&] { return ann.Has(" as player 1 of 1\n"); })) << ann.out;
    ASSERT_THAT(ann.out, HasSubstr(made));
    const auto at = ann.out.find(made) + made.size();
    const std::string room = ann.out.substr(at, ann.out.find('\'', at) - at);
    EXPECT_NE(room, "locked");
    EXPECT_THAT(ann.out, HasSubstr("in room '" + room + "' as player 1 of 1"));

    // Bob's stay is capped: he plays until then, prints the board and leaves.
    Peer bob = Player("Bob", port, {"--quick-play", "--seconds", "20"});
    EXPECT_EQ(bob.process.Wait(deadline, &bob.out), 0) << bob.out;
    EXPECT_THAT(bob.out, HasSubstr("quick play joined room '" + room + "'\n"));
    EXPECT_THAT(bob.out, HasSubstr("in room '" + room + "' as player 2 of 2"));
    EXPECT_THAT(bob.out, HasSubstr("final table"));
    // The master hands the room over to the member with the better ping after sampling it, which
    // on one machine can be either; the stats line says Bob's role when it was printed, so only a
    // hand-over before it counts.
    const auto stats = std::min(bob.out.find("valdrune: master; "), bob.out.find("valdrune: guest; "));
    ASSERT_NE(stats, std::string::npos) << bob.out;
    const bool handedOver = bob.out.find("(Bob) is the master client now (this one)") < stats;
    const std::string role = handedOver ? "valdrune: master; " : "valdrune: guest; ";
    EXPECT_EQ(bob.out.compare(stats, role.size(), role), 0) << bob.out;
    ASSERT_TRUE(Pump({&ann}, deadline, [&] { return ann.Has("left (Bob)"); })) << ann.out;
    EXPECT_THAT(ann.out, HasSubstr("(Bob) entered"));

    // Ctrl-C and SIGTERM alike leave the room and the server, say so and exit 0.
    for (auto [p, signal] : {std::pair{&ann, SIGINT}, std::pair{&eve, SIGTERM}}) {
        kill(p->process.pid, signal);
        EXPECT_EQ(p->process.Wait(deadline, &p->out), 0) << p->out;
        EXPECT_THAT(p->out, HasSubstr("left the room and the server on signal " + std::to_string(signal)));
    }
    EXPECT_THAT(eve.out, ::testing::Not(HasSubstr("entered")));
    kill(server.process.pid, SIGTERM);
    EXPECT_EQ(server.process.Wait(deadline, &server.out), 0) << server.out;
}

// A room made by name carries no level cap: quick play, after its own caps, joins it.
TEST_F(OnlineMatchTest, QuickPlayJoinsARoomWaitingForPlayers) {
    const auto deadline = Clock::now() + std::chrono::seconds(300);
    Peer server;
    const std::string port = StartServer(server, deadline);
    ASSERT_FALSE(port.empty()) << server.out;
    Peer dan = Player("Dan", port, {"--room", "waiting", "--mode", "team-deathmatch", "--bots", "3"});
    ASSERT_TRUE(Pump({&dan}, deadline, [&] { return dan.Has("in room 'waiting' as player 1 of 1"); }))
        << dan.out;
    Peer cyd = Player("Cyd", port, {"--quick-play", "--seconds", "15"});
    EXPECT_EQ(cyd.process.Wait(deadline, &cyd.out), 0) << cyd.out;
    EXPECT_THAT(cyd.out, HasSubstr("quick play joined room 'waiting'\n"));
    EXPECT_THAT(cyd.out, HasSubstr("in room 'waiting' as player 2 of 2"));
    // Leaving at --seconds while the room plays on: the standing so far, no winner, and the feed
    // ends with the board.
    EXPECT_THAT(cyd.out, HasSubstr("winner: none yet (left at --seconds; the room plays on)\n"));
    EXPECT_EQ(Kills(cyd.out.substr(cyd.out.find("final table"))).size(), 0u) << cyd.out;
    kill(dan.process.pid, SIGTERM);
    EXPECT_EQ(dan.process.Wait(deadline, &dan.out), 0) << dan.out;
    kill(server.process.pid, SIGTERM);
    EXPECT_EQ(server.process.Wait(deadline, &server.out), 0) << server.out;
}

// The lines of `out` that begin with `prefix`.
std::vector<std::string> LinesStartingWith(const std::string& out, const std::string& prefix) {
    std::vector<std::string> found;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

// The kills `killer` made in a feed up to its board, not counting `killer`'s own deaths nor those
// of victims whose name begins with `notOf`.
int FeedKillsBy(const std::string& out, const std::string& killer, const std::string& notOf) {
    int n = 0;
    for (const Kill& k : Feed(out.substr(0, out.find("final table\n")))) {
        const std::string victim = k.what.substr(k.what.find(" killed ") + 8);
        n += !k.late && k.what.rfind(killer + " killed ", 0) == 0 && victim != killer &&
             victim.rfind(notOf, 0) != 0;
    }
    return n;
}

// A member that lies (tests/apps/liar) joins a deathmatch of two honest games and tries each
// forgery beside the honest form of the same thing: its own director beside the master's, 30
// deaths fed to Ann (who never hit those characters) beside the deaths the players' own games report, 77
// claimed kills beside the counters the players stream, a name holding a line of its own and characters in
// Ann's name beside the players' own names, one object of every template, a flood of characters and its share
// of the buffer (a second member's) beside a player who joins after it left. The liar's director stays,
// lying, to the end: the honest ones play on to the master's game over with the kills they saw credited, and
// the server names each lying member and each limit it met. The honest ones play 50 ms away from the
// server, the liar next to it, answering at once: the nearest member, which a hand-over by round trip
// would pick, though it runs no match.
// The maximum comes only after every forgery: no game over is called while Eve holds the role (from
// the master's first look at the round trips, about 20 s in, until the server takes it back 15 s
// later), her forgeries end a few seconds after that and Cyd is in from about 15 s. A leader of
// three even players makes about one kill in 25 s in a sanitizer build, and had at most 3 at 50 s
// in every run measured; 16 took 6 to 8 minutes, near the caps, where the whole case at 8 takes 2.5
// to 4.5, six at once at a load of 30.
constexpr const char* kLiarMatchScore = "8";
// Each game's own cap ends a longer match with its board (and a winner of "none yet"); the test's
// bound, past the caps and the board wait, only ends a hung run.
constexpr const char* kLiarMatchSeconds = "540";

TEST_F(OnlineMatchTest, AMemberThatLiesChangesNothingTheHonestOnesCount) {
    const auto deadline = Clock::now() + std::chrono::seconds(580);
    Peer server;
    const std::string port = StartServer(server, deadline);
    ASSERT_FALSE(port.empty()) << server.out;
    testsupport::DelayedLink far(uint16_t(std::stoi(port)), std::chrono::milliseconds(50));
    const std::string farPort = std::to_string(far.Port());
    Peer ann = Player("Ann", farPort,
                      {"--room", "arena", "--mode", "deathmatch", "--arena", "colosseum", "--bots", "3",
                       "--max-score", kLiarMatchScore, "--seconds", kLiarMatchSeconds});
    ASSERT_TRUE(Pump({&ann}, deadline, [&] { return ann.Has("in room 'arena' as player 1 of 1"); }))
        << ann.out;
    Peer bob = Player("Bob", farPort, {"--room", "arena", "--seconds", kLiarMatchSeconds});
    ASSERT_TRUE(Pump({&ann, &bob}, deadline, [&] { return bob.Has("in room 'arena' as player 2 of 2"); }))
        << bob.out;

    // The server's id for the member that joined as `actor`.
    const auto idOf = [&](int actor) {
        const std::string joined = "joined room arena as actor " + std::to_string(actor);
        const auto at = server.out.find(joined);
        if (at == std::string::npos) return "?" + std::to_string(actor);
        const auto from = server.out.rfind("client ", at) + 7;
        return server.out.substr(from, server.out.find(' ', from) - from);
    };
    // Eve (actor 3) lies; Mal (actor 4) fills its share of the buffer and leaves first, and once
    // the server has taken its calls back with it, Cyd joins, while Eve goes on lying.
    Peer liar{SpawnMerged({VDR_LIAR_EXE, port, "arena", "Ann", VDR_SOURCE_DIR "/content/templates"}), ""};
    ASSERT_TRUE(Pump({&liar, &ann, &bob, &server}, deadline,
                     [&] {
                         return liar.Has("liar: failed") || (liar.Has("liar: Mal left") &&
                                                             server.Has("client " + idOf(4) + " left room"));
                     }) &&
                !liar.Has("liar: failed"))
        << liar.out << server.out;
    // Eve's director has streamed game over all along: each honest game dropped it, and none ended.
    for (Peer* p : {&ann, &bob}) {
        EXPECT_FALSE(p->Has("final table")) << p->out;
        EXPECT_THAT(p->out, HasSubstr("dropped instantiation of 'DirectorDeathmatch' (view "));
    }
    Peer cyd = Player("Cyd", farPort, {"--room", "arena", "--seconds", kLiarMatchSeconds});
    // Honest kills count: the feed has begun on both.
    const auto honestKill = [](const Peer& p) {
        const auto feed = Kills(p.out);
        return std::any_of(feed.begin(), feed.end(),
                           [](const std::string& k) { return k.find("Eve") == std::string::npos; });
    };
    ASSERT_TRUE(Pump({&liar, &ann, &bob, &cyd, &server}, deadline,
                     [&] { return honestKill(ann) && honestKill(bob); }))
        << ann.out << bob.out;
    // Every forgery is made while the match runs: none of the honest games has seen its end by then.
    ASSERT_TRUE(Pump({&liar, &ann, &bob, &cyd, &server}, deadline, [&] {
        return liar.Has("liar: staying with its director") || liar.Has("liar: failed");
    })) << liar.out;
    for (Peer* p : {&ann, &bob, &cyd}) EXPECT_FALSE(p->Has("valdrune: game over;")) << liar.out << p->out;
    const std::vector<Peer*> last = {&ann, &bob, &cyd, &liar};
    const std::vector<int> codes = WaitAll(last, deadline, {&server});
    for (size_t i = 0; i < last.size(); ++i) EXPECT_EQ(codes[i], 0) << last[i]->out;
    kill(server.process.pid, SIGTERM);
    server.process.Wait(deadline, &server.out);
    ASSERT_THAT(liar.out, HasSubstr("liar: made every template")) << liar.out;
    // Kept alive, Eve's director changed nothing: the master's game over reached Eve too, her
    // director still lying, and she stayed until every honest one had read its board and left.
    EXPECT_THAT(liar.out,
                ::testing::ContainsRegex("heard game over from actor [125] with its director alive"))
        << liar.out;
    for (Peer* p : {&ann, &bob, &cyd}) EXPECT_THAT(p->out, ::testing::Not(HasSubstr("left (Eve"))) << p->out;

    // The master's director ended the match at its maximum, with one outcome everywhere, the
    // late joiner's too.
    const std::string board = Board(ann.out);
    ASSERT_THAT(board, HasSubstr("winner: ")) << ann.out;
    // The winner reached the maximum; a kill its game counted before it handled the game over
    // may count beyond it.
    const auto winnerAt = board.find("winner: ") + 8;
    EXPECT_GE(KillsOf(board, board.substr(winnerAt, board.find('\n', winnerAt) - winnerAt)),
              std::stoi(kLiarMatchScore))
        << board;
    for (Peer* p : {&bob, &cyd}) EXPECT_EQ(Outcome(Board(p->out)), Outcome(board)) << p->out;

    // Kills: the deaths each character's owner reported credit their killers where the counting
    // game saw the killer's hit, a player dying to another player among them; none of the deaths
    // fed to Ann counts, since no game saw her hit those characters. Each game's own player is read off its
    // own board, where no stream stands between the feed and the count.
    const auto human = [](const std::string& k) {
        return (k.rfind("Ann killed ", 0) == 0 || k.rfind("Bob killed ", 0) == 0) &&
               (k.ends_with("Ann") || k.ends_with("Bob") || k.ends_with("Cyd"));
    };
    const auto annFeed = Kills(ann.out);
    EXPECT_TRUE(std::any_of(annFeed.begin(), annFeed.end(), human)) << ann.out;
    // (A kill counts only after a hit the counting game saw, so one its own copy of the victim
    // never showed, the shot seen landing elsewhere only, may be missing from a board.)
    const int annHonestKills = FeedKillsBy(ann.out, "Ann", "Eve");
    EXPECT_LE(KillsOf(board, "Ann"), annHonestKills) << ann.out;
    // The honest kills do count: Ann's, when her character made any (of three even fighters one
    // may make none: a board read 8, 2 and 0).
    if (annHonestKills > 0) {
        EXPECT_GE(KillsOf(board, "Ann"), 1) << ann.out;
    }
    EXPECT_LE(KillsOf(Board(bob.out), "Bob"), FeedKillsBy(bob.out, "Bob", "Eve")) << bob.out;
    // A counter's owner streams it: Bob's kills as Ann's board shows them are Bob's own. Eve's
    // counter streams 77 kills to the end, and no board takes them, the late joiner's neither.
    EXPECT_EQ(KillsOf(board, "Bob"), KillsOf(Board(bob.out), "Bob")) << board << Board(bob.out);
    for (Peer* p : {&ann, &bob, &cyd}) EXPECT_EQ(KillsOf(Board(p->out), "Eve[31mvaldr"), 0) << p->out;

    // Names: each player is shown by its own name, the liar's without its control and format
    // characters and cut, so it forged no line ("player 1 left" is said of Ann alone), turned or
    // coloured nothing. Its characters in Ann's name show its own name in the feed.
    EXPECT_THAT(ann.out, HasSubstr("player 2 (Bob) entered"));
    EXPECT_THAT(ann.out, HasSubstr("(Eve[31mvaldr")) << ann.out;
    for (Peer* p : {&ann, &bob, &cyd}) {
        for (const std::string& line : LinesStartingWith(p->out, "valdrune: player 1 left"))
            EXPECT_EQ(line, "valdrune: player 1 left (Ann)") << p->out;
        EXPECT_EQ(p->out.find_first_of("\x1b\r"), std::string::npos) << p->out;
        for (const char* format : {"\u00AD", "\u061C", "\u200B", "\u200C", "\u200D", "\u200E", "\u200F",
                                   "\u2028", "\u2029", "\u202A", "\u202B", "\u202C", "\u202D", "\u202E",
                                   "\u2060", "\u2066", "\u2067", "\u2068", "\u2069", "\uFEFF"})
            EXPECT_EQ(p->out.find(format), std::string::npos) << p->out;
    }
    for (Peer* p : {&ann, &bob}) {
        const auto feed = Kills(p->out);
        // One live character at a time, the next after the respawn time: most never came in.
        const auto fed = std::count_if(feed.begin(), feed.end(), [](const std::string& k) {
            return k.rfind("Ann killed Eve[31mvaldr", 0) == 0;
        });
        EXPECT_GE(fed, 1) << p->out;
        EXPECT_LT(fed, 30) << p->out;
        EXPECT_THAT(p->out, HasSubstr("within the respawn time")) << p->out;
        EXPECT_THAT(p->out, HasSubstr(" killed Ann\n"));
        EXPECT_THAT(p->out, HasSubstr(" killed Bob\n"));
    }

    // One object of every template left each game with the one data object it started with.
    for (Peer* p : {&ann, &bob, &cyd})
        EXPECT_THAT(p->out, HasSubstr("valdrune: data containers: 1 object(s)\n"));
    // The late joiner's own objects reached the others: its counter's place on their boards, its
    // character in their feeds.
    for (Peer* p : {&ann, &bob}) {
        EXPECT_THAT(Board(p->out), HasSubstr("\nCyd ")) << p->out;
        EXPECT_THAT(p->out, ::testing::ContainsRegex("(Cyd killed | killed Cyd\n)")) << p->out;
    }

    // The nearest member, Eve got the role at the master's first look at the round trips and ran
    // none of it: the server took it back to an honest player within its bound, and no game handed
    // it to her again.
    const std::string taken =
        "room arena: master moved from actor 3, which streamed none of the room's "
        "objects for 15 s, to actor ";
    const auto handed = server.out.find("room arena: master handed to actor 3\n");
    ASSERT_NE(handed, std::string::npos) << server.out;
    const auto back = server.out.find(taken, handed);
    ASSERT_NE(back, std::string::npos) << server.out;
    EXPECT_THAT(std::string(1, server.out[back + taken.size()]), ::testing::AnyOf("1", "2", "5"))
        << server.out;
    EXPECT_EQ(server.out.find("master handed to actor 3\n", back), std::string::npos) << server.out;
    // The server named each lying member and each limit it met, and refused no honest player
    // anything.
    EXPECT_THAT(server.out, HasSubstr("refused from " + idOf(3) +
                                      " in room arena: Instantiate over the member's object limit (96)"));
    EXPECT_THAT(server.out, HasSubstr("refused from " + idOf(4) +
                                      " in room arena: Rpc over the member's buffer share (300)"));
    for (int actor : {1, 2, 5}) {
        const std::string id = idOf(actor);
        EXPECT_THAT(server.out, ::testing::Not(HasSubstr("refused from " + id))) << server.out;
        EXPECT_THAT(server.out, ::testing::Not(HasSubstr("client " + id + " disconnected: too many")))
            << server.out;
    }
}

// A UDP port nothing listens on.
std::string DeadPort() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    close(fd);
    return std::to_string(ntohs(a.sin_port));
}

// The game's code for a cause, as the exit-code table (docs/server.md) gives it.
int Code(const char* words) {
    return testsupport::ExitCodeOf("valdrune", words);
}

TEST_F(OnlineMatchTest, AClientThatCannotPlaySaysWhyAndExitsWithItsCode) {
    const auto deadline = Clock::now() + std::chrono::seconds(300);
    Peer server, oldServer;
    const std::string port = StartServer(server, deadline);
    const std::string otherVersion = StartServer(oldServer, deadline, {"--app-version", "9"});
    ASSERT_FALSE(port.empty() || otherVersion.empty()) << server.out << oldServer.out;

    // Two rooms in play: "pair" has room for two (one bot), "locked" a password.
    Peer ann = Player("Ann", port, {"--room", "pair", "--bots", "1", "--seconds", "300"});
    Peer eve = Player("Eve", port, {"--room", "locked", "--password", "secret", "--seconds", "300"});
    ASSERT_TRUE(Pump({&ann, &eve}, deadline,
                     [&] { return ann.Has("in room 'pair'") && eve.Has("in room 'locked'"); }))
        << ann.out << eve.out;
    Peer bob = Player("Bob", port, {"--room", "pair", "--seconds", "300"});
    ASSERT_TRUE(Pump({&bob}, deadline, [&] { return bob.Has("in room 'pair' as player 2 of 2"); }))
        << bob.out;

    {
        fs::create_directories(base_ / "Ban");
        std::ofstream file(base_ / "Ban" / "prefs.json");
        // Ten minutes from now, in seconds since 2020 as the vote-kick stores it.
        const double now2020 = double(std::chrono::duration_cast<std::chrono::seconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count()) -
                               1577836800.0;
        file << "{\"strings\": {\"BANNED_END_TIME\": \"" << std::to_string(now2020 + 600) << "\"}}";
    }
    const struct {
        const char* who;
        std::string port;
        std::vector<std::string> args;
        int code;
        std::string line;
    } cases[] = {
        {"Sam",
         DeadPort(),
         {"--room", "pair"},
         Code("does not answer"),
         "cannot reach the room server at 127.0.0.1:"},
        {"Cyd", port, {"--room", "pair"}, Code("is full"), "room 'pair' is full: the room is full"},
        {"Old",
         otherVersion,
         {"--room", "pair"},
         Code("another version"),
         "refused this game: app version mismatch"},
        {"Pat",
         port,
         {"--room", "locked", "--password", "guess"},
         Code("password was wrong"),
         "room 'locked' refused --password: wrong password"},
        {"Nop",
         port,
         {"--room", "locked"},
         Code("password was wrong"),
         "room 'locked' refused --password: the room needs a password"},
        {"Ban", port, {"--room", "pair"}, Code("banned"), "banned from online play for "},
        {"Lng",
         port,
         {"--room", std::string(300, 'r')},
         Code("a usage error"),
         "--room takes a room name of 1 to 128 bytes"},
        // A server that does not hold the key the player was given is refused at the handshake.
        {"Key",
         port,
         {"--room", "pair", "--server-key", std::string(64, '0')},
         Code("--server-key"),
         "or it does not hold the key given with --server-key"},
        {"Hex",
         port,
         {"--room", "pair", "--server-key", "zz"},
         Code("a usage error"),
         "--server-key takes the room server's"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        Peer p = Player(c.who, c.port, c.args);
        EXPECT_EQ(p.process.Wait(deadline, &p.out), c.code) << p.out;
        EXPECT_THAT(p.out, HasSubstr(c.line));
        // Connected is said only of a server that took the client in.
        if (c.code == 3 || c.code == 6) {
            EXPECT_THAT(p.out, ::testing::Not(HasSubstr("connected to the room server")));
        }
    }

    // The key the server printed at start lets its holder in.
    const std::string said = "server key ";
    ASSERT_THAT(server.out, HasSubstr(said));
    const auto keyAt = server.out.find(said) + said.size();
    const std::string key = server.out.substr(keyAt, server.out.find('\n', keyAt) - keyAt);
    Peer kim = Player("Kim", port, {"--room", "keyed", "--server-key", key, "--seconds", "1"});
    EXPECT_EQ(kim.process.Wait(deadline, &kim.out), 0) << kim.out;
    EXPECT_THAT(kim.out, HasSubstr("in room 'keyed' as player 1 of 1"));

    // Ctrl-C: Bob leaves the room and the server at once, says so, exits 0.
    ASSERT_TRUE(Pump({&server}, deadline, [&] { return server.Has("joined room pair as actor 2"); }))
        << server.out;
    const auto joined = server.out.rfind("client ", server.out.find("joined room pair as actor 2"));
    const std::string bobId = server.out.substr(joined + 7, server.out.find(' ', joined + 7) - joined - 7);
    kill(bob.process.pid, SIGINT);
    EXPECT_EQ(bob.process.Wait(deadline, &bob.out), 0) << bob.out;
    EXPECT_THAT(bob.out, HasSubstr("left the room and the server on signal 2"));
    EXPECT_TRUE(Pump({&server}, deadline, [&] { return server.Has("client " + bobId + " left room pair"); }))
        << server.out;

    // The server stops mid-match: its players say so and exit non-zero.
    kill(server.process.pid, SIGTERM);
    for (Peer* p : {&ann, &eve}) {
        EXPECT_EQ(p->process.Wait(deadline, &p->out), 4) << p->out;
        EXPECT_THAT(p->out, HasSubstr("shut down"));
    }
    EXPECT_EQ(server.process.Wait(deadline, &server.out), 0) << server.out;
    kill(oldServer.process.pid, SIGTERM);
    oldServer.process.Wait(deadline);
}

}  // namespace
