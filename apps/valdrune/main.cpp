// The game's runner: boots the engine, loads a scene and steps it headless.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <string>

#include "game/core/boot/Boot.h"
#include "game/data/GameDataReport.h"
#include "game/localization/ContentError.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/system/Application.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"
#include "platform/engine/system/Prefs.h"

int main(int argc, char** argv) {
    CLI::App app{"Valdrune: arena action game (headless runner)"};
    bool headless = true;
    long long frames = -1;
    double seconds = -1;
    double frameTime = 1.0 / 60.0;
    std::string dataDir;
    std::string contentDir;
    int seed = 0;
    std::string scene;
    app.add_flag("--headless,!--window", headless, "Run without a window (the only mode built so far)");
    app.add_option("--frames", frames, "Frames to run")->check(CLI::NonNegativeNumber);
    app.add_option("--seconds", seconds, "Simulated seconds to run")->check(CLI::NonNegativeNumber);
    app.add_option("--frame-time", frameTime, "Seconds per frame")->check(CLI::PositiveNumber);
    app.add_option("--data-dir", dataDir, "Where preferences and saves live");
    app.add_option("--content-dir", contentDir, "Where the game's content lives");
    app.add_option("--seed", seed, "Random seed");
    app.add_option("--scene", scene, "Scene to load instead of the first");
    CLI11_PARSE(app, argc, argv);

    if (!headless) {
        std::fprintf(stderr, "valdrune: only headless runs are available in this build\n");
        return 2;
    }
    if (!dataDir.empty()) engine::Paths::SetDataDir(dataDir);
    if (!contentDir.empty()) engine::Paths::SetContentDir(contentDir);
    engine::Random::InitState(seed);

    // Broken content stops the game before anything is half-built.
    try {
        std::printf("%s", VDR::GameDataReport().c_str());
    } catch (const VDR::ContentError& e) {
        std::fprintf(stderr, "valdrune: the content is broken:\n");
        for (const auto& p : e.problems()) std::fprintf(stderr, "  %s\n", p.c_str());
        return 1;
    }

    // The start scene's starter boots the game and loads the menu (or the scene asked for). The
    // starter turns the log off; a start-up that fails says why on stderr all the same.
    if (!VDR::Boot::LoadStartScene()) {
        std::fprintf(stderr, "valdrune: the start scene did not load\n");
        engine::Runtime::Reset();
        return 1;
    }
    if (!scene.empty() && !engine::SceneManager::LoadScene(scene)) {
        std::fprintf(stderr, "valdrune: scene '%s' did not load\n", scene.c_str());
        engine::Runtime::Reset();
        return 1;
    }

    long long total =
        frames >= 0 ? frames : static_cast<long long>(std::ceil((seconds >= 0 ? seconds : 10.0) / frameTime));
    long long ran = 0;
    for (; ran < total && !engine::Application::quitRequested() && VDR::Boot::failure().empty(); ++ran)
        engine::Runtime::Step(frameTime);
    if (!VDR::Boot::failure().empty()) {
        std::fprintf(stderr, "valdrune: the game could not start; stopped after %lld frames\n", ran);
        engine::Runtime::Reset();
        return 1;
    }

    std::printf("%s", VDR::Boot::Report().c_str());
    engine::Runtime::Quit();
    engine::Prefs::Flush();
    std::printf("valdrune: ran %lld frames (%.2f s)\n", ran, static_cast<double>(ran) * frameTime);
    // Tear the world down while every engine service it uses still exists.
    engine::Runtime::Reset();
    return 0;
}
