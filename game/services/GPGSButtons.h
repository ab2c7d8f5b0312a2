#pragma once
// The menu's cloud widgets: the sign-in button (which also signs out), the load and save buttons,
// and the status icon that shows whether the service answered the last request and whether a cloud
// operation runs. They keep no state: they show the manager's flags when enabled, then follow its
// events.
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/math/Color.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace VDR {

class ButtonGPGSSignIn : public engine::Behaviour {
public:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> statusText;
    engine::Ref<engine::Image> statusIcon;
    engine::Ref<engine::Image> background;
    engine::Ref<engine::GameObject> connectionStatusObject;
    // Sprite names, made into sprites when first shown.
    std::string connectedSprite;
    std::string disconnectedSprite;
    engine::Color connectedColor{0, 0, 0, 0};
    engine::Color disconnectedColor{0, 0, 0, 0};

    void OnEnable() override;
    void OnDisable() override;
    void SetMode(bool signingIn);
};

class ButtonGPGSLoadGame : public engine::Behaviour {
public:
    void Start() override;
};

class ButtonGPGSSaveGame : public engine::Behaviour {
public:
    void Start() override;
};

class GPGSStatusVizualizer : public engine::Behaviour {
public:
    engine::Ref<engine::Image> statusImage;
    engine::Ref<engine::GameObject> syncIndicatorGo;
    engine::Color connectedColor{0, 0, 0, 0};
    engine::Color disconnectedColor{0, 0, 0, 0};

    void OnEnable() override;
    void OnDisable() override;
    void ShowCloudBusy(bool busy);
    void ShowSignedIn(bool connected);
};

// Placed in the menu with no fields and no behaviour of its own.
class CloudSyncManager : public engine::Behaviour {};

}  // namespace VDR
