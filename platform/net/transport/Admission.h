#pragma once
// How far behind the server is on its socket, what it sheds for it, and how fast it seats
// newcomers. Plain state with the time handed in, so every step is the same for the same input.
//
// The way back is a ladder on the bytes waiting in the receive buffer: past a sixteenth of the
// buffer states are shed (datagrams of unreliable data only), past an eighth pings too, past a
// quarter, or once the kernel has dropped a datagram, no newcomer is let in. Each step is left only
// once the backlog is back under half its entry mark, so the ladder comes down in order as the
// socket drains. Acknowledgements and reliable data are never shed: a lost acknowledgement is a
// resend into the same full socket.
//
// Seating runs at a rate of its own: it grows while the socket is drained and the ticks leave
// time to spare, and halves while the server is behind or its ticks take their whole period, so a
// ramp of thousands of connects is let in as fast as the server keeps up and no faster. A connect
// over the rate is told the server is busy, and tries again. Closed, seats still come at a trickle
// of their own: only a connect that proved its cookie asks for one, and a real client among a flood
// of them would otherwise never get in while the flood lasts.
//
// While seats are scarce, each address gets one in turn, so that a flood from one address cannot
// keep the others out. The turn holds only where newcomers of another address are waiting too: an
// address alone (players behind one gateway) is seated at the full rate, where turns would hold it
// to one seat each turn while its waiting newcomers' tries fill the socket.
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace net {

class Admission {
public:
    enum class Level : uint8_t { Normal, ShedStates, ShedPings, Closed };

    struct Settings {
        double firstRate = 2000;  // seats a second at the start: as many as it may, until the ticks say
        double minRate = 50, maxRate = 2000;
        double rateStep = 200;  // added each window while the server has room
        double window = 0.1;    // seconds between changes of the rate
        // The ticks' share of the time past which the rate halves (they leave the loop no rest: a
        // server at its core's end, or one whose core is shared), and under which it may grow.
        double busyHigh = 0.98;
        double busyLow = 0.9;
        double saturatedSeconds = 2;  // how long a kernel drop keeps newcomers out
        double closedRate = 100;      // seats a second while closed (at most the rate's)
        double seatTurn = 0.5;        // while seats are scarce: an address's wait after its last
        // How long a newcomer refused a seat counts as waiting: its connect comes again every
        // fifth of a second while it waits, later from a loaded client.
        double waitSeen = 1;
    };

    Admission() : Admission(Settings{}) {}
    explicit Admission(Settings settings);

    // A look at the socket: bytes waiting, the buffer's size, and whether the kernel has dropped
    // datagrams since the last look.
    void Fill(uint32_t queued, uint32_t buffer, bool dropped, double now);
    // One tick of the server's loop: its work ran from `start` to `end` (Poll to Flush).
    void Tick(double start, double end);
    // A newcomer asks for a place now: true takes one of the rate's seats. One that may wait
    // leaves `keep` (a share of the burst) for those that may not.
    bool Seat(double now, double keep = 0);
    // Whether seats are scarce now: fewer than half the rate's burst are left.
    bool Scarce(double now) const;
    // Whether a newcomer of `address`, which took its last seat at `lastSeat`, waits for its turn.
    bool WaitsTurn(uint32_t address, double lastSeat, double now) const;
    // A newcomer of `address` was refused a seat now (for the rate or its turn).
    void Waited(uint32_t address, double now);

    Level Current() const { return level_; }
    bool Sheds(Level what) const { return level_ >= what; }
    double Rate() const { return rate_; }
    // The share of the last full window's time the ticks took.
    double Busy() const { return busy_; }

private:
    void Adjust(double now);
    bool ClosedAt(double now) const { return level_ == Level::Closed || now < saturatedUntil_; }
    double RateAt(double now) const;
    double Burst(double now) const;
    double TokensAt(double now) const;

    Settings s_;
    Level level_ = Level::Normal;
    double saturatedUntil_ = 0;
    double rate_, tokens_ = 0, lastSeat_ = 0;
    double windowStart_ = -1, workInWindow_ = 0, lastTickStart_ = -1, lastTickEnd_ = -1;
    double busy_ = 0;
    struct Waiter {
        uint32_t address = 0;
        double at = -1e9;
    };
    // The address refused last, and the last refused of any other: enough to tell whether an
    // address other than a newcomer's waits.
    Waiter lastWaiter_, otherWaiter_;
};

// Which newcomers refused a seat for the rate (or their address's turn) are told the server is busy.
// A newcomer's connect comes again every fifth of a second while it waits, and seats come many a
// second: one refused for less than `grace` is most likely seated on one of those tries, so it is
// told nothing; one still refused past that is told, and again once each `grace` while it waits,
// never at every try. Kept per source (address and port), at most `cap` of them: past that, a
// newcomer not known is told at once.
class BusyAnswers {
public:
    explicit BusyAnswers(double grace = 1, size_t cap = 16384) : grace_(grace), cap_(cap) {}
    // The newcomer from `source` is refused a seat now: whether to tell it.
    bool Tell(uint64_t source, double now);
    // Forgets those not refused for `grace`: seated, or gone.
    void Forget(double now);
    size_t Waiting() const { return waiting_.size(); }

private:
    struct Wait {
        double first = 0, told = -1e9, last = 0;
    };
    double grace_;
    size_t cap_;
    std::unordered_map<uint64_t, Wait> waiting_;
};

const char* AdmissionLevelName(Admission::Level level);

}  // namespace net
