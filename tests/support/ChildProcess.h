#pragma once
// A child process for tests that run the real programs: started without a shell, its stdout read
// line by line, killed if it outlives the test. A test waits for the line it needs; its bound
// (Bound(), one per step) only ends a hung run, and no result depends on how long a step took.
//
// Peers in a room (their side: tests/support/PeerProcess.h):
//
//     testsupport::PeerRoom room("shots-");
//     ASSERT_TRUE(room.ok()) << room.listening;
//     Process host = room.Spawn(VDR_SHOT_PEER_EXE, "host");        // ROLE PORT ROOM DATA_DIR
//     std::string hostOut = ReadUntil(host, Bound(), "joined as");
//     ...
//     EXPECT_EQ(room.Stop(), 0);  // the server's exit status; the data folders go with `room`
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TempDir.h"

extern char** environ;

namespace testsupport {

using Clock = std::chrono::steady_clock;

// How long one step of a multi-process test may take before the run counts as hung.
inline Clock::time_point Bound() {
    return Clock::now() + std::chrono::seconds(60);
}

struct Process {
    pid_t pid = -1;
    int out = -1;  // read end of its stdout
    std::string buffered;

    Process() = default;
    // One owner per child: a moved-from process neither kills nor closes anything.
    Process(Process&& o) noexcept : pid(o.pid), out(o.out), buffered(std::move(o.buffered)), code_(o.code_) {
        o.pid = -1;
        o.out = -1;
    }
    Process& operator=(Process&& o) noexcept {
        if (this != &o) {
            Release();
            pid = std::exchange(o.pid, -1);
            out = std::exchange(o.out, -1);
            buffered = std::move(o.buffered);
            code_ = o.code_;
        }
        return *this;
    }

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
    // The next stdout line, or "" when none comes before the deadline.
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
    // Whether it has ended; reaps it, keeping its status for Wait. Its output stays to be read.
    bool Ended() {
        if (pid <= 0) return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != pid) return false;
        pid = -1;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }
    // Everything it printed until it ends (or the deadline), and its exit status (-1: killed).
    // One killed at the deadline keeps what it printed before, so a hung run's log shows where
    // each process stood.
    int Wait(Clock::time_point deadline, std::string* output = nullptr) {
        while (!Ended()) {
            if (Clock::now() >= deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                pid = -1;
                code_ = -1;
                break;
            }
            std::string line = ReadLine(std::min(deadline, Clock::now() + std::chrono::milliseconds(50)));
            if (!line.empty() && output) *output += line + "\n";
        }
        // The rest of its pipe, up to the end its exit closed, a last line without its newline too.
        if (output) {
            std::string rest = std::exchange(buffered, "");
            char buf[4096];
            // A child of its own may hold the pipe open: the pipe is read while it has more to give.
            const auto end = Clock::now() + std::chrono::seconds(5);
            for (pollfd pfd{out, POLLIN, 0}; Clock::now() < end && poll(&pfd, 1, 100) > 0;) {
                const ssize_t n = read(out, buf, sizeof buf);
                if (n <= 0) break;
                rest.append(buf, size_t(n));
            }
            // Line by line as ReadLine gives them: empty lines are not kept.
            std::istringstream lines(rest);
            for (std::string line; std::getline(lines, line);)
                if (!line.empty()) *output += line + "\n";
        }
        return code_;
    }
    ~Process() { Release(); }

private:
    int code_ = -1;

    void Release() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0) close(out);
        pid = -1;
        out = -1;
    }
};

// Starts the room server on a free loopback port; its port, or "" when it did not say where it
// listens before the deadline (the line is kept in `*said`).
inline std::string StartRoomServer(Process& server, const std::string& exe, Clock::time_point deadline,
                                   std::string* said = nullptr) {
    server = Process::Spawn({exe, "--address", "127.0.0.1", "--port", "0"});
    if (server.pid <= 0) return "";
    const std::string listening = server.ReadLine(deadline);
    if (said) *said = listening;
    const std::string prefix = "listening on 127.0.0.1:";
    return listening.rfind(prefix, 0) == 0 ? listening.substr(prefix.size()) : "";
}

// What a process prints until a line holding `until` (that line included) or the deadline.
inline std::string ReadUntil(Process& p, Clock::time_point deadline, const std::string& until) {
    std::string out;
    for (std::string line; !(line = p.ReadLine(deadline)).empty();) {
        out += line + "\n";
        if (line.find(until) != std::string::npos) break;
    }
    return out;
}

// The "key value key value ..." that follows `prefix` on its line of `out`, as a map.
inline std::map<std::string, std::string> Fields(const std::string& out, const std::string& prefix) {
    std::map<std::string, std::string> f;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(prefix + " ", 0) != 0) continue;
        std::istringstream words(line.substr(prefix.size() + 1));
        for (std::string k, v; words >> k >> v;) f[k] = v;
    }
    return f;
}

#ifdef VDR_SERVER_EXE
// A fresh room server on a free loopback port, a room name of its own and the peers' data
// folders, which go with it.
struct PeerRoom {
    Process server;
    std::string listening;  // what the server said first
    std::string port;
    std::string name;

    explicit PeerRoom(const std::string& prefix) : name(prefix + std::to_string(getpid())) {
        port = StartRoomServer(server, VDR_SERVER_EXE, Bound(), &listening);
    }
    PeerRoom(const PeerRoom&) = delete;
    PeerRoom& operator=(const PeerRoom&) = delete;

    bool ok() const { return !port.empty(); }

    // A new folder, removed with the room.
    std::string Dir() { return dirs_.emplace_back(std::make_unique<TempDir>("vdr-peer"))->path().string(); }
    // `exe ROLE PORT ROOM DIR`, DIR a data folder of its own unless given.
    Process Spawn(const std::string& exe, const std::string& role, std::string dir = "") {
        if (dir.empty()) dir = Dir();
        return Process::Spawn({exe, role, port, name, dir});
    }
    // As Spawn, its output read up to the line holding `until` (kept in `out`).
    Process SpawnUntil(const std::string& exe, const std::string& role, const std::string& until,
                       std::string& out) {
        Process p = Spawn(exe, role);
        out = ReadUntil(p, Bound(), until);
        return p;
    }
    // Stops the server; its exit status.
    int Stop() {
        if (server.pid <= 0) return -1;
        kill(server.pid, SIGTERM);
        return server.Wait(Bound(), nullptr);
    }

private:
    std::vector<std::unique_ptr<TempDir>> dirs_;
};
#endif

}  // namespace testsupport
