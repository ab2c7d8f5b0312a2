#include "apps/valdrune/RunnerOptions.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

namespace {

// "HOST:PORT" with a port of 1-65535; false when it is not that.
bool SplitServer(const std::string& text, std::string& host, uint16_t& port) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
    const std::string digits = text.substr(colon + 1);
    if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    const long value = std::stol(digits);
    if (value < 1 || value > 65535) return false;
    host = text.substr(0, colon);
    port = static_cast<uint16_t>(value);
    return true;
}

}  // namespace

int ParseRunnerOptions(int argc, char** argv, RunnerOptions& o, bool& parsed) {
    parsed = false;
    CLI::App app{"Valdrune: arena action game (headless runner)"};
    app.add_flag("--headless,!--window", o.headless, "Run without a window (the only mode built so far)");
    app.add_option("--frames", o.frames, "Frames to run")->check(CLI::NonNegativeNumber);
    app.add_option("--seconds", o.seconds, "Simulated seconds to run")->check(CLI::NonNegativeNumber);
    app.add_option("--frame-time", o.frameTime, "Seconds per frame")->check(CLI::PositiveNumber);
    app.add_option("--data-dir", o.dataDir, "Where preferences and saves live");
    app.add_option("--content-dir", o.contentDir, "Where the game's content lives");
    app.add_option("--seed", o.seed, "Random seed");
    auto* modeOpt = app.add_option("--mode", o.mode, "Play an offline bot match of this mode (id or name)");
    auto* arenaOpt =
        app.add_option("--arena", o.arena, "Play the offline bot match in this arena (id or name)");
    auto* botsOpt =
        app.add_option("--bots", o.bots, "Bots in the offline match")->check(CLI::Range(1, kMaxBots));
    auto* sceneOpt = app.add_option("--scene", o.scene, "Scene to load instead of the first");
    auto* serverOpt =
        app.add_option("--server", o.server, "Play online through the room server at HOST:PORT");
    for (auto* opt : {modeOpt, arenaOpt, botsOpt}) opt->excludes(serverOpt)->excludes(sceneOpt);
    app.add_option("--nickname", o.nickname, "Player name online")->needs(serverOpt);
    app.add_option("--room", o.room, "Room to join online, created when it does not exist")->needs(serverOpt);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }

    o.match = modeOpt->count() + arenaOpt->count() + botsOpt->count() > 0;
    if (!o.server.empty() && !SplitServer(o.server, o.serverHost, o.serverPort)) {
        std::fprintf(stderr, "valdrune: --server '%s' is not HOST:PORT with a port of 1-65535\n",
                     o.server.c_str());
        return 2;
    }
    parsed = true;
    return 0;
}
