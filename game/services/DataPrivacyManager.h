#pragma once
// The player's data-privacy answer, one stored integer read fresh each time, and the two small
// button components: one opens the privacy policy, one stores a refusal.
#include <cstdint>

#include "platform/engine/Component.h"

namespace engine {
class Button;
}

namespace VDR {

enum class ConsentStatus : std::int32_t { NotAsked = 0, Declined = 1, Granted = 2 };

class DataPrivacyManager : public engine::Behaviour {
public:
    // The stored value as it is (0 when none is stored).
    static int GetConsentStatus();
    // Stored and saved at once.
    static void SetConsentStatus(int status);
    static void OpenPrivacyPolicy();
};

class PrivacyPolicyButton : public engine::Behaviour {
public:
    engine::Ref<engine::Button> targetButton;
    void Start() override;
    void HandleClick() { DataPrivacyManager::OpenPrivacyPolicy(); }
};

class DataPrivacySettingsButtonHelper : public engine::Behaviour {
public:
    engine::Ref<engine::Button> targetButton;
    void Start() override;
    void HandleClick() { DataPrivacyManager::SetConsentStatus(static_cast<int>(ConsentStatus::Declined)); }
};

}  // namespace VDR
