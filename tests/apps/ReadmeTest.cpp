// The README as a newcomer reads it: short, and every command line of the game and the room server
// in it runs as written (with a short --max-score or --seconds added where a test needs an end, and
// the server on a free port) and prints what the README says it prints.
#include <signal.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/RunGame.h"

namespace {

using ::testing::HasSubstr;
using testsupport::Bound;
using testsupport::Process;

constexpr const char* kGame = "build/release/apps/valdrune/valdrune";
constexpr const char* kServer = "build/release/apps/valdrune-server/valdrune-server";

std::vector<std::string> ReadmeLines() {
    std::ifstream in(VDR_SOURCE_DIR "/README.md");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The command lines of the README's shell blocks that run `program`, as their words.
std::vector<std::vector<std::string>> Commands(const std::string& program) {
    std::vector<std::vector<std::string>> found;
    bool inShell = false;
    for (const std::string& line : ReadmeLines()) {
        if (line.rfind("```", 0) == 0) {
            inShell = line == "```sh";
            continue;
        }
        if (!inShell || line.rfind(program + " ", 0) != 0 && line != program) continue;
        std::istringstream words(line.substr(program.size()));
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        found.push_back(args);
    }
    return found;
}

std::string Joined(const std::vector<std::string>& args) {
    std::string out;
    for (const auto& a : args) out += " " + a;
    return out;
}

bool Has(const std::vector<std::string>& args, const std::string& flag) {
    return std::find(args.begin(), args.end(), flag) != args.end();
}

TEST(Readme, IsShortAndItsLinesFitAScreen) {
    const auto lines = ReadmeLines();
    EXPECT_LE(lines.size(), 200u);
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_LE(lines[i].size(), 200u) << "line " << i + 1;
}

// Every offline match it shows: the seed first, the feed, the board and the winner.
TEST(Readme, ItsBotMatchesPlayAsItSays) {
    const auto matches = Commands(kGame);
    int offline = 0;
    for (const auto& args : matches) {
        if (Has(args, "--server")) continue;
        ++offline;
        SCOPED_TRACE(Joined(args));
        const auto r = testsupport::RunGame(Joined(args) + " --seconds 40");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out.rfind("seed ", 0), 0u) << r.out;
        EXPECT_THAT(r.out, HasSubstr(" killed "));
        EXPECT_THAT(r.out, HasSubstr("final table\n"));
        EXPECT_THAT(r.out, HasSubstr("winner: "));
    }
    EXPECT_GE(offline, 1);
}

// Its three commands of an online match: the server, a player who makes room "duel" and one whose
// quick play joins it; both print a board and the same winner.
TEST(Readme, ItsOnlineMatchPlaysAsItSays) {
    const auto servers = Commands(kServer);
    ASSERT_EQ(servers.size(), 1u);
    Process server;
    std::vector<std::string> serverArgs = {VDR_SERVER_EXE};
    serverArgs.insert(serverArgs.end(), servers[0].begin(), servers[0].end());
    serverArgs.insert(serverArgs.end(), {"--port", "0"});  // a free one, not 5055
    server = Process::Spawn(serverArgs);
    const std::string listening = server.ReadLine(Bound());
    ASSERT_EQ(listening.rfind("listening on 127.0.0.1:", 0), 0u) << listening;
    const std::string port = listening.substr(listening.rfind(':') + 1);

    std::vector<Process> players;
    std::vector<std::string> outs;
    int dirs = 0;
    for (auto args : Commands(kGame)) {
        if (!Has(args, "--server")) continue;
        for (auto& a : args)
            if (a == "127.0.0.1:5055") a = "127.0.0.1:" + port;
        if (Has(args, "--room")) args.insert(args.end(), {"--max-score", "2"});
        // Each player's own data folder, in place of the one the README names.
        const std::string data =
            ::testing::TempDir() + "vdr-readme-" + std::to_string(getpid()) + "-" + std::to_string(dirs++);
        if (const auto at = std::find(args.begin(), args.end(), "--data-dir");
            at != args.end() && at + 1 != args.end())
            args.erase(at, at + 2);
        args.insert(args.end(),
                    {"--seconds", "240", "--content-dir", VDR_SOURCE_DIR "/content", "--data-dir", data});
        args.insert(args.begin(), VDR_GAME_EXE);
        players.push_back(Process::Spawn(args));
        outs.emplace_back();
        // The room is there before the next player looks for it.
        if (players.size() == 1) outs[0] = testsupport::ReadUntil(players[0], Bound(), "in room 'duel'");
    }
    ASSERT_EQ(players.size(), 2u);
    for (std::size_t i = 0; i < players.size(); ++i) {
        std::string rest;
        EXPECT_EQ(players[i].Wait(Bound() + std::chrono::seconds(180), &rest), 0) << outs[i] << rest;
        outs[i] += rest;
    }
    EXPECT_THAT(outs[0], HasSubstr("in room 'duel'"));
    EXPECT_THAT(outs[1], HasSubstr("quick play joined room 'duel'"));
    const auto winner = [](const std::string& out) {
        const auto at = out.find("winner: ");
        return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
    };
    for (const auto& out : outs) {
        EXPECT_THAT(out, HasSubstr("final table\n")) << out;
        EXPECT_EQ(winner(out), winner(outs[0])) << out;
    }
    EXPECT_NE(winner(outs[0]), "");
    kill(server.pid, SIGTERM);
    EXPECT_EQ(server.Wait(Bound()), 0);
    for (int i = 0; i < dirs; ++i)
        std::filesystem::remove_all(::testing::TempDir() + "vdr-readme-" + std::to_string(getpid()) + "-" +
                                    std::to_string(i));
}

}  // namespace
