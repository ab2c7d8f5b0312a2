#pragma once
// The server's socket read and written many datagrams to a system call (recvmmsg, sendmmsg)
// instead of one. ENet reads and writes through enet_socket_receive and enet_socket_send, which
// the link defines over ENet's own (DatagramBatch.cpp): while a batch is bound on a thread, the
// calls for its socket are answered from it, and every other socket goes on to ENet's.
#include <enet/enet.h>
#include <sys/socket.h>

#include <netinet/in.h>
#include <array>
#include <cstddef>
#include <cstdint>

namespace net::link {

class DatagramBatch {
public:
    static constexpr size_t kSize = 64;  // datagrams a system call moves at most

    explicit DatagramBatch(ENetSocket socket);
    DatagramBatch(const DatagramBatch&) = delete;
    DatagramBatch& operator=(const DatagramBatch&) = delete;

    ENetSocket Socket() const { return socket_; }
    // As enet_socket_receive answers: the next datagram's length (copied into `into`), 0 when none
    // waits, -1 on an error. A datagram too large for `into` is skipped.
    int Receive(ENetAddress* from, ENetBuffer* into, size_t count);
    // As enet_socket_send answers: the datagram is copied, to leave with the batch.
    int Send(const ENetAddress* to, const ENetBuffer* buffers, size_t count);
    // Sends what is held now.
    void FlushSends();
    // Whether the socket may hold more than was read: the last read filled the batch, or what it
    // read is not all handed on yet. A new pass starts each service call, so that datagrams which
    // came after a read that emptied the socket are read in the next.
    bool MoreWaiting() const { return next_ < got_ || full_; }
    void NewPass() { drained_ = false; }

    // How many system calls moved how many datagrams.
    uint64_t receiveCalls = 0, datagramsRead = 0, sendCalls = 0, datagramsWritten = 0, sendsFailed = 0;

private:
    void Refill();

    ENetSocket socket_;
    // Reading.
    std::array<std::array<uint8_t, ENET_PROTOCOL_MAXIMUM_MTU>, kSize> in_{};
    std::array<mmsghdr, kSize> inHeaders_{};
    std::array<iovec, kSize> inVectors_{};
    std::array<sockaddr_in, kSize> inFrom_{};
    size_t got_ = 0, next_ = 0;
    bool full_ = false;     // the last read filled the batch
    bool drained_ = false;  // the last read in this pass found the socket empty
    // Writing.
    std::array<std::array<uint8_t, ENET_PROTOCOL_MAXIMUM_MTU>, kSize> out_{};
    std::array<mmsghdr, kSize> outHeaders_{};
    std::array<iovec, kSize> outVectors_{};
    std::array<sockaddr_in, kSize> outTo_{};
    size_t held_ = 0;
};

// While alive, ENet's socket calls on this thread for the batch's socket go through the batch;
// the scope sends what the batch holds when it ends.
class BatchScope {
public:
    explicit BatchScope(DatagramBatch* batch);
    ~BatchScope();
    BatchScope(const BatchScope&) = delete;
    BatchScope& operator=(const BatchScope&) = delete;

private:
    DatagramBatch* previous_;
    DatagramBatch* batch_;
};

}  // namespace net::link
