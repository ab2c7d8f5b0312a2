#pragma once
// One text key with its name and description in the game's seven languages. The record answers
// from the localization manager's tables, never from its own language fields, and keeps the first
// non-empty answer.
#include <optional>
#include <string>

namespace VDR {

class LocalizationData {
public:
    std::string key;
    std::string description;  // designers' note; nothing reads it
    std::string en, de, es, fr, it, pt, ru;
    std::string en_desc, de_desc, es_desc, fr_desc, it_desc, pt_desc, ru_desc;

    // No text when the manager has no entry for the key.
    std::optional<std::string> TranslatedName() const;
    std::optional<std::string> TranslatedDescription() const;
    std::optional<std::string> GetTranslatedName() const { return TranslatedName(); }

    // Forgets the kept texts (a fresh load has none).
    void ClearKeptTexts() const;

private:
    // Records are shared read-only assets; only these caches change while the game runs.
    mutable std::optional<std::string> translatedName;
    mutable std::optional<std::string> translatedDescription;
};

}  // namespace VDR
