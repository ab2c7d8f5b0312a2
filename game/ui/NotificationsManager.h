#pragma once
// Minimal form, to be completed by the HUD subsystem: the notification kinds the progress stores
// post (2 currency spent, 3 currency gained, 9 class experience gained, 10 class level reached),
// kept as panel records with the sounds they played, so the stores' notices can be read back.
// A kind with an entry in `notificationTypes` shows real panels made from the entry's template.
#include <cstdint>
#include <string>
#include <vector>

#include "game/audio/SoundData.h"
#include "platform/engine/Component.h"
#include "platform/engine/FieldList.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Color.h"

namespace VDR {

enum class NotificationDisplayMode : std::int32_t {
    AddNew = 0,              // every notice gets a new panel
    ReplaceSameType = 1,     // the first enabled panel of the kind goes first
    UpdateSameType = 2,      // the first enabled panel of the kind that accepts updates takes it
    ReplaceInContainer = 3,  // the first enabled panel in the kind's container goes first
};

// One kind's panels: the template copied under the container, how earlier panels are treated,
// and the sound of a notice (the second one while the manager's `useSecondSound` is on).
struct NotificationTypeConfig {
    std::int32_t type = 0;
    engine::TemplateRef panelTemplate;
    engine::Ref<engine::Transform> container;
    NotificationDisplayMode displayMode = NotificationDisplayMode::AddNew;
    SfxType sound = SfxType::None;
    SfxType secondSound = SfxType::None;
};
VDR_STRUCT(NotificationTypeConfig, type, panelTemplate, container, displayMode, sound, secondSound);

class NotificationsManager : public engine::Behaviour {
public:
    struct Panel {
        std::int32_t kind = 0;
        float value = 0;
        std::string text, text2, icon;
        engine::Color color1, color2;
        bool flag = false;
        bool shown = true;
        int updates = 0;  // times a later notification of the kind reused this panel
    };

    std::vector<Panel> panels;
    int soundsPlayed = 0;
    std::vector<NotificationTypeConfig> notificationTypes;
    bool useSecondSound = false;

    // None when the loaded scenes hold no notifications manager.
    static NotificationsManager* GetInstance();
    static void Show(std::int32_t kind, float value, const std::string& text, const std::string& text2,
                     const std::string& icon, const engine::Color& color1, const engine::Color& color2,
                     bool flag);
    void ShowNotification(std::int32_t kind, float value, const std::string& text, const std::string& text2,
                          const std::string& icon, const engine::Color& color1, const engine::Color& color2,
                          bool flag);
    // A shown panel goes away (its time ran out); a later notice of its kind makes a new one.
    void HidePanels(std::int32_t kind);

    void Awake() override;

private:
    const NotificationTypeConfig* FindType(std::int32_t kind) const;
    void ShowPanel(const NotificationTypeConfig& entry, float value, const std::string& text,
                   const std::string& text2, const std::string& icon, const engine::Color& color1,
                   const engine::Color& color2, bool flag);
    void PlaySound(SfxType sound);
};

}  // namespace VDR
