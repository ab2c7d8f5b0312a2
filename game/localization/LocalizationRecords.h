#pragma once
// The game's localization records as loaded from <content>/localization/*.json, and the key of
// each fixed text of the references holder. Files are read in name order; each holds
// {"records": [{"key": ..., "en": ..., "en_desc": ..., ...}]} and/or {"references": {field: key}}.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/localization/LocalizationData.h"

namespace VDR {

class LocalizationRecords {
public:
    // The languages every record has a text in, English first.
    static constexpr const char* kLanguages[7] = {"en", "de", "es", "fr", "it", "pt", "ru"};

    // Reads a folder; problems (unreadable file, bad JSON, a list past the content caps, a field of
    // the wrong type or unknown, a text missing in one of the languages, an empty or duplicate key,
    // a reference to an absent key) are collected with file and record named.
    static std::unique_ptr<LocalizationRecords> LoadFolder(const std::filesystem::path& dir,
                                                           std::vector<std::string>& problems);

    // The game's records, loaded on first use from the content folder; throws ContentError when
    // the content is broken. Dropped by a clean world, so kept texts start empty again. Each record
    // is registered with the engine's records as "LocalizationData" by its key.
    static const LocalizationRecords& Get();

    const std::vector<const LocalizationData*>& all() const { return view_; }
    const LocalizationData* Find(std::string_view key) const;
    // The translated text of the game's record `key`; "" without the record or its text.
    static std::string Text(std::string_view key);
    // The record a references-holder field names, or null.
    const LocalizationData* Reference(std::string_view field) const;
    const std::map<std::string, std::string, std::less<>>& references() const { return references_; }

private:
    std::vector<std::unique_ptr<LocalizationData>> records_;
    std::vector<const LocalizationData*> view_;
    std::unordered_map<std::string, const LocalizationData*> byKey_;
    std::map<std::string, std::string, std::less<>> references_;
};

}  // namespace VDR
