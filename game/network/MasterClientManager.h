#pragma once
// Keeps the room's master client on a well-connected player: every client measures its round trip
// for ten seconds and publishes the mean as its player property "p"; a client far too slow on a
// hand-picked region disconnects (to come back on an automatic one); the master client then hands
// its role to the player with the shortest round trip, 15 s after its measurement and every 60 s.
// The round trips it goes by are the ones the server measures on each link and publishes, never
// what a member says of itself; and the role moves only to a player clearly nearer than the
// master, since between near equals (on one machine, say) round trips are noise, and a hand-over
// on noise only goes back again. Only a player the server sees run the match is chosen: one still
// loading, or one that held the role and ran none of it, would leave the match without a referee.
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"

namespace net {
struct Player;
}

namespace VDR {

class MasterClientManager : public engine::Behaviour {
public:
    static constexpr float kUnpublishedPing = 1000;
    static constexpr int kSamples = 10;
    // A player takes the role only with a round trip this much shorter than the master's, and at
    // most half of it.
    static constexpr int kHandOverMarginMs = 30;

    bool samplingRunning = false;
    bool handOverRunning = false;
    int candidatePlayer = 0;  // actor numbers of the hand-over's examined and best players (0: none)
    int bestPlayer = 0;
    float lastMeanPing = 0;

    // Starts (again, from zero samples) the ping measurement; nothing in offline mode.
    void StartPingSampling();
    void StopHandOver();
    // The player in play with the shortest round trip, below 1000 ms, ties to the earlier player;
    // 0 when there is none, or nobody else in the room.
    int ChooseBestPlayer() const;
    // Whether the role should go from the master to `best`: clearly nearer (see kHandOverMarginMs).
    bool ClearlyNearer(const net::Player& best, const net::Player& master) const;
    // A player's own published ping ("p"); 1000 when unpublished or not a float.
    static float PublishedPing(const net::Player& player);

    void OnDisable() override;

protected:
    // The service's current round trip, whole milliseconds.
    virtual int RoundTripMs() const;
    // A player's round trip as the server measures and publishes it; 1000 before it has one.
    virtual float PingOf(const net::Player& player) const;

private:
    engine::Coroutine SamplePing();
    engine::Coroutine HandOver();
    void StartHandOver();

    engine::CoroutineHandle samplingRoutine_;
    engine::CoroutineHandle handOverRoutine_;
};

}  // namespace VDR
