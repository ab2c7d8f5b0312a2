#pragma once
// Turns text keys into the player's language. The language is chosen once, from the device
// language, when the tables are filled; it never changes while the game runs. A key that is not
// in a table gives no text, never the key and never the English text.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/localization/LocalizationData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace VDR {

class LocalizationManager : public engine::Behaviour {
public:
    // Every record of the game; set before the component wakes.
    std::vector<const LocalizationData*> localizationDataArray;

    // The manager in use: the kept one, else the first active one in the loaded scenes, else a
    // new "LocalizationManager" object kept across scene loads. Filled before it is returned.
    static LocalizationManager* Instance();

    // Fills both tables once. A duplicate key or an empty slot is logged and skipped, so one bad
    // record never leaves every lookup empty.
    void Init();
    bool initialized() const { return initialized_; }

    std::optional<std::string> GetText(std::string_view key);
    std::optional<std::string> GetDescription(std::string_view key);

    static std::optional<std::string> Translate(std::string_view key) { return Instance()->GetText(key); }
    static std::optional<std::string> GetTextStatic(std::string_view key) { return Translate(key); }
    static std::optional<std::string> TranslateDescription(std::string_view key) {
        return Instance()->GetDescription(key);
    }

    void Awake() override;
    void OnDestroy() override;

private:
    std::unordered_map<std::string, std::string> texts_;
    std::unordered_map<std::string, std::string> descriptions_;
    const LocalizationData* currentRecord_ = nullptr;
    bool initialized_ = false;
    std::optional<std::string> lastLookup_;
};

}  // namespace VDR
