// Load generator: rooms of clients over UDP on 127.0.0.1, each client streaming state and
// sending remote calls at fixed rates. Reports relay latency (sender to receiver through the
// server) of states and of calls, loss on the reliable channel, bytes per player per second and
// the server's datagrams per second. With --loss, a proxy between the clients and the server
// drops that share of the datagrams each way.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "bench/net/LoadOptions.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/transport/EnetTransport.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// CPU seconds a process has used (user + system, or the system's part alone), from /proc.
double CpuSeconds(pid_t pid, bool kernelOnly = false) {
    if (pid <= 0) return 0;
    FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f) return 0;
    char buf[1024] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    const char* p = std::strrchr(buf, ')');  // the command name may hold spaces
    if (!p || n == 0) return 0;
    unsigned long utime = 0, stime = 0;
    std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime);
    return double((kernelOnly ? 0 : utime) + stime) / double(sysconf(_SC_CLK_TCK));
}

// What the kernel says of UDP sockets, from /proc/net/udp: datagrams dropped for a full receive
// buffer, and bytes waiting to be read now. Either the socket bound to `port`, or every socket
// this process holds (port 0).
struct SocketCounts {
    uint64_t drops = 0, waiting = 0, sockets = 0;
};
SocketCounts UdpSockets(uint16_t port) {
    std::vector<unsigned long> mine;
    std::error_code ec;
    if (port == 0)
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
            const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
            if (!ec && target.starts_with("socket:["))
                mine.push_back(std::strtoul(target.c_str() + 8, nullptr, 10));
        }
    std::sort(mine.begin(), mine.end());
    SocketCounts c;
    FILE* f = std::fopen("/proc/net/udp", "r");
    if (!f) return c;
    char line[512];
    std::fgets(line, sizeof line, f);  // the heading
    while (std::fgets(line, sizeof line, f)) {
        unsigned localPort = 0;
        unsigned long tx = 0, rx = 0, inode = 0, drops = 0;
        if (std::sscanf(line, " %*d: %*x:%x %*x:%*x %*x %lx:%lx %*x:%*x %*x %*u %*u %lu %*u %*x %lu",
                        &localPort, &tx, &rx, &inode, &drops) != 5)
            continue;
        if (port ? localPort != port : !std::binary_search(mine.begin(), mine.end(), inode)) continue;
        c.drops += drops, c.waiting += rx, ++c.sockets;
    }
    std::fclose(f);
    return c;
}

// A process's peak resident memory in MB, from /proc (0 when it cannot be read).
double PeakRssMb(pid_t pid) {
    FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!f) return 0;
    char line[256];
    unsigned long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %lu kB", &kb) == 1) break;
    std::fclose(f);
    return double(kb) / 1024.0;
}

int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// Counts the bytes a client's transport sends and receives (payload, without UDP or link headers).
struct ByteCounts {
    std::atomic<uint64_t> sent{0}, received{0};
    // How the client's link ended, as its own end saw it, and when (µs on the steady clock).
    std::atomic<net::LinkCause> ended{net::LinkCause::None};
    std::atomic<int64_t> endedAt{0};
    std::atomic<net::BusyReason> lastBusy{net::BusyReason::None};  // what the server said last it was busy
    std::atomic<uint32_t> toldBusy{0};
};

class CountingTransport final : public net::ClientTransport {
public:
    CountingTransport(std::unique_ptr<net::ClientTransport> inner, ByteCounts& counts)
        : inner_(std::move(inner)), counts_(counts) {}
    bool Connect(const std::string& h, uint16_t p) override {
        hinted_ = false;
        return inner_->Connect(h, p);
    }
    net::LinkCause Unconfirmed(net::BusyReason& busy) const override { return inner_->Unconfirmed(busy); }
    void Send(net::Channel ch, std::span<const uint8_t> d) override {
        counts_.sent += d.size();
        inner_->Send(ch, d);
    }
    void Poll(std::vector<net::TransportEvent>& out) override {
        const size_t before = out.size();
        inner_->Poll(out);
        // Told before its key exchange, a hint it went on trying past; told under its session, an
        // end.
        net::BusyReason heard = net::BusyReason::None;
        if (inner_->Unconfirmed(heard) == net::LinkCause::Busy && !hinted_) {
            hinted_ = true;
            counts_.lastBusy = heard;
            ++counts_.toldBusy;
        }
        for (size_t i = before; i < out.size(); ++i) {
            counts_.received += out[i].data.size();
            if (out[i].kind == net::TransportEvent::Kind::Disconnected &&
                out[i].cause == net::LinkCause::Busy) {
                counts_.lastBusy = out[i].busy;
                ++counts_.toldBusy;
            }
            if (out[i].kind == net::TransportEvent::Kind::Disconnected &&
                counts_.ended == net::LinkCause::None) {
                counts_.ended = out[i].cause;
                counts_.endedAt = NowMicros();
            }
        }
    }
    void Flush() override { inner_->Flush(); }
    void Disconnect() override { inner_->Disconnect(); }

private:
    std::unique_ptr<net::ClientTransport> inner_;
    ByteCounts& counts_;
    bool hinted_ = false;  // this connect's busy hint is counted
};

// Latency histogram in 50 µs buckets up to 2 s.
struct Histogram {
    static constexpr int kBucketUs = 50, kBuckets = 40000;
    std::vector<uint64_t> counts = std::vector<uint64_t>(kBuckets + 1, 0);
    uint64_t total = 0;
    void Add(int64_t us) {
        ++counts[std::clamp<int64_t>(us / kBucketUs, 0, kBuckets)];
        ++total;
    }
    void Merge(const Histogram& o) {
        for (size_t i = 0; i < counts.size(); ++i) counts[i] += o.counts[i];
        total += o.total;
    }
    double PercentileMs(double p) const {
        const uint64_t want = uint64_t(p * double(total));
        uint64_t seen = 0;
        for (size_t i = 0; i < counts.size(); ++i)
            if ((seen += counts[i]) > want) return double((i + 1) * kBucketUs) / 1000.0;
        return double(kBuckets * kBucketUs) / 1000.0;
    }
};

// Between the clients and the server: every client address gets a socket of its own towards the
// server, so the server still tells them apart; each datagram is dropped with probability `loss`.
class LossProxy {
public:
    LossProxy(uint16_t serverPort, double loss) : loss_(loss) {
        server_.sin_family = AF_INET;
        server_.sin_port = htons(serverPort);
        server_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        epoll_ = epoll_create1(0);
        front_ = Open();
        thread_ = std::thread([this] { Run(); });
    }
    ~LossProxy() {
        stop_ = true;
        thread_.join();
        for (auto& [key, link] : links_) close(link.fd);
        close(front_);
        close(epoll_);
    }
    uint16_t Port() const {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        getsockname(front_, reinterpret_cast<sockaddr*>(&a), &len);
        return ntohs(a.sin_port);
    }

private:
    struct Link {
        int fd;
        sockaddr_in client;
    };
    int Open() {
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in self{};
        self.sin_family = AF_INET;
        self.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&self), sizeof self);
        const int size = 4 << 20;
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = fd;
        epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev);
        return fd;
    }
    bool Drop() { return std::uniform_real_distribution<double>(0, 1)(rng_) < loss_; }
    void Run() {
        epoll_event evs[256];
        uint8_t buf[4096];
        while (!stop_) {
            const int n = epoll_wait(epoll_, evs, 256, 5);
            for (int i = 0; i < n; ++i) {
                const int fd = evs[i].data.fd;
                sockaddr_in from{};
                socklen_t len = sizeof from;
                for (ssize_t got;
                     (got = recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len)) >= 0;
                     len = sizeof from) {
                    if (fd == front_) {
                        const uint64_t key = uint64_t(from.sin_addr.s_addr) << 16 | from.sin_port;
                        auto it = links_.find(key);
                        if (it == links_.end()) {
                            it = links_.emplace(key, Link{Open(), from}).first;
                            backs_[it->second.fd] = key;
                        }
                        if (!Drop())
                            sendto(it->second.fd, buf, size_t(got), 0, reinterpret_cast<sockaddr*>(&server_),
                                   sizeof server_);
                    } else if (auto b = backs_.find(fd); b != backs_.end() && !Drop()) {
                        const sockaddr_in& to = links_[b->second].client;
                        sendto(front_, buf, size_t(got), 0, reinterpret_cast<const sockaddr*>(&to),
                               sizeof to);
                    }
                }
            }
        }
    }

    double loss_;
    sockaddr_in server_{};
    int epoll_ = -1, front_ = -1;
    std::unordered_map<uint64_t, Link> links_;
    std::unordered_map<int, uint64_t> backs_;
    std::mt19937 rng_{12345};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The server's datagram counters, which it prints on stdout when sent SIGUSR1.
struct LinkCounts {
    uint64_t out = 0, in = 0, ackOnly = 0, reliable = 0, resent = 0, polling = 0, shed = 0;
    uint64_t pingsShed = 0, read = 0, readCalls = 0, written = 0, writeCalls = 0, kernelDrops = 0;
    uint64_t busyFull = 0, busySaturated = 0, busyMemory = 0, busyWithheld = 0;
};
bool ReadCounts(pid_t pid, int fd, LinkCounts& c) {
    if (pid <= 0) return false;
    kill(pid, SIGUSR1);
    std::string line;
    for (char ch; line.size() < 1024;) {
        pollfd pfd{fd, POLLIN, 0};
        if (poll(&pfd, 1, 2000) <= 0 || read(fd, &ch, 1) != 1) return false;
        if (ch == '\n') {
            unsigned long long o = 0, i = 0, a = 0, r = 0, rr = 0, p = 0, sh = 0, ps = 0, rd = 0, rc = 0,
                               wr = 0, wc = 0, kd = 0, bf = 0, bs = 0, bm = 0, bw = 0;
            if (std::sscanf(line.c_str(), "link: %llu datagrams out, %llu in", &o, &i) == 2) {
                if (const char* more = std::strchr(line.c_str(), ';'))
                    std::sscanf(more,
                                "; %llu acks alone, %llu reliable sends, %llu reliable resends, %llu out "
                                "while polling, %llu states shed, %llu pings shed; %llu read in %llu calls, "
                                "%llu written in %llu calls; %llu dropped by the kernel; busy: %llu full, "
                                "%llu saturated, %llu at the memory cap; %llu connects kept waiting",
                                &a, &r, &rr, &p, &sh, &ps, &rd, &rc, &wr, &wc, &kd, &bf, &bs, &bm, &bw);
                c = {o, i, a, r, rr, p, sh, ps, rd, rc, wr, wc, kd, bf, bs, bm, bw};
                return true;
            }
            line.clear();
        } else {
            line += ch;
        }
    }
    return false;
}

// When each of a client's calls left: a call goes with the next write of the client's state,
// so the write stamps every call posted before it. Read by the receivers' threads.
struct CallStamps {
    static constexpr int64_t kRing = 1024;  // minutes of calls at 5/s, far beyond any latency
    std::array<std::atomic<int64_t>, kRing> leftAt{};
    int64_t written = 0;  // calls stamped so far (the writer's thread only)
    void Write(int64_t posted, int64_t now) {
        for (; written < posted; ++written)
            leftAt[size_t(written % kRing)].store(now, std::memory_order_release);
    }
    // When call `n` left, or 0 when it has not (or its stamp is gone).
    int64_t LeftAt(int64_t n, int64_t postedAt) const {
        const int64_t t = leftAt[size_t(n % kRing)].load(std::memory_order_acquire);
        return t >= postedAt ? t : 0;
    }
};

struct Bot : net::ClientListener {
    std::unique_ptr<net::NetworkClient> client;
    CallStamps calls;
    ByteCounts bytes;
    net::ViewPtr view;
    int room = 0, index = 0;
    bool creator = false;
    double nextJoin = 0.5;
    int tries = 0;  // makes and joins of its room tried
    double nextRpc = 0, retryAt = 0;
    int64_t rpcSeq = 0;
    std::atomic<uint64_t> countedSent{0}, countedReceived{0};  // calls of the measured span
    void OnDisconnected(net::DisconnectCause c) override { cause = c; }
    std::atomic<net::DisconnectCause> cause{net::DisconnectCause::None};
    std::atomic<net::ClientState> state{net::ClientState::Disconnected};
    std::atomic<bool> seated{false};
};

struct Shared {
    std::atomic<bool> measuring{false}, sending{true}, stop{false};
    std::atomic<uint64_t> rpcSent{0}, rpcReceived{0}, rpcExpected{0};
    std::atomic<int> inRoom{0}, refusedBusy{0}, outOfTries{0};
};

// What one client thread saw: relay latencies, and how long its loop over its clients took
// (a receiver sees a message up to one loop late, so a slow loop would show as latency).
struct ThreadStats {
    Histogram latency, rpcLatency, rpcFromWrite, loop;
    Histogram clockSpread;  // per room: how far its clients' estimates of the server clock differ
};

// A call's number carries its sender, so a receiver can find when the call left.
constexpr int kSenderShift = 32;

void RunThread(std::vector<Bot*> bots, const std::vector<std::unique_ptr<Bot>>& all, const LoadOptions& opt,
               Shared& shared, ThreadStats& stats) {
    // The clients stand for other machines: on a shared host they yield to the server they load,
    // so that what is measured is the server, not how the host shares its cores.
    setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 5);
    const std::string padding(size_t(std::max(0, opt.payload - 12)), 'x');
    for (Bot* b : bots) {
        b->client->SetInstantiateHandler([&, b](const net::ViewPtr& vp) {
            net::View& v = *vp;
            if (v.IsMine()) return;
            v.AddObserver({nullptr, [&](net::StreamReader& r, const net::MessageInfo&) {
                               const int64_t sent = r.Next<int64_t>();
                               if (shared.measuring) stats.latency.Add(NowMicros() - sent);
                           }});
            v.SetRpcHandler([&](const net::RpcCall& call) {
                if (call.args.size() == 3 && call.args[1] == net::Value(true)) {
                    ++shared.rpcReceived;
                    ++b->countedReceived;
                    const int64_t now = NowMicros(), posted = call.args[2].Get<int64_t>();
                    stats.rpcLatency.Add(now - posted);
                    const int64_t seq = call.args[0].Get<int64_t>();
                    const auto sender = size_t(seq >> kSenderShift);
                    if (sender < all.size())
                        if (const int64_t left = all[sender]->calls.LeftAt((seq & 0xFFFFFFFF) - 1, posted))
                            stats.rpcFromWrite.Add(now - left);
                }
            });
        });
    }
    auto startTime = Clock::now();
    int64_t loopStart = NowMicros();
    double nextSpread = 0;
    while (!shared.stop) {
        if (shared.measuring) stats.loop.Add(NowMicros() - loopStart);
        // Once a second while measuring: the spread of each room's clock estimates, which is
        // how far apart its members' writes fall (all clients here share one real clock).
        if (shared.measuring &&
            std::chrono::duration<double>(Clock::now() - startTime).count() >= nextSpread) {
            nextSpread = std::chrono::duration<double>(Clock::now() - startTime).count() + 1;
            std::unordered_map<int, std::pair<double, double>> rooms;
            const int64_t t0 = NowMicros();
            for (Bot* b : bots) {
                if (!b->client->InRoom()) continue;
                const double off = b->client->ServerTime() - double(NowMicros() - t0) / 1e6;
                auto [it, fresh] = rooms.try_emplace(b->room, off, off);
                it->second.first = std::min(it->second.first, off);
                it->second.second = std::max(it->second.second, off);
            }
            for (auto& [room, range] : rooms)
                stats.clockSpread.Add(int64_t((range.second - range.first) * 1e6));
        }
        loopStart = NowMicros();
        const double t = std::chrono::duration<double>(Clock::now() - startTime).count();
        for (Bot* b : bots) {
            net::NetworkClient& c = *b->client;
            c.Service();
            b->state = c.State();
            // Refused while the server is full or saturated, or out of tries in a crowd of connects:
            // try again a second later, as a player would, until it lets this client in.
            if (!b->seated && (b->cause == net::DisconnectCause::ServerFull ||
                               b->cause == net::DisconnectCause::ConnectFailed)) {
                if (b->retryAt == 0) {
                    b->retryAt = t + 1;
                    ++(b->cause == net::DisconnectCause::ServerFull ? shared.refusedBusy : shared.outOfTries);
                } else if (t >= b->retryAt) {
                    b->retryAt = 0;
                    b->cause = net::DisconnectCause::None;
                    b->bytes.ended = net::LinkCause::None;
                    c.Connect();
                }
            }
            if (c.State() == net::ClientState::ConnectedToMaster && !b->view) {
                const std::string name = opt.roomPrefix + std::to_string(b->room);
                // The room may not exist yet, or its maker may have been turned away by a full
                // server: each member makes it or joins it, turn about, a little later each time.
                if ((b->creator && b->tries == 0) || t >= b->nextJoin) {
                    b->nextJoin = t + 0.2;
                    if ((b->tries++ + (b->creator ? 0 : 1)) % 2 == 0) {
                        net::RoomOptions o;
                        o.maxPlayers = uint8_t(opt.perRoom);
                        c.CreateRoom(name, o);
                    } else {
                        c.JoinRoom(name);
                    }
                }
            }
            if (c.InRoom() && !b->view) {
                b->view = c.Instantiate("Avatar", {}, engine::Quaternion::identity);
                b->view->AddObserver({[&, b](net::StreamWriter& w) {
                                          if (!shared.sending) return;
                                          const int64_t now = NowMicros();
                                          b->calls.Write(b->rpcSeq, now);
                                          w.SendNext(net::Value(now));
                                          w.SendNext(net::Value(padding));
                                      },
                                      nullptr});
                ++shared.inRoom;
                b->seated = true;
                b->nextRpc = t + double(b->room % 100) / 100.0 / opt.rpcRate;
            }
            if (b->view && c.InRoom() && shared.sending && t >= b->nextRpc) {
                b->nextRpc += 1.0 / opt.rpcRate;
                // Calls sent while measuring are marked, and every other player must get each one.
                const bool counted = shared.measuring;
                if (counted) {
                    ++shared.rpcSent;
                    ++b->countedSent;
                    shared.rpcExpected += uint64_t(c.CurrentRoom()->PlayerCount() - 1);
                }
                ++b->rpcSeq;
                b->view->Rpc("TickRPC", net::RpcTarget::Others,
                             {net::Value(int64_t(b->index) << kSenderShift | b->rpcSeq), net::Value(counted),
                              net::Value(NowMicros())});
            }
        }
        // Short: a client reads what came for it only once a loop, and that wait shows as latency.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

}  // namespace

int main(int argc, char** argv) {
    LoadOptions opt;
    bool parsed = false;
    if (const int code = ParseLoadOptions(argc, argv, opt, parsed); !parsed) return code;
    const int total = opt.rooms * opt.perRoom;

    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);

    pid_t serverPid = -1;
    int serverOut = -1;
    if (opt.port == 0) {
        int fds[2];
        if (pipe(fds) != 0) return 1;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&fa, STDERR_FILENO,
                                         opt.serverLog.empty() ? "/dev/null" : opt.serverLog.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The server takes at most 4,079 clients (ENet's 4,095 peers, less its spare): past that, the
        // rest are the ones it turns away.
        const std::string maxClients = std::to_string(std::min(total + 64, 4079)),
                          maxRooms = std::to_string(opt.rooms + 16);
        // Every client of the generator comes from 127.0.0.1: the per-address limits are lifted.
        std::vector<std::string> args = {opt.serverExe, "--port",
                                         "0",           "--max-clients",
                                         maxClients,    "--max-rooms",
                                         maxRooms,      "--max-peers-per-address",
                                         maxClients,    "--connects-per-second-per-address",
                                         "10000",       "--max-half-open-per-address",
                                         "256",         "--max-half-open",
                                         "256"};
        std::vector<char*> argvS;
        for (auto& a : args) argvS.push_back(a.data());
        argvS.push_back(nullptr);
        if (posix_spawn(&serverPid, argvS[0], &fa, nullptr, argvS.data(), environ) != 0) return 1;
        close(fds[1]);
        // Single-threaded, so one core at most; left to the scheduler unless told, since pinning
        // it to a core that other work shares only makes it wait.
        if (opt.serverCore >= 0) {
            cpu_set_t cores;
            CPU_ZERO(&cores);
            CPU_SET(opt.serverCore, &cores);
            if (sched_setaffinity(serverPid, sizeof cores, &cores) != 0)
                std::fprintf(stderr, "cannot pin the server to core %d\n", opt.serverCore);
        }
        if (opt.serverPriority != 0 && setpriority(PRIO_PROCESS, serverPid, opt.serverPriority) != 0)
            std::fprintf(stderr, "cannot give the server priority %d: %s\n", opt.serverPriority,
                         std::strerror(errno));
        char line[128] = {};
        pollfd pfd{fds[0], POLLIN, 0};
        if (poll(&pfd, 1, 5000) <= 0 || read(fds[0], line, sizeof line - 1) <= 0) return 1;
        const char* colon = strrchr(line, ':');
        opt.port = uint16_t(atoi(colon ? colon + 1 : "0"));
        serverOut = fds[0];
    }
    std::unique_ptr<LossProxy> proxy;
    uint16_t target = opt.port;
    if (opt.loss > 0) {
        proxy = std::make_unique<LossProxy>(opt.port, opt.loss);
        target = proxy->Port();
    }
    std::printf("server 127.0.0.1:%u, %d rooms x %d clients = %d clients, %d threads\n", unsigned(opt.port),
                opt.rooms, opt.perRoom, total, opt.threads);

    const int64_t startedAt = NowMicros();
    std::vector<std::unique_ptr<Bot>> bots;
    for (int i = 0; i < total; ++i) {
        auto b = std::make_unique<Bot>();
        b->room = i / opt.perRoom;
        b->index = i;
        b->creator = i % opt.perRoom == 0;
        net::ClientSettings s;
        s.serverPort = target;
        s.sendRate = int(opt.sendRate);
        s.serializationRate = int(opt.streamRate);
        s.connectTimeout = 30;
        Bot* raw = b.get();
        b->client = std::make_unique<net::NetworkClient>(s, [raw] {
            return std::unique_ptr<net::ClientTransport>(
                std::make_unique<CountingTransport>(net::CreateEnetClient(), raw->bytes));
        });
        b->client->AddListener(b.get());
        bots.push_back(std::move(b));
    }
    Shared shared;
    std::vector<ThreadStats> stats(size_t(opt.threads));
    std::vector<std::thread> threads;
    for (int t = 0; t < opt.threads; ++t) {
        std::vector<Bot*> mine;
        // A room's clients share a thread: on a shared host a thread that is held up for a few
        // milliseconds would otherwise drag some of a room's writes out of step with the rest,
        // which real clients, each on its own machine, do not do to each other.
        for (int i = 0; i < total; ++i)
            if ((i / opt.perRoom) % opt.threads == t) mine.push_back(bots[size_t(i)].get());
        // Connect a few at a time so the server's handshakes are spread out.
        threads.emplace_back([&, mine, t] {
            for (size_t k = 0; k < mine.size(); ++k) mine[k]->client->Connect();
            RunThread(mine, bots, opt, shared, stats[size_t(t)]);
        });
    }
    // Once a second with --trace: how many links have ended on each side's count, the server's
    // CPU, and what waits unread in the server's socket and the clients', with the kernel's drops.
    std::atomic<bool> tracing{opt.trace};
    std::thread tracer([&] {
        double cpuBefore = CpuSeconds(serverPid);
        for (int second = 1; tracing; ++second) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            int ended = 0;
            for (auto& b : bots) ended += b->bytes.ended != net::LinkCause::None;
            const double cpu = CpuSeconds(serverPid);
            const SocketCounts srv = UdpSockets(opt.port), cli = UdpSockets(0);
            std::printf(
                "t %3d s: %d seated, %d links ended; server CPU %.0f%%, its socket %llu B waiting, "
                "%llu dropped; clients' sockets %llu B waiting, %llu dropped\n",
                second, shared.inRoom.load(), ended, 100 * (cpu - cpuBefore), (unsigned long long)srv.waiting,
                (unsigned long long)srv.drops, (unsigned long long)cli.waiting,
                (unsigned long long)cli.drops);
            std::fflush(stdout);
            cpuBefore = cpu;
        }
    });
    const auto setupDeadline = Clock::now() + std::chrono::seconds(60);
    while (shared.inRoom < total && Clock::now() < setupDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int seated = shared.inRoom;
    std::printf("%d of %d clients in their rooms (%.1f s after the start)\n", seated, total,
                double(NowMicros() - startedAt) / 1e6);
    // Every client not seated was told why, or was not: the last reason each was given.
    {
        std::array<int, 4> byReason{};
        int silent = 0;
        for (auto& b : bots)
            if (!b->seated) {
                if (b->bytes.toldBusy == 0)
                    ++silent;
                else
                    ++byReason[size_t(b->bytes.lastBusy.load()) % byReason.size()];
            }
        if (seated < total)
            std::printf(
                "  not seated: %d last told the server was full, %d saturated, %d at its memory cap, %d "
                "busy with no reason, %d never told busy\n",
                byReason[size_t(net::BusyReason::Full)], byReason[size_t(net::BusyReason::Saturated)],
                byReason[size_t(net::BusyReason::Memory)], byReason[size_t(net::BusyReason::None)], silent);
    }
    if (shared.refusedBusy)
        std::printf(
            "  connects refused as the server was full or saturated: %d (each tried again a second later)\n",
            shared.refusedBusy.load());
    int shown = 0;
    for (auto& b : bots)
        if (!b->seated && shown++ < 3)
            std::printf("  not seated: room %d, state %s\n", b->room, net::ClientStateName(b->state));
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(2));  // let the first full sends settle

    uint64_t sent0 = 0, recv0 = 0;
    for (auto& b : bots) sent0 += b->bytes.sent, recv0 += b->bytes.received;
    const double cpu0 = CpuSeconds(serverPid), kernel0 = CpuSeconds(serverPid, true);
    LinkCounts link0, link1;
    const bool haveCounts = ReadCounts(serverPid, serverOut, link0);
    shared.measuring = true;
    const auto m0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(opt.seconds));
    shared.sending = false;
    const double measured = std::chrono::duration<double>(Clock::now() - m0).count();
    const double serverCpu = (CpuSeconds(serverPid) - cpu0) / measured;
    const double serverKernel = (CpuSeconds(serverPid, true) - kernel0) / measured;
    const bool haveCounts1 = haveCounts && ReadCounts(serverPid, serverOut, link1);
    uint64_t sent1 = 0, recv1 = 0;
    for (auto& b : bots) sent1 += b->bytes.sent, recv1 += b->bytes.received;
    shared.measuring = false;
    // Drain what is still on its way: 2 s, and up to 10 s more while calls are still arriving, so
    // that a late call (a busy host) is not counted as lost.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    for (int i = 0; i < 100 && shared.rpcReceived < shared.rpcExpected; ++i) {
        const uint64_t before = shared.rpcReceived;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (shared.rpcReceived == before) break;
    }
    shared.stop = true;
    for (auto& th : threads) th.join();
    tracing = false;
    tracer.join();

    int lost = 0;
    for (auto& b : bots)
        if (b->cause != net::DisconnectCause::None) {
            if (lost++ < 3) std::printf("client disconnected: %s\n", net::DisconnectCauseName(b->cause));
        }
    if (lost) std::printf("%d clients disconnected\n", lost);
    // How the links ended at the clients' end, and when: a link the server timed out is silent
    // to its client, which times out in turn a deadline later.
    {
        std::array<int, 6> byCause{};
        int64_t first = 0, last = 0;
        for (auto& b : bots)
            if (const auto c = b->bytes.ended.load(); c != net::LinkCause::None) {
                ++byCause[size_t(c) % byCause.size()];
                const int64_t at = b->bytes.endedAt - startedAt;
                first = first == 0 ? at : std::min(first, at);
                last = std::max(last, at);
            }
        for (size_t c = 1; c < byCause.size(); ++c)
            if (byCause[c])
                std::printf("links ended at the client: %d %s, from %.1f s to %.1f s after the start\n",
                            byCause[c], net::LinkCauseName(net::LinkCause(c)), double(first) / 1e6,
                            double(last) / 1e6);
    }
    // Reliable loss for clients that stay: rooms none of whose members lost its link.
    {
        uint64_t expected = 0, delivered = 0;
        int rooms = 0;
        for (size_t r = 0; r + size_t(opt.perRoom) <= bots.size(); r += size_t(opt.perRoom)) {
            bool whole = true;
            uint64_t sent = 0, got = 0;
            for (size_t i = r; i < r + size_t(opt.perRoom); ++i) {
                whole = whole && bots[i]->seated && bots[i]->cause == net::DisconnectCause::None;
                sent += bots[i]->countedSent, got += bots[i]->countedReceived;
            }
            if (!whole) continue;
            ++rooms;
            expected += sent * uint64_t(opt.perRoom - 1);
            delivered += got;
        }
        std::printf(
            "reliable calls in the %d rooms whose clients all stayed: expected %llu, delivered %llu, "
            "lost %lld\n",
            rooms, (unsigned long long)expected, (unsigned long long)delivered,
            (long long)expected - (long long)delivered);
    }
    Histogram all, loops, calls, callsFromWrite, spread;
    for (auto& st : stats)
        all.Merge(st.latency), loops.Merge(st.loop), calls.Merge(st.rpcLatency),
            callsFromWrite.Merge(st.rpcFromWrite), spread.Merge(st.clockSpread);
    const double up = double(sent1 - sent0) / measured / total,
                 down = double(recv1 - recv0) / measured / total;
    std::printf("state messages received: %llu (%.0f/s)\n", (unsigned long long)all.total,
                double(all.total) / measured);
    std::printf("relay latency ms: p50 %.2f  p90 %.2f  p99 %.2f  p99.9 %.2f\n", all.PercentileMs(0.5),
                all.PercentileMs(0.9), all.PercentileMs(0.99), all.PercentileMs(0.999));
    // As the anchor measures it: from the write the call left with (a call goes with the next state
    // write), which is what the link and the server add; and from when the game posted it.
    std::printf("call latency ms: p50 %.2f  p99 %.2f  (from the write it left with; p90 %.2f  p99.9 %.2f)\n",
                callsFromWrite.PercentileMs(0.5), callsFromWrite.PercentileMs(0.99),
                callsFromWrite.PercentileMs(0.9), callsFromWrite.PercentileMs(0.999));
    std::printf("call latency ms from the post: p50 %.2f  p90 %.2f  p99 %.2f  p99.9 %.2f\n",
                calls.PercentileMs(0.5), calls.PercentileMs(0.9), calls.PercentileMs(0.99),
                calls.PercentileMs(0.999));
    std::printf("server clock estimates, spread within a room ms: p50 %.2f  p90 %.2f  p99 %.2f\n",
                spread.PercentileMs(0.5), spread.PercentileMs(0.9), spread.PercentileMs(0.99));
    std::printf("client loop ms: p50 %.2f  p99 %.2f\n", loops.PercentileMs(0.5), loops.PercentileMs(0.99));
    std::printf("reliable calls: sent %llu, expected deliveries %llu, delivered %llu, lost %lld\n",
                (unsigned long long)shared.rpcSent.load(), (unsigned long long)shared.rpcExpected.load(),
                (unsigned long long)shared.rpcReceived.load(),
                (long long)shared.rpcExpected.load() - (long long)shared.rpcReceived.load());
    std::printf("bytes per player per second (payload): up %.0f, down %.0f\n", up, down);
    if (serverPid > 0) {
        std::printf("server CPU: %.0f%% of one core (%.0f%% in the kernel)\n", 100 * serverCpu,
                    serverCpu > 0 ? 100 * serverKernel / serverCpu : 0.0);
        std::printf("server peak RSS: %.1f MB\n", PeakRssMb(serverPid));
        const SocketCounts srv = UdpSockets(opt.port), cli = UdpSockets(0);
        std::printf("datagrams the kernel dropped for full buffers over the run: server %llu, clients %llu\n",
                    (unsigned long long)srv.drops, (unsigned long long)cli.drops);
    }
    if (haveCounts1) {
        const auto rate = [&](uint64_t a, uint64_t b) { return double(b - a) / measured; };
        std::printf(
            "server datagrams per second: out %.0f, in %.0f (%.0f of them states shed while behind)\n",
            rate(link0.out, link1.out), rate(link0.in, link1.in), rate(link0.shed, link1.shed));
        std::printf(
            "  of those out: %.0f acknowledgements alone, %.0f sent while polling; reliable sends %.0f/s, "
            "%.0f of "
            "them resends\n",
            rate(link0.ackOnly, link1.ackOnly), rate(link0.polling, link1.polling),
            rate(link0.reliable, link1.reliable), rate(link0.resent, link1.resent));
        const auto per = [](uint64_t a0, uint64_t a1, uint64_t c0, uint64_t c1) {
            return c1 > c0 ? double(a1 - a0) / double(c1 - c0) : 0.0;
        };
        std::printf(
            "  pings shed %.0f/s; datagrams per system call: read %.1f, written %.1f; the server's socket "
            "dropped %llu over the run by its own count\n",
            rate(link0.pingsShed, link1.pingsShed),
            per(link0.read, link1.read, link0.readCalls, link1.readCalls),
            per(link0.written, link1.written, link0.writeCalls, link1.writeCalls),
            (unsigned long long)link1.kernelDrops);
        std::printf(
            "  newcomers told busy over the run: %llu full, %llu saturated, %llu at the memory cap; %llu "
            "connects kept waiting for a seat unanswered\n",
            (unsigned long long)link1.busyFull, (unsigned long long)link1.busySaturated,
            (unsigned long long)link1.busyMemory, (unsigned long long)link1.busyWithheld);
    }
    if (opt.loss > 0) std::printf("proxy loss each way: %.1f%%\n", 100 * opt.loss);

    std::fflush(stdout);
    // Each client's goodbye waits a moment for its last data's acknowledgement: a slow server
    // would make thousands of them, one after another, take minutes, so the threads share them.
    {
        std::vector<std::thread> enders;
        const size_t share = (bots.size() + size_t(opt.threads) - 1) / size_t(std::max(opt.threads, 1));
        for (size_t from = 0; from < bots.size(); from += share)
            enders.emplace_back([&, from] {
                for (size_t i = from; i < std::min(bots.size(), from + share); ++i) bots[i].reset();
            });
        for (auto& e : enders) e.join();
    }
    bots.clear();
    proxy.reset();
    if (serverPid > 0) {
        kill(serverPid, SIGTERM);
        waitpid(serverPid, nullptr, 0);
    }
    return seated == total ? 0 : 1;
}
