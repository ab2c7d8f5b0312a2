#pragma once
// Buttons with a fixed job and no code of their own in the screen that holds them: open or close
// a single screen, show a full screen, play the click sound, go back. Each adds its handler to the
// button on its own object when it starts.
#include <cstdint>

#include "game/ui/framework/ScreenId.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace VDR {

class UISingleScreenBase;

enum class SingleScreenAction : std::int32_t { Open = 0, Close = 1 };

class ButtonActivateSingleScreen : public engine::Behaviour {
public:
    engine::Ref<UISingleScreenBase> screen;
    SingleScreenAction action = SingleScreenAction::Open;
    void Start() override;
    void OnClick();
};

class ButtonChangeModeUI : public engine::Behaviour {
public:
    ScreenId targetScreen = ScreenId::None;
    void Start() override;
    void OnClick();
};

class ButtonClickSound : public engine::Behaviour {
public:
    bool useSecondClick = false;
    void Start() override;
    void OnClick();
};

// The back action the back key also runs, without the key's cooldown.
class ButtonGoBack : public engine::Behaviour {
public:
    void Start() override;
    void OnClick();
};

}  // namespace VDR
