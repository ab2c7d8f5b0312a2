#pragma once
// An online match, as the runner plays it headless: connect to the room server, join the named
// room or make it with the match flags through the network launcher, load the room's arena and
// play it in real time with the local character under AI control, printing what happens (the
// room's comings and goings, the kill feed, the board at game over). Whatever stops it is said in
// one line and gives its own exit code.
#include <csignal>
#include <cstdint>
#include <functional>
#include <string>

namespace VDR::runner {

// Exit codes of an online run.
enum OnlineExit : int {
    kExitPlayed = 0,        // played to game over or the time cap, or left on a signal
    kExitUnreachable = 3,   // the room server did not answer
    kExitLost = 4,          // the server shut down, timed out or cut the link
    kExitRoomFull = 5,      // the room or the server is full
    kExitWrongVersion = 6,  // the server or the room is of another version
    kExitWrongPassword = 7,
    kExitBanned = 8,   // banned from online play, from the room, or removed by its master
    kExitRefused = 9,  // the server refused a flag's value, or the room cannot be played here
};

struct OnlineSetup {
    std::string host, address;  // address: "HOST:PORT" as given
    std::uint16_t port = 0;
    std::string room, password;
    std::string serverKey;   // checked 64 hex digits, or empty
    bool quickPlay = false;  // no room named: the menu's quick play picks or makes one
    // A new room's: empty names and -1 take the defaults (deathmatch, colosseum, 7 bots, the
    // mode's maximum score).
    std::string mode, arena;
    int bots = -1, maxScore = -1;
    bool matchFlags = false;  // any of them given
    double frameTime = 1.0 / 60.0;
    bool verbose = false;     // diagnostics too (the data containers at the end)
    double capSeconds = 600;  // of play in the room, wall clock
    // A window: shows each frame stepped and takes its input (the person at it plays the local
    // character); false once it is closed, which leaves the room. None: headless, AI-driven.
    std::function<bool()> frame;
    // The game seconds the next frame covers (a window's: the wall time its last frame took, so
    // the match keeps the room's pace however long drawing takes); none: frameTime, frames kept
    // to the wall clock by waiting.
    std::function<double()> step;
};

// After the menu has loaded. `stop` is set (to the signal's number) by a signal handler.
int PlayOnline(const OnlineSetup& setup, const volatile std::sig_atomic_t& stop);

}  // namespace VDR::runner
