// The UI check's walk: the steps a player takes through the screens, and what is read back
// from each drawn frame.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Text.h"
#include "tests/platform/frontend/WindowPlayer.h"

namespace uicheck {

using frontendtest::Box;
using frontendtest::WindowPlayer;

// One thing a player does to reach a screen or leave it.
struct Step {
    enum class Kind { Click, Key, Wait, Do } kind;
    std::string path;
    SDL_Keycode key = 0;
    int frames = 0;
    std::function<void(WindowPlayer&)> call;
};
inline Step Click(std::string path) {
    return {Step::Kind::Click, std::move(path)};
}
inline Step Press(SDL_Keycode key) {
    return {Step::Kind::Key, {}, key};
}
inline Step Wait(int frames) {
    return {Step::Kind::Wait, {}, 0, frames};
}
inline Step Do(std::function<void(WindowPlayer&)> call) {
    return {Step::Kind::Do, {}, 0, 0, std::move(call)};
}

struct Screen {
    bool fromHome;  // opened from the main screen: the player goes back there first
    std::string name;
    std::vector<Step> open;
    std::string shows;  // an object that is shown while the screen is
    std::vector<Step> leave;
    // A panel other than a modal one that no label below may read through (in the menu, that nothing
    // below may show through at all).
    std::string covers = {};
};

// Frames until the object at `path` shows (at most `most`).
Step Until(std::string path, int most = 1800);

class UiCheck {
public:
    UiCheck(WindowPlayer& player, std::string size) : p_(player), size_(std::move(size)) {}

    // Back to the main screen the way a player gets there: the back key, until it shows.
    void Home(const std::string& home);

    void Run(const std::vector<Screen>& screens, const std::string& home = {});
    std::vector<std::string> shots;

    // Each screen from the main screen, then one tap of the back key (pressed and let go within
    // a frame, as a quick tap at a slow frame rate): it closes, and the step before it shows.
    void RunBack(const std::vector<Screen>& screens, const std::string& home);

private:
    void Do(const Step& step);

    void Check(const std::string& name, const std::string& covers);

    // A panel covers what is drawn before it: no label below reads through it; a modal one is
    // drawn above everything else and takes every press inside the window. A modal panel, and a
    // screen of the menu over another, hide what is below them whole: nothing of it shows at all
    // (a board or a screen over a match lets the fight be seen, but none of its labels read).
    void CheckCovering(const frontend::Picture& with, const std::vector<engine::detail::DrawItem>& drawList,
                       const std::function<Box(const engine::Text*)>& inkOf, engine::GameObject* panel,
                       bool modal);

    WindowPlayer& p_;
    std::string size_;
};

// One picture of all the shots, each with its name beneath it.
void ContactSheet(const std::vector<std::string>& shots);

// The menu's screens, each from the main screen and back to it.
std::vector<Screen> MenuScreens();
// The menu's screens and panels that have a way back, each with what shows one step back (in
// `covers`).
std::vector<Screen> BackSteps();
// An arena's screens: into a deathmatch from the menu's offline create screen, through the first
// respawn, the match and its board, the pause panel and its leave question, a death, and back to
// the menu.
std::vector<Screen> ArenaScreens(const std::string& name, int mapIndex);
// A team match's board with its two panels, and its respawn screen after a death, where the team
// switch joins the Respawn button.
std::vector<Screen> TeamRespawnScreens();

}  // namespace uicheck
