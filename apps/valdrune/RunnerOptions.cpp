/*
 * Turns the command line into a RunnerOptions in two stages. CLI11 first settles which flags exist
 * and which may stand together; the code here then checks the values and the rules that hang on
 * more than one of them. Numbers are bound to local strings and pass through the readers in the
 * unnamed namespace, which store into the options only what is in range. A refusal prints a line
 * on stderr and gives 2, and the checks stop there. Since --help also returns 0, the parsed flag,
 * set on the last step alone, is what tells a caller that the run may go on.
 */
#include "apps/valdrune/RunnerOptions.h"

#include <filesystem>

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>

#include "platform/engine/system/Utf8.h"
#include "platform/net/transport/EnetTransport.h"

// "HOST:PORT" with a port of 1-65535; false when it is not that.
bool SplitServer(const std::string& text, std::string& host, uint16_t& port) {
    // The last colon splits the text, so a host may hold colons itself: "a:b:7777" gives host
    // "a:b" and port 7777. A colon at either end would leave the host or the port empty.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
    const std::string digits = text.substr(colon + 1);
    // Five digits at most keep std::stol within range, so it cannot throw, and the digit test
    // shuts out the sign and leading spaces it would take. "99999" gets past here and falls to the
    // range check below.
    if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    const long value = std::stol(digits);
    if (value < 1 || value > 65535) return false;
    // Both outputs are written only once every check has passed; on false they keep what they
    // held.
    host = text.substr(0, colon);
    port = static_cast<uint16_t>(value);
    return true;
}

namespace {

// Takes the text only if all of it is one number. std::from_chars stops at the first character it
// cannot use, so "12x" reads 12 but leaves its pointer short of the end and is refused; a leading
// space or plus sign fails too, and a value too large for T comes back as an error code.
template <class T>
std::optional<T> ParseWhole(const std::string& text) {
    T value{};
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// Same whole-text rule as ParseWhole. std::from_chars also reads "inf" and "nan", hence the finite
// test: a NaN would slip through the range comparisons in ReadReal, which are all false for it.
std::optional<double> ParseReal(const std::string& text) {
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Returns false in every case, so that a reader can print the refusal and fail in one return
// statement.
bool Refuse(const char* flag, const std::string& value, const char* allowed) {
    std::fprintf(stderr, "valdrune: %s takes %s, not '%s'\n", flag, allowed, value.c_str());
    return false;
}

// A whole number flag in [lo, hi]; the message says the range in words.
template <class T>
bool ReadWhole(const char* flag, const std::string& text, T lo, T hi, const char* allowed, T& out) {
    // Empty text is what a flag left out gives; out then keeps the default it came with.
    if (text.empty()) return true;
    const auto v = ParseWhole<T>(text);
    if (!v || *v < lo || *v > hi) return Refuse(flag, text, allowed);
    out = *v;
    return true;
}

// With loOpen the lower bound itself is refused. So --seconds 0 passes, while --frame-time 0 does
// not, though both have a lower bound of 0.
bool ReadReal(const char* flag, const std::string& text, double lo, double hi, bool loOpen,
              const char* allowed, double& out) {
    if (text.empty()) return true;
    const auto v = ParseReal(text);
    if (!v || *v > hi || (loOpen ? *v <= lo : *v < lo)) return Refuse(flag, text, allowed);
    out = *v;
    return true;
}

// The bytes are read as unsigned char on purpose: where char is signed, the bytes of a non-ASCII
// UTF-8 character are negative and would all count as below 0x20.
bool HasControl(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

// Every text flag given takes a value. A path may hold any bytes; a name is UTF-8 (a nickname is
// then cleaned as the menu cleans a typed one); the rest are UTF-8 without control characters.
bool CheckTextFlags(const CLI::App& app, const RunnerOptions& o) {
    enum Kind { Path, Name, Text };
    struct Flag {
        const char* name;
        const std::string& value;
        Kind kind;
    };
    // Each name must be one registered on the app under the same spelling, because get_option
    // throws for a name it does not know. The values are references into the options, so the table
    // sees what the parse stored.
    const Flag flags[] = {{"--data-dir", o.dataDir, Path},
                          {"--cloud-dir", o.cloudDir, Path},
                          {"--content-dir", o.contentDir, Path},
                          {"--scene", o.scene, Text},
                          {"--mode", o.mode, Text},
                          {"--arena", o.arena, Text},
                          {"--server", o.server, Text},
                          {"--nickname", o.nickname, Name},
                          {"--server-key", o.serverKey, Text},
                          {"--room", o.room, Text},
                          {"--password", o.password, Text}};
    for (const Flag& f : flags) {
        // The count, not the value, tells a flag that was left out from one given an empty value;
        // only the second is an error.
        if (app.get_option(f.name)->count() == 0) continue;
        const char* problem = nullptr;
        if (f.value.empty())
            problem = "a value, and was given an empty one";
        else if (f.kind != Path && !engine::IsValidUtf8(f.value))
            problem = "UTF-8 text";
        else if (f.kind == Text && HasControl(f.value))
            problem = "text without control characters";
        if (problem) {
            std::fprintf(stderr, "valdrune: %s takes %s\n", f.name, problem);
            return false;
        }
    }
    return true;
}

}  // namespace

// The parse and the readers write straight into o as they go, so after a return of 2 it may be
// half filled. Read it only when parsed is true.
int ParseRunnerOptions(int argc, char** argv, RunnerOptions& o, bool& parsed) {
    parsed = false;
    CLI::App app{"Valdrune: arena action game"};
    // Numbers are read as text and checked here, so that a bad one is named with its range.
    std::string frames, seconds, frameTime, seed, bots, maxScore, width, height, capture;
    // This local only gives --headless something to bind to and --window something to exclude. The
    // option that counts, o.headless, is derived from o.window further down.
    bool headless = false;
    auto* headlessOpt = app.add_flag("--headless", headless, "Run without a window (the default)");
    auto* windowOpt =
        app.add_flag("--window", o.window, "Open a window that draws the game and takes its input");
    windowOpt->excludes(headlessOpt);
    app.add_option("--width", width, "Window width in pixels (1 to the display's width)")->needs(windowOpt);
    app.add_option("--height", height, "Window height in pixels (1 to the display's height)")
        ->needs(windowOpt);
    auto* spectateOpt = app.add_flag("--spectate", o.spectate,
                                     "Watch an offline bot match in the window (the match flags apply; Tab "
                                     "or a click follows another fighter)")
                            ->needs(windowOpt);
    app.add_option("--frames", frames, "Frames to run (0 to 100000000)");
    app.add_option("--seconds", seconds, "Seconds to run or to play at most (0 to 86400)");
    app.add_option("--frame-time", frameTime, "Seconds per frame (above 0, at most 0.1)");
    app.add_option("--data-dir", o.dataDir, "Where preferences and saves live");
    app.add_option(
        "--cloud-dir", o.cloudDir,
        "The player's cloud folder (saved games, leaderboards); two data folders on one are two devices");
    app.add_option("--content-dir", o.contentDir,
                   "Where the game's content lives (wins over VDR_CONTENT_DIR)");
    app.add_option("--seed", seed, "Random seed (a whole number; drawn at random when not given)");
    app.add_flag("--verbose", o.verbose, "Also print the content's lists and the engine's diagnostics");
    auto* modeOpt = app.add_option("--mode", o.mode, "Play a bot match of this mode (id or name)");
    auto* arenaOpt = app.add_option("--arena", o.arena, "Play the bot match in this arena (id or name)");
    auto* botsOpt = app.add_option("--bots", bots, "Bots in the match (1 to 254)");
    auto* scoreOpt = app.add_option("--max-score", maxScore, "The score that wins (1 to 32767)");
    auto* sceneOpt = app.add_option("--scene", o.scene, "Scene to load instead of the first");
    auto* serverOpt =
        app.add_option("--server", o.server, "Play online through the room server at HOST:PORT");
    // Online, the room names the arena: a scene of one's own would be played outside it.
    for (auto* opt : {modeOpt, arenaOpt, botsOpt, scoreOpt, serverOpt, spectateOpt}) opt->excludes(sceneOpt);
    // A watched match is an offline bot match; online, the window's player plays.
    spectateOpt->excludes(serverOpt);
    app.add_option("--nickname", o.nickname, "Player name online (stored as the menu stores it)")
        ->needs(serverOpt);
    app.add_option("--server-key", o.serverKey,
                   "Connect only to the room server holding this public key (as it prints it at start)")
        ->needs(serverOpt);
    auto* roomOpt = app.add_option("--room", o.room,
                                   "Room to join online, made with the match flags when it does not exist")
                        ->needs(serverOpt);
    // Needing --room also keeps --password away from --quick-play, which excludes --room, and
    // brings in --server, which --room needs.
    app.add_option("--password", o.password, "The room's password (a new room's, or the one to join with)")
        ->needs(roomOpt);
    // Quick play picks the room, and a room it makes is the menu's random one: the room's own
    // flags have nothing to say there.
    auto* quickOpt =
        app.add_flag("--quick-play", o.quickPlay,
                     "Join a random open room online, or make one, as the menu's quick play does")
            ->needs(serverOpt)
            ->excludes(roomOpt);
    for (auto* opt : {modeOpt, arenaOpt, botsOpt, scoreOpt}) opt->excludes(quickOpt);
    auto* captureOpt = app.add_option("--capture", capture,
                                      "Developers: item icons (icons) or N frames of the main camera "
                                      "(frames, frames:N) with a transparent background into ./Screenshots")
                           ->needs(windowOpt);
    // A usage error is one line, named for the program, as every other refusal is.
    app.failure_message([](const CLI::App*, const CLI::Error& e) {
        return std::string("valdrune: ") + e.what() + " (--help lists the flags)\n";
    });
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version leave with 0; every usage error (an unknown flag, a pair that
        // excludes each other, a value missing) with 2, whatever CLI11's own code for it.
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    // The chain stops at the first bad number, so one line is printed however many are wrong. The
    // type is spelled out because the bounds are plain int literals, which would clash with a long
    // long output if T were deduced.
    const bool ok =
        ReadWhole<long long>("--frames", frames, 0, 100000000, "a whole number from 0 to 100000000",
                             o.frames) &&
        ReadReal("--seconds", seconds, 0, 86400, false, "a number of seconds from 0 to 86400", o.seconds) &&
        ReadReal("--frame-time", frameTime, 0, 0.1, true, "a number of seconds above 0 and at most 0.1",
                 o.frameTime) &&
        ReadWhole<int>("--seed", seed, INT32_MIN, INT32_MAX, "a whole number from -2147483648 to 2147483647",
                       o.seed) &&
        ReadWhole<int>("--bots", bots, 1, kMaxBots, "a whole number from 1 to 254", o.bots) &&
        ReadWhole<int>("--max-score", maxScore, 1, 32767, "a whole number from 1 to 32767", o.maxScore) &&
        ReadWhole<int>("--width", width, 1, kMaxWindowPixels, "a whole number of pixels from 1 to 16384",
                       o.width) &&
        ReadWhole<int>("--height", height, 1, kMaxWindowPixels, "a whole number of pixels from 1 to 16384",
                       o.height);
    if (!ok || !CheckTextFlags(app, o)) return 2;
    if (captureOpt->count() > 0) {
        if (!VDR::runner::ParseCapture(capture, o.capture)) {
            Refuse("--capture", capture, "icons, frames or frames:N with N from 1 to 100000");
            return 2;
        }
        // The icons are made in a scene of their own, outside any match.
        if (o.capture.kind == VDR::runner::CaptureRequest::Kind::Icons) {
            // This cannot be an excludes rule like the others, as it depends on the value given to
            // --capture: frames may go with these flags, icons may not. It also means that the
            // scene set below never replaces one the user asked for.
            if (sceneOpt->count() + modeOpt->count() + arenaOpt->count() + botsOpt->count() +
                    scoreOpt->count() + serverOpt->count() + spectateOpt->count() >
                0) {
                std::fprintf(stderr,
                             "valdrune: --capture icons runs in a scene of its own; it takes no "
                             "--scene, match or online flags\n");
                return 2;
            }
            o.scene = VDR::runner::kIconScene;
        }
    }
    // A new match each run: the seed is drawn, and printed, so that one can be played again.
    if (seed.empty()) o.seed = static_cast<int>(std::random_device{}() & 0x7fffffff);
    // The flag is registered in every build and refused only here, so --help lists it even where
    // the front end is left out.
    if (o.window && !kFrontendBuilt) {
        std::fprintf(stderr,
                     "valdrune: --window needs the desktop front end, which this build leaves out "
                     "(configure with -DVDR_FRONTEND=ON, or use make play)\n");
        return 2;
    }
    o.headless = !o.window;
    if (auto* cloud = app.get_option("--cloud-dir"); cloud->count() > 0) {
        std::error_code ec;
        // A folder that does not exist yet passes; only something else already at that path is
        // refused. The error_code overloads report a failed lookup without throwing, and a failed
        // exists counts as not there.
        if (std::filesystem::exists(o.cloudDir, ec) && !std::filesystem::is_directory(o.cloudDir, ec)) {
            std::fprintf(stderr, "valdrune: --cloud-dir '%s' is not a folder\n", o.cloudDir.c_str());
            return 2;
        }
    }
    // Counts are used so that a flag given its default value still asks for a match. --spectate
    // asks for one by itself.
    o.match = modeOpt->count() + arenaOpt->count() + botsOpt->count() + scoreOpt->count() > 0 || o.spectate;
    // The condition does work too: SplitServer fills in the host and port that the connection
    // uses. Offline it is not called and both stay as they were.
    if (o.online() && !SplitServer(o.server, o.serverHost, o.serverPort)) {
        std::fprintf(stderr, "valdrune: --server '%s' is not HOST:PORT with a port of 1-65535\n",
                     o.server.c_str());
        return 2;
    }
    // The key is only tested here. The text itself stays in the options, and PlayOnline parses it
    // again when it sets up the link.
    if (!o.serverKey.empty() && !net::ParseKeyHex(o.serverKey)) {
        std::fprintf(stderr,
                     "valdrune: --server-key takes the room server's public key as 64 hex digits, as "
                     "valdrune-server prints it after \"server key\"\n");
        return 2;
    }
    // In a window, --server alone is the address the menu's Online goes to.
    o.menuServer = o.window && o.online() && !o.quickPlay && roomOpt->count() == 0;
    if (o.online() && !o.quickPlay && roomOpt->count() == 0 && !o.menuServer) {
        std::fprintf(stderr,
                     "valdrune: --server needs --room NAME or --quick-play (or --window, for the menu)\n");
        return 2;
    }
    // --spectate cannot be the cause here, since it excludes --server at the parse; the match was
    // asked for by --mode, --arena, --bots or --max-score.
    if (o.menuServer && o.match) {
        std::fprintf(stderr,
                     "valdrune: --server without --room opens the menu; the match flags need --room\n");
        return 2;
    }
    // The limit is in bytes, so a name with non-ASCII letters reaches it in fewer characters: an
    // "é" in UTF-8 takes two. Quick play and the menu are let through, as they come without a room
    // name.
    if (o.online() && !o.quickPlay && !o.menuServer &&
        (o.room.empty() || o.room.size() > kMaxRoomNameBytes || HasControl(o.room))) {
        std::fprintf(stderr,
                     "valdrune: --room takes a room name of 1 to %zu bytes without control characters "
                     "(%zu bytes given)\n",
                     kMaxRoomNameBytes, o.room.size());
        return 2;
    }
    if (o.password.size() > kMaxPasswordBytes || HasControl(o.password)) {
        std::fprintf(stderr, "valdrune: --password takes at most %zu bytes without control characters\n",
                     kMaxPasswordBytes);
        return 2;
    }
    parsed = true;
    return 0;
}
