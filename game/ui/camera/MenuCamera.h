#pragma once
// The menu scene's camera: while the armory is shown it stands on, or glides to, the view point of
// the armory's selected character slot, and on the other screens it glides back to its start view;
// it carries the menu music's two sources.
#include <vector>

#include "game/ui/framework/ScreenId.h"
#include "platform/engine/Component.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"

namespace VDR {

class MenuCamera : public engine::Behaviour {
public:
    static constexpr float kGlideRate = 5;

    engine::Ref<engine::Transform> startView;
    std::vector<engine::Ref<engine::Transform>> viewPoints;
    engine::Ref<engine::AudioSource> regularMusicSource, intenseMusicSource;
    engine::Ref<engine::Transform> currentView;
    engine::Ref<engine::Transform> cameraTransform;

    // The stored camera, else the one found in the loaded scenes (stored), else none.
    static MenuCamera* Instance();

    void HandleArmoryViewChanged(int viewIndex, bool smooth);
    void HandleScreenShown(ScreenId screenId);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Ref<engine::Transform> slotView_;  // the selected slot's, kept while another screen is shown
    bool armoryShown_ = false;
    static inline engine::Ref<MenuCamera> instance_;
    static inline const bool kResetRegistered = engine::Runtime::OnReset([] { instance_.Reset(); });
};

}  // namespace VDR
