#pragma once
// Base of the design-data records (classes, difficulties, modes, item types, missions, scenes): an
// id and a shared localization record giving the translated name and description.
#include <cstdint>
#include <optional>
#include <string>

namespace VDR {

class LocalizationData;

class GameData {
public:
    virtual ~GameData() = default;

    std::int32_t id = 0;

    // No text (not an empty string) without a localization record.
    std::optional<std::string> TranslatedName() const;
    std::optional<std::string> TranslatedDescription() const;

    // For the asset loader; records are read-only once loaded.
    void SetLocalizationData(const LocalizationData* data) { localizationData = data; }

protected:
    const LocalizationData* localizationData = nullptr;  // shared, may be absent
};

}  // namespace VDR
