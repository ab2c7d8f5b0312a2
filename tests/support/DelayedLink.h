#pragma once
// A UDP path on 127.0.0.1 that holds every datagram the same time each way: players far from the
// server, on one machine. Each client address gets a socket of its own towards the server, so the
// server still tells the clients apart. It runs on a thread of its own until it is destroyed.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace testsupport {

class DelayedLink {
public:
    DelayedLink(uint16_t serverPort, std::chrono::milliseconds oneWay)
        : server_(Address(serverPort)), oneWay_(oneWay), front_(Open()) {
        thread_ = std::thread([this] { Run(); });
    }
    ~DelayedLink() {
        stop_ = true;
        thread_.join();
        close(front_);
        for (const Link& link : links_) close(link.back);
    }
    DelayedLink(const DelayedLink&) = delete;
    DelayedLink& operator=(const DelayedLink&) = delete;

    // Where the clients connect instead of the server.
    uint16_t Port() const {
        sockaddr_in a{};
        socklen_t length = sizeof a;
        getsockname(front_, reinterpret_cast<sockaddr*>(&a), &length);
        return ntohs(a.sin_port);
    }

private:
    using Clock = std::chrono::steady_clock;
    struct Link {
        sockaddr_in client;
        int back;
    };
    struct Held {
        Clock::time_point due;
        int from;
        sockaddr_in to;
        std::vector<uint8_t> bytes;
    };

    static sockaddr_in Address(uint16_t port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        return a;
    }
    static int Open() {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        const sockaddr_in self = Address(0);
        if (fd < 0 || fcntl(fd, F_SETFL, O_NONBLOCK) != 0 ||
            bind(fd, reinterpret_cast<const sockaddr*>(&self), sizeof self) != 0)
            throw std::runtime_error("cannot open a UDP socket on 127.0.0.1");
        // A scene's worth of objects at a join comes in one burst: none of it may be lost here.
        const int size = 4 << 20;
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
        return fd;
    }

    int BackFor(const sockaddr_in& client) {
        for (const Link& link : links_)
            if (link.client.sin_addr.s_addr == client.sin_addr.s_addr &&
                link.client.sin_port == client.sin_port)
                return link.back;
        links_.push_back({client, Open()});
        return links_.back().back;
    }

    // Everything waiting on `fd`, held to go from `from` to `to` (the sender when `to` is null).
    void Take(int fd, int from, const sockaddr_in* to) {
        for (;;) {
            sockaddr_in sender{};
            socklen_t length = sizeof sender;
            const ssize_t n = recvfrom(fd, buffer_.data(), buffer_.size(), 0,
                                       reinterpret_cast<sockaddr*>(&sender), &length);
            if (n < 0) return;
            const int out = from < 0 ? BackFor(sender) : from;
            held_.push_back({Clock::now() + oneWay_, out, to ? *to : server_,
                             std::vector<uint8_t>(buffer_.begin(), buffer_.begin() + n)});
        }
    }

    void Run() {
        while (!stop_) {
            std::vector<pollfd> fds{{front_, POLLIN, 0}};
            for (const Link& link : links_) fds.push_back({link.back, POLLIN, 0});
            poll(fds.data(), fds.size(), 1);
            Take(front_, -1, nullptr);
            // Links made while reading stay unread until the next round.
            for (size_t i = 0; i + 1 < fds.size(); ++i) Take(links_[i].back, front_, &links_[i].client);
            // One delay for all: what was held first is due first.
            const auto now = Clock::now();
            for (; !held_.empty() && held_.front().due <= now; held_.pop_front()) {
                const Held& h = held_.front();
                sendto(h.from, h.bytes.data(), h.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&h.to),
                       sizeof h.to);
            }
        }
    }

    const sockaddr_in server_;
    const std::chrono::milliseconds oneWay_;
    const int front_;
    std::vector<Link> links_;
    std::deque<Held> held_;
    std::vector<uint8_t> buffer_ = std::vector<uint8_t>(65536);
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace testsupport
