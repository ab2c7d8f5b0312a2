/*
 * Chooses one language from the device and serves texts and descriptions from two tables by key.
 * Instance reuses the kept manager, searches the loaded scenes or builds the resource object. Init
 * copies just the chosen language's fields into the tables, so the record array must be in place
 * before the first Init; later changes to it go unseen.
 */
#include "game/localization/LocalizationManager.h"

#include "game/core/Singleton.h"
#include "game/localization/LanguageHelper.h"
#include "game/localization/LocalizationResource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"

namespace VDR {
namespace {

engine::Ref<LocalizationManager>& Kept() {
    return KeptInstance<LocalizationManager>();
}

using Fields = std::pair<std::string LocalizationData::*, std::string LocalizationData::*>;

Fields FieldsFor(const std::string& code) {
    struct Row {
        const char* code;
        Fields fields;
    };
    static const Row kRows[] = {
        {"de", {&LocalizationData::de, &LocalizationData::de_desc}},
        {"es", {&LocalizationData::es, &LocalizationData::es_desc}},
        {"fr", {&LocalizationData::fr, &LocalizationData::fr_desc}},
        {"it", {&LocalizationData::it, &LocalizationData::it_desc}},
        {"pt", {&LocalizationData::pt, &LocalizationData::pt_desc}},
        {"ru", {&LocalizationData::ru, &LocalizationData::ru_desc}},
    };
    for (const auto& r : kRows)
        if (code == r.code) return r.fields;
    // Codes without a row, such as "en", "EN" or "ja", use the English fields.
    return {&LocalizationData::en, &LocalizationData::en_desc};
}

std::optional<std::string> Lookup(const std::unordered_map<std::string, std::string>& table,
                                  std::string_view key) {
    auto it = table.find(std::string(key));
    if (it == table.end()) return std::nullopt;
    return it->second;
}

}  // namespace

LocalizationManager* LocalizationManager::Instance() {
    auto& kept = Kept();
    if (!kept) {
        if (auto* found = engine::FindObjectOfType<LocalizationManager>()) {
            kept = found;
        } else {
            kept = LocalizationResource::Instantiate()->GetComponent<LocalizationManager>();
        }
    }
    // A manager found in a scene may not have filled its tables yet, so that is done here; for a
    // filled one Init returns at once.
    kept->Init();
    return kept.Get();
}

void LocalizationManager::Awake() {
    Kept() = this;
    Init();
}

void LocalizationManager::OnDestroy() {
    // A manager that woke later has taken over as the kept one, and destroying this one must not
    // drop it.
    if (Kept() == this) Kept().Reset();
}

void LocalizationManager::Init() {
    if (initialized_) return;
    const auto [textField, descField] = FieldsFor(LanguageHelper::Get2LetterISOCodeFromSystemLanguage());
    for (size_t i = 0; i < localizationDataArray.size(); ++i) {
        const LocalizationData* record = localizationDataArray[i];
        currentRecord_ = record;
        if (!record) {
            engine::Debug::LogError("LocalizationManager: empty slot " + std::to_string(i) + " skipped");
            continue;
        }
        // emplace leaves an existing entry alone, so the first record with a key wins, and the
        // description of the second is skipped as well.
        if (!texts_.emplace(record->key, record->*textField).second) {
            engine::Debug::LogError("LocalizationManager: duplicate key \"" + record->key + "\" skipped");
            continue;
        }
        // Empty descriptions stay out, so GetDescription gives no value for them, while an empty
        // text is stored and GetText returns it as "".
        if (!(record->*descField).empty()) descriptions_.emplace(record->key, record->*descField);
    }
    initialized_ = true;
}

std::optional<std::string> LocalizationManager::GetText(std::string_view key) {
    lastLookup_ = Lookup(texts_, key);
    return lastLookup_;
}

std::optional<std::string> LocalizationManager::GetDescription(std::string_view key) {
    lastLookup_ = Lookup(descriptions_, key);
    return lastLookup_;
}

}  // namespace VDR
