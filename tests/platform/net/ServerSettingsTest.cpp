// The room server program refuses bad settings, from its config file or its flags, before it
// binds: a non-zero exit, one clear line naming the setting (or the file), and no listening.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "tests/support/Poll.h"
#include "tests/support/RunGame.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Outcome {
    int status = -1;  // exit code; -1 when it had to be killed
    std::string out, err;
};

using testsupport::ReadAll;

// Runs the server with these arguments; a server that starts is stopped at once with SIGTERM.
Outcome RunServer(const fs::path& dir, std::vector<std::string> args) {
    args.insert(args.begin(), VDR_SERVER_EXE);
    const fs::path out = dir / "stdout", err = dir / "stderr";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    Outcome run;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) return run;
    posix_spawn_file_actions_destroy(&fa);
    const auto deadline = Clock::now() + std::chrono::seconds(60);  // only ends a hung run
    int status = 0;
    bool stopped = false;
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (!stopped && ReadAll(out).find("listening on") != std::string::npos) {
            kill(pid, SIGTERM);
            stopped = true;
        }
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            run.out = ReadAll(out);
            run.err = ReadAll(err);
            return run;
        }
        testsupport::PollPause();
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    return run;
}

class ServerSettings : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vdr-settings-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
};

TEST_F(ServerSettings, BadValuesFromFlagsAreRefusedBeforeBinding) {
    struct Case {
        std::vector<std::string> args;
        std::string named;  // what the error line must name
    };
    const std::string huge(100000, 'r');
    const std::vector<Case> cases = {
        {{"--port", "70000"}, "--port"},
        {{"--port", "-1"}, "--port"},
        {{"--port", "12.5"}, "--port"},
        {{"--port", "0x10"}, "--port"},
        {{"--max-clients", "0"}, "--max-clients"},
        {{"--max-clients", "-5"}, "--max-clients"},
        {{"--max-clients", "99999999999999999999999"}, "--max-clients"},
        {{"--max-rooms", "0"}, "--max-rooms"},
        {{"--max-message-bytes", "-1"}, "--max-message-bytes"},
        {{"--max-messages-per-second", "nan"}, "--max-messages-per-second"},
        {{"--max-messages-per-second", "inf"}, "--max-messages-per-second"},
        {{"--max-messages-per-second", "0"}, "--max-messages-per-second"},
        {{"--max-buffered-per-room", "0"}, "--max-buffered-per-room"},
        {{"--tick-ms", "nan"}, "--tick-ms"},
        {{"--tick-ms", "51"}, "--tick-ms"},
        {{"--region", huge}, "--region"},
        {{"--region", ""}, "--region"},
        {{"--address", "999.1.1.1"}, "--address"},
        {{"--max-peers-per-address", "0"}, "--max-peers-per-address"},
        {{"--connects-per-second-per-address", "-1"}, "--connects-per-second-per-address"},
        {{"--max-queued-bytes", "0"}, "--max-queued-bytes"},
        {{"--max-waiting-bytes", "18446744073709551617"}, "--max-waiting-bytes"},
        {{"--link-deadline-seconds", "nan"}, "--link-deadline-seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1].substr(0, 40));
        auto args = c.args;
        args.insert(args.end(), {"--port", "0"});
        if (c.named == "--port") args.resize(2);  // the bad port is the only one
        const Outcome run = RunServer(dir, args);
        EXPECT_GT(run.status, 0);
        EXPECT_EQ(run.out.find("listening"), std::string::npos) << "it bound before refusing";
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_LT(run.err.size(), 400u) << "one short line, never the whole value";
    }
}

TEST_F(ServerSettings, BadConfigFilesAreRefusedBeforeBinding) {
    struct Case {
        std::string label, path, named;
    };
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += '[';
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(dir / "folder");
    const std::vector<Case> cases = {
        {"wrapping port", Write("a.json", R"({"port": 70000})"), "\"port\""},
        {"negative port", Write("b.json", R"({"port": -1})"), "\"port\""},
        {"fractional port", Write("c.json", R"({"port": 12.5})"), "\"port\""},
        {"port as text", Write("d.json", R"({"port": "5055"})"), "\"port\""},
        {"zero clients", Write("e.json", R"({"max_clients": 0})"), "\"max_clients\""},
        {"negative rooms", Write("f.json", R"({"max_rooms": -3})"), "\"max_rooms\""},
        {"huge unsigned", Write("g.json", R"({"max_rooms": 18446744073709551615})"), "\"max_rooms\""},
        {"boolean limit", Write("h.json", R"({"max_clients": true})"), "\"max_clients\""},
        {"overflowing rate", Write("i.json", R"({"max_messages_per_second": 1e999})"), "i.json"},
        {"zero strikes", Write("j.json", R"({"max_strikes": 0})"), "\"max_strikes\""},
        {"zero tick", Write("k.json", R"({"tick_ms": -0.5})"), "\"tick_ms\""},
        {"huge region", Write("l.json", "{\"region\": \"" + std::string(3 << 20, 'x') + "\"}"), "l.json"},
        {"long region", Write("m.json", "{\"region\": \"" + std::string(5000, 'x') + "\"}"), "\"region\""},
        {"zero queue cap", Write("n.json", R"({"max_queued_bytes": 0})"), "\"max_queued_bytes\""},
        {"unknown key", Write("o.json", R"({"max_clientz": 5})"), "max_clientz"},
        {"not an object", Write("p.json", R"([1, 2])"), "p.json"},
        {"deep nesting", Write("q.json", deep), "q.json"},
        {"truncated", Write("r.json", R"({"port": 50)"), "r.json"},
        {"empty", Write("s.json", ""), "s.json"},
        {"a directory", (dir / "folder").string(), "folder"},
        {"a named pipe", fifo, "fifo"},
        {"missing", (dir / "none.json").string(), "none.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A hang ends at RunServer's bound with the server killed, never with status 2.
        const Outcome run = RunServer(dir, {"--config", c.path, "--port", "0"});
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(run.out.find("listening"), std::string::npos) << "it bound before refusing";
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_LT(run.err.size(), 600u);
    }
}

// One check per setting whichever way it comes: texts valid UTF-8 without control characters, a
// path that is given is never empty, a loop that waits, and no setting given twice in the file.
TEST_F(ServerSettings, EachSettingHasOneCheckFromFlagOrFile) {
    struct Case {
        std::string label;
        std::vector<std::string> args;
        std::string named, says;
    };
    std::string empties = R"({"region": [)";
    while (empties.size() < (1 << 20) - 8) empties += "{},";
    empties += "{}]}";
    const std::vector<Case> cases = {
        {"zero tick", {"--tick-ms", "0"}, "--tick-ms", "out of range"},
        {"tick too short", {"--tick-ms", "0.1"}, "--tick-ms", "out of range"},
        // a bucket that never holds one token admits nothing
        {"connect rate below one a bucket",
         {"--connects-per-second-per-address", "0.4"},
         "--connects-per-second-per-address",
         "out of range"},
        {"instantiation rate below one a bucket",
         {"--max-instantiations-per-second", "0.49"},
         "--max-instantiations-per-second",
         "out of range"},
        {"region not UTF-8 by flag", {"--region", "eu\xff"}, "--region", "not valid UTF-8"},
        {"region with a control character by flag",
         {"--region", "eu\x1b[2J"},
         "--region",
         "control character"},
        {"password property with a tab", {"--password-property", "p\tw"}, "--password-property", "control"},
        {"empty config path", {"--config", ""}, "--config", "empty"},
        // usage errors leave with 2 like every other bad setting, whatever the parser's own code
        {"an unknown flag", {"--max-clientz", "5"}, "--max-clientz", "not expected"},
        {"a flag without its value", {"--port"}, "--port", "required"},
        {"region not UTF-8 in the file",
         {"--config", Write("u.json", "{\"region\": \"eu\xff\"}")},
         "u.json",
         "UTF-8"},
        {"region with a control character in the file",
         {"--config", Write("v.json", R"({"region": "eu\u0007"})")},
         "\"region\"",
         "control character"},
        {"address with a NUL",
         {"--config", Write("w.json", R"({"address": "127.0.0.1\u0000x"})")},
         "\"address\"",
         "control character"},
        {"a setting twice",
         {"--config", Write("x.json", R"({"port": 5055, "max_rooms": 3, "port": 0})")},
         "x.json",
         "duplicate key \"port\""},
        {"a megabyte of empty objects",
         {"--config", Write("y.json", empties)},
         "\"region\"",
         "expected a text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto args = c.args;
        if (args[0] != "--port") args.insert(args.end(), {"--port", "0"});
        const Outcome run = RunServer(dir, args);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(run.out.find("listening"), std::string::npos) << "it bound before refusing";
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

TEST_F(ServerSettings, GoodSettingsFromFileAndFlagsStart) {
    const std::string config = Write("good.json", R"({"region": "eu", "max_clients": 10, "port": 5055,
        "max_peers_per_address": 4, "link_deadline_seconds": 5, "tick_ms": 1.5})");
    const Outcome run = RunServer(dir, {"--config", config, "--port", "0", "--max-rooms", "3"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("listening on 127.0.0.1:", 0), 0u) << run.out;
}

}  // namespace

// The server's key pair is made in its data folder at first start, owner-only, and read back on
// the next: its public key, which clients may pin, stays the same. A key file others may read
// stops the server with one line naming it, and is left as it was.
TEST_F(ServerSettings, KeyPairIsKeptInTheDataFolder) {
    const fs::path data = dir / "data";
    auto keyOf = [](const std::string& out) {
        const auto at = out.find("server key ");
        return at == std::string::npos ? std::string() : out.substr(at + 11, 64);
    };
    const Outcome first = RunServer(dir, {"--port", "0", "--data-dir", data.string()});
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string key = keyOf(first.out);
    EXPECT_EQ(key.size(), 64u) << first.out;
    EXPECT_EQ(fs::status(data / "server.key").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    const Outcome second = RunServer(dir, {"--port", "0", "--data-dir", data.string()});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(keyOf(second.out), key);

    fs::permissions(data / "server.key", fs::perms::group_read, fs::perm_options::add);
    const Outcome refused = RunServer(dir, {"--port", "0", "--data-dir", data.string()});
    EXPECT_NE(refused.status, 0);
    EXPECT_EQ(refused.out.find("listening on"), std::string::npos);
    EXPECT_NE(refused.err.find("server.key may be read by others"), std::string::npos) << refused.err;
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
    EXPECT_EQ(fs::file_size(data / "server.key"), 32u);

    // A pipe in the key's place is refused at once, not waited on.
    fs::remove(data / "server.key");
    ASSERT_EQ(::mkfifo((data / "server.key").c_str(), 0600), 0);
    const Outcome pipe = RunServer(dir, {"--port", "0", "--data-dir", data.string()});
    EXPECT_NE(pipe.status, 0);
    EXPECT_NE(pipe.err.find("server.key is not a regular file"), std::string::npos) << pipe.err;
    EXPECT_TRUE(fs::is_fifo(data / "server.key"));
}
