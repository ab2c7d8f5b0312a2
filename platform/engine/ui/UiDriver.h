#pragma once
// Drives screens in tests and scripted headless runs the way a player would: every action goes
// through injected touches and real frames, so hit testing, canvas groups and interactable
// switches apply; reading helpers report what a screen shows.
//
//   UiDriver ui;
//   ui.Click("OK");                          // a button by label (or "Canvas/Dialog/OK" by path)
//   ui.Type("Canvas/Password/Field", "hunter2");
//   EXPECT_EQ(UiDriver::TextOf("Canvas/Dialog/Message"), "Saved");
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/math/Vector2.h"

namespace engine {

class Button;

class UiDriver {
public:
    explicit UiDriver(double frameSeconds = 1.0 / 60.0, int fingerId = 0);

    // A path names objects from a root down ("Canvas/Panel/OK"); its first name may also be any
    // object's. Inactive objects are found too; null when nothing matches.
    static GameObject* Find(std::string_view path);
    // By path, else the first shown button whose label (a text at or under it) reads `label`.
    static Button* FindButton(std::string_view pathOrLabel);

    // Taps the button's centre (a button found by path is tapped even when faded out, as a
    // player's tap would reach it). False when there is no such button, or when something else
    // (an element on top, a non-interactable group) takes the press; the tap happens anyway.
    bool Click(std::string_view pathOrLabel);
    bool Click(GameObject* target);
    void Tap(Vector2 screenPoint);
    // Press at `from`, `steps` moves to `to`, release there: one frame each.
    void Drag(Vector2 from, Vector2 to, int steps = 5);
    void Press(Vector2 screenPoint);
    void MoveTo(Vector2 screenPoint);
    void Release(Vector2 screenPoint);
    // Taps the field, types the text and, with submit, presses return. False when the field is
    // missing or did not start editing.
    bool Type(std::string_view fieldPath, std::string_view text, bool submit = true);
    // Opens the dropdown and taps the option with that text. False when either is missing.
    bool SelectOption(std::string_view dropdownPath, std::string_view optionText);
    void Frames(int count = 1);

    // The plain text of the first label at or under the object ("" when none).
    static std::string TextOf(std::string_view path);
    // Active, under enabled canvases, not faded out, and its own graphic (if any) enabled.
    static bool IsShown(std::string_view path);
    static bool IsShown(const GameObject* go);
    // The fill amount of its image; -1 when it has none.
    static float FillOf(std::string_view path);
    // Plain texts of the shown labels, in draw order (under `rootPath` when given).
    static std::vector<std::string> VisibleTexts(std::string_view rootPath = {});
    // Screen point of the centre of an object's rect.
    static Vector2 CenterOf(const GameObject* go);
    static GameObject* TopmostAt(Vector2 screenPoint);

private:
    double frame_;
    int finger_;
};

}  // namespace engine
