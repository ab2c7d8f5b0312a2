#pragma once
// Minimal form, to be completed by the HUD subsystem: the notification kinds the progress stores
// post (2 currency spent, 3 currency gained, 9 class experience gained, 10 class level reached),
// kept as panel records with the sounds they played, so the stores' notices can be read back.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/math/Color.h"

namespace VDR {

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
};

}  // namespace VDR
