#include "platform/net/transport/DatagramBatch.h"

#include <cerrno>
#include <cstring>

namespace net::link {

namespace {

thread_local DatagramBatch* tBatch = nullptr;

void ToSockaddr(const ENetAddress& a, sockaddr_in& s) {
    s = {};
    s.sin_family = AF_INET;
    s.sin_port = ENET_HOST_TO_NET_16(a.port);
    s.sin_addr.s_addr = a.host;
}

// Gathers ENet's buffers into one datagram of `out`; its length, or -1 when it would not fit.
int Gather(const ENetBuffer* buffers, size_t count, uint8_t* out, size_t room) {
    size_t n = 0;
    for (size_t i = 0; i < count; ++i) {
        if (buffers[i].dataLength > room - n) return -1;
        if (buffers[i].dataLength == 0) continue;  // an empty message's data may be null
        std::memcpy(out + n, buffers[i].data, buffers[i].dataLength);
        n += buffers[i].dataLength;
    }
    return int(n);
}

// One datagram at a time, for every socket no batch is bound to: what ENet's own calls do, except
// that a datagram larger than the buffers is skipped rather than reported as an error.
int ReceiveOne(ENetSocket socket, ENetAddress* from, ENetBuffer* buffers, size_t count) {
    for (;;) {
        sockaddr_in sin{};
        msghdr m{};
        m.msg_name = &sin;
        m.msg_namelen = sizeof sin;
        m.msg_iov = reinterpret_cast<iovec*>(buffers);
        m.msg_iovlen = count;
        const ssize_t got = recvmsg(socket, &m, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno == EWOULDBLOCK || errno == EAGAIN ? 0 : -1;
        }
        if (m.msg_flags & MSG_TRUNC) continue;
        if (from) from->host = sin.sin_addr.s_addr, from->port = ENET_NET_TO_HOST_16(sin.sin_port);
        return int(got);
    }
}

int SendOne(ENetSocket socket, const ENetAddress* to, const ENetBuffer* buffers, size_t count) {
    size_t total = 0;
    for (size_t i = 0; i < count; ++i) total += buffers[i].dataLength;
    if (total == 0) return 0;  // what the link would not seal: nothing leaves
    sockaddr_in sin{};
    msghdr m{};
    if (to) {
        ToSockaddr(*to, sin);
        m.msg_name = &sin;
        m.msg_namelen = sizeof sin;
    }
    m.msg_iov = const_cast<iovec*>(reinterpret_cast<const iovec*>(buffers));
    m.msg_iovlen = count;
    const ssize_t sent = sendmsg(socket, &m, MSG_NOSIGNAL);
    if (sent < 0) return errno == EWOULDBLOCK || errno == EAGAIN ? 0 : -1;
    return int(sent);
}

}  // namespace

static_assert(sizeof(ENetBuffer) == sizeof(iovec), "ENet's buffers are the system's vectors");

DatagramBatch::DatagramBatch(ENetSocket socket) : socket_(socket) {
    for (size_t i = 0; i < kSize; ++i) {
        inVectors_[i] = {in_[i].data(), in_[i].size()};
        outVectors_[i] = {out_[i].data(), 0};
        msghdr& o = outHeaders_[i].msg_hdr;
        o.msg_name = &outTo_[i];
        o.msg_namelen = sizeof outTo_[i];
        o.msg_iov = &outVectors_[i];
        o.msg_iovlen = 1;
    }
}

void DatagramBatch::Refill() {
    got_ = next_ = 0;
    for (size_t i = 0; i < kSize; ++i) {
        msghdr& m = inHeaders_[i].msg_hdr;
        m = {};
        m.msg_name = &inFrom_[i];
        m.msg_namelen = sizeof inFrom_[i];
        m.msg_iov = &inVectors_[i];
        m.msg_iovlen = 1;
    }
    int r;
    do r = recvmmsg(socket_, inHeaders_.data(), kSize, MSG_DONTWAIT, nullptr);
    while (r < 0 && errno == EINTR);
    ++receiveCalls;
    full_ = r == int(kSize);
    drained_ = !full_;
    if (r <= 0) return;
    got_ = size_t(r);
    datagramsRead += got_;
}

int DatagramBatch::Receive(ENetAddress* from, ENetBuffer* into, size_t count) {
    for (;;) {
        if (next_ == got_) {
            if (drained_) return 0;
            Refill();
            if (got_ == 0) return 0;
        }
        const size_t i = next_++;
        const msghdr& m = inHeaders_[i].msg_hdr;
        const size_t n = inHeaders_[i].msg_len;
        if ((m.msg_flags & MSG_TRUNC) || count == 0 || n > into[0].dataLength) continue;
        std::memcpy(into[0].data, in_[i].data(), n);
        if (from)
            from->host = inFrom_[i].sin_addr.s_addr, from->port = ENET_NET_TO_HOST_16(inFrom_[i].sin_port);
        return int(n);
    }
}

int DatagramBatch::Send(const ENetAddress* to, const ENetBuffer* buffers, size_t count) {
    if (!to) return SendOne(socket_, to, buffers, count);
    if (held_ == kSize) FlushSends();
    const int n = Gather(buffers, count, out_[held_].data(), out_[held_].size());
    if (n <= 0) return n;  // 0: what the link would not seal, which does not leave
    outVectors_[held_].iov_len = size_t(n);
    ToSockaddr(*to, outTo_[held_]);
    ++held_;
    return n;
}

void DatagramBatch::FlushSends() {
    size_t at = 0;
    while (at < held_) {
        const int r = sendmmsg(socket_, outHeaders_.data() + at, unsigned(held_ - at), MSG_NOSIGNAL);
        ++sendCalls;
        if (r > 0) {
            at += size_t(r);
            datagramsWritten += size_t(r);
        } else if (r < 0 && errno == EINTR) {
            continue;
        } else if (r < 0 && (errno == EWOULDBLOCK || errno == EAGAIN)) {
            sendsFailed += held_ - at;  // the send buffer is full: the rest are lost, as UDP may
            break;
        } else {
            ++sendsFailed;  // this one cannot go (an address the system refuses); the rest may
            ++at;
        }
    }
    held_ = 0;
}

BatchScope::BatchScope(DatagramBatch* batch) : previous_(tBatch), batch_(batch) {
    tBatch = batch;
}

BatchScope::~BatchScope() {
    if (batch_) batch_->FlushSends();
    tBatch = previous_;
}

}  // namespace net::link

// ENet's socket layer for sending and receiving, over ENet's own: ENet calls these through the
// dynamic linker, so the link's definitions answer, and a socket a batch is bound to on this
// thread is read and written through it.
extern "C" {

int enet_socket_receive(ENetSocket socket, ENetAddress* address, ENetBuffer* buffers, size_t bufferCount) {
    if (net::link::DatagramBatch* b = net::link::tBatch; b && b->Socket() == socket)
        return b->Receive(address, buffers, bufferCount);
    return net::link::ReceiveOne(socket, address, buffers, bufferCount);
}

int enet_socket_send(ENetSocket socket, const ENetAddress* address, const ENetBuffer* buffers,
                     size_t bufferCount) {
    if (net::link::DatagramBatch* b = net::link::tBatch; b && b->Socket() == socket)
        return b->Send(address, buffers, bufferCount);
    return net::link::SendOne(socket, address, buffers, bufferCount);
}

}  // extern "C"
