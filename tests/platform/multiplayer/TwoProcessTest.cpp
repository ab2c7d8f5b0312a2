// The real programs: valdrune-server and two game-side client processes on 127.0.0.1.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Process {
    pid_t pid = -1;
    int out = -1;
    std::string buffered;

    static Process Spawn(std::vector<std::string> args) {
        Process p;
        int fds[2];
        if (pipe(fds) != 0) return p;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&p.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) p.pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        p.out = fds[0];
        return p;
    }
    std::string ReadLine(Clock::time_point deadline) {
        for (;;) {
            if (auto nl = buffered.find('\n'); nl != std::string::npos) {
                std::string line = buffered.substr(0, nl);
                buffered.erase(0, nl + 1);
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return "";
            pollfd pfd{out, POLLIN, 0};
            if (poll(&pfd, 1, int(left)) <= 0) return "";
            char buf[256];
            const ssize_t n = read(out, buf, sizeof buf);
            if (n <= 0) return "";
            buffered.append(buf, size_t(n));
        }
    }
    // Everything it printed until it ends (or the deadline), and its exit status (-1: killed).
    int Wait(Clock::time_point deadline, std::string* output) {
        int status = 0;
        for (;;) {
            std::string line = ReadLine(std::min(deadline, Clock::now() + std::chrono::milliseconds(50)));
            if (!line.empty() && output) *output += line + "\n";
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                while (output && !(line = ReadLine(Clock::now() + std::chrono::milliseconds(100))).empty())
                    *output += line + "\n";
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (Clock::now() >= deadline) break;
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        pid = -1;
        return -1;
    }
    ~Process() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0) close(out);
    }
};

TEST(TwoProcessTest, ObjectsCallsAndStreamsBetweenTwoProcessesThroughTheServer) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    Process server = Process::Spawn({VDR_SERVER_EXE, "--address", "127.0.0.1", "--port", "0"});
    ASSERT_GT(server.pid, 0);
    const std::string listening = server.ReadLine(deadline);
    const std::string prefix = "listening on 127.0.0.1:";
    ASSERT_EQ(listening.rfind(prefix, 0), 0u) << listening;
    const std::string port = listening.substr(prefix.size());

    const std::string room = "mp-" + std::to_string(getpid());
    Process host = Process::Spawn({VDR_PEER_EXE, "host", port, room});
    ASSERT_EQ(host.ReadLine(deadline).rfind("joined as", 0), 0u);
    Process guest = Process::Spawn({VDR_PEER_EXE, "guest", port, room});

    std::string guestOut, hostOut;
    EXPECT_EQ(guest.Wait(deadline, &guestOut), 0) << guestOut;
    EXPECT_EQ(host.Wait(deadline, &hostOut), 0) << hostOut;
    EXPECT_NE(guestOut.find("seen data, sender 1, stream"), std::string::npos) << guestOut;
    EXPECT_NE(guestOut.find("room object kept"), std::string::npos) << guestOut;

    kill(server.pid, SIGTERM);
    EXPECT_EQ(server.Wait(Clock::now() + std::chrono::seconds(10), nullptr), 0);
}

// The game's runner: two processes given the same server and room meet in it.
TEST(TwoProcessTest, TwoRunnersMeetInARoom) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    Process server = Process::Spawn({VDR_SERVER_EXE, "--address", "127.0.0.1", "--port", "0"});
    ASSERT_GT(server.pid, 0);
    const std::string listening = server.ReadLine(deadline);
    const std::string prefix = "listening on 127.0.0.1:";
    ASSERT_EQ(listening.rfind(prefix, 0), 0u) << listening;
    const std::string address = "127.0.0.1:" + listening.substr(prefix.size());
    char dirA[] = "/tmp/vdr-mp-a-XXXXXX", dirB[] = "/tmp/vdr-mp-b-XXXXXX";
    ASSERT_TRUE(mkdtemp(dirA) && mkdtemp(dirB));
    const std::string room = "duel-" + std::to_string(getpid());
    // The content folder in the environment wins over --content-dir: point both at the game's.
    setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
    auto runner = [&](const char* dir, const char* nickname, const char* seconds) {
        return Process::Spawn({VDR_RUNNER_EXE, "--content-dir", VDR_SOURCE_DIR "/content", "--data-dir", dir,
                               "--server", address, "--nickname", nickname, "--room", room, "--seconds",
                               seconds, "--frame-time", "0.05"});
    };
    Process first = runner(dirA, "ann", "30");
    std::string firstOut;
    for (std::string line; !(line = first.ReadLine(deadline)).empty();) {
        firstOut += line + "\n";
        if (line.find("in room '" + room + "' as player 1 of 1") != std::string::npos) break;
    }
    ASSERT_NE(firstOut.find("as player 1 of 1"), std::string::npos) << firstOut;
    Process second = runner(dirB, "bob", "1");
    std::string secondOut;
    EXPECT_EQ(second.Wait(deadline, &secondOut), 0) << secondOut;
    EXPECT_NE(secondOut.find("in room '" + room + "' as player 2 of 2"), std::string::npos) << secondOut;
    for (std::string line; !(line = first.ReadLine(deadline)).empty();) {
        firstOut += line + "\n";
        if (line.find("player 2 left") != std::string::npos) break;
    }
    EXPECT_NE(firstOut.find("player 2 (bob) entered"), std::string::npos) << firstOut;
    EXPECT_NE(firstOut.find("player 2 left"), std::string::npos) << firstOut;
    kill(first.pid, SIGTERM);
    first.Wait(Clock::now() + std::chrono::seconds(10), nullptr);
    kill(server.pid, SIGTERM);
    EXPECT_EQ(server.Wait(Clock::now() + std::chrono::seconds(10), nullptr), 0);
    std::filesystem::remove_all(dirA);
    std::filesystem::remove_all(dirB);
}

}  // namespace
