#pragma once
// Keeps the room's master client on a well-connected player: every client measures its round trip
// for ten seconds and publishes the mean as its player property "p"; a client far too slow on a
// hand-picked region disconnects (to come back on an automatic one); the master client then hands
// its role to the player with the lowest published ping, 15 s after its measurement and every 60 s.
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

    bool samplingRunning = false;
    bool handOverRunning = false;
    int candidatePlayer = 0;  // actor numbers of the hand-over's examined and best players (0: none)
    int bestPlayer = 0;
    float lastMeanPing = 0;

    // Starts (again, from zero samples) the ping measurement; nothing in offline mode.
    void StartPingSampling();
    void StopHandOver();
    // The player the master role should go to now: the lowest published "p" below 1000, ties to
    // the earlier player; 0 when there is none.
    static int ChooseBestPlayer();
    // A player's published ping; 1000 when unpublished or not a float.
    static float PublishedPing(const net::Player& player);

    void OnDisable() override;

protected:
    // The service's current round trip, whole milliseconds.
    virtual int RoundTripMs() const;

private:
    engine::Coroutine SamplePing();
    engine::Coroutine HandOver();
    void StartHandOver();

    engine::CoroutineHandle samplingRoutine_;
    engine::CoroutineHandle handOverRoutine_;
};

}  // namespace VDR
