/*
 * Loads the localization folder into owned records and checks the content as it goes. LoadFolder
 * gathers problems instead of stopping at the first, so one run can report many. Get turns any
 * problem into a ContentError; with none, it registers the records with the engine and keeps the
 * set until a reset. Find searches by key, and Reference first turns a field name into a key and
 * then uses Find.
 */
#include "game/localization/LocalizationRecords.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/localization/ContentError.h"
#include "platform/engine/Records.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/ContentFile.h"
#include "platform/engine/system/Paths.h"

namespace VDR {
namespace {

using Json = nlohmann::json;

// Holds the one loaded set. A reset destroys it together with its records, so pointers obtained
// through Get must not be used after a reset.
std::unique_ptr<LocalizationRecords>& Loaded() {
    static std::unique_ptr<LocalizationRecords> loaded;
    static bool reset = engine::Runtime::OnReset([] { loaded.reset(); });
    (void)reset;
    return loaded;
}

struct Field {
    const char* name;
    std::string LocalizationData::*member;
};
// Both the reader and the unknown-field check go by this table: a new text field needs a row here,
// or content that uses it is rejected. "key" is handled apart from it.
constexpr Field kFields[] = {
    {"description", &LocalizationData::description},
    {"en", &LocalizationData::en},
    {"de", &LocalizationData::de},
    {"es", &LocalizationData::es},
    {"fr", &LocalizationData::fr},
    {"it", &LocalizationData::it},
    {"pt", &LocalizationData::pt},
    {"ru", &LocalizationData::ru},
    {"en_desc", &LocalizationData::en_desc},
    {"de_desc", &LocalizationData::de_desc},
    {"es_desc", &LocalizationData::es_desc},
    {"fr_desc", &LocalizationData::fr_desc},
    {"it_desc", &LocalizationData::it_desc},
    {"pt_desc", &LocalizationData::pt_desc},
    {"ru_desc", &LocalizationData::ru_desc},
};

// Every text in each of the seven languages; a description, when a record has one, in all seven
// too. Fields outside the table are typos.
void CheckLanguages(const Json& r, const std::string& named, std::vector<std::string>& problems) {
    // An empty text shows as nothing, as a missing one does.
    const auto given = [&r](const std::string& field) {
        // A value of the wrong type counts as given, since LoadFolder has already reported it;
        // otherwise the same field would also be listed as missing.
        auto f = r.find(field);
        return f != r.end() && !(f->is_string() && f->get_ref<const std::string&>().empty());
    };
    std::string missing, missingDesc;
    bool anyDesc = false;
    for (const char* lang : LocalizationRecords::kLanguages) {
        if (!given(lang)) missing += std::string(missing.empty() ? "" : ", ") + lang;
        const std::string desc = std::string(lang) + "_desc";
        if (given(desc))
            anyDesc = true;
        else
            missingDesc += (missingDesc.empty() ? "" : ", ") + desc;
    }
    if (!missing.empty()) problems.push_back(named + ": no text in " + missing);
    // Descriptions are all or none: a record with just en_desc is reported as lacking de_desc
    // through ru_desc, while a record with none passes.
    if (anyDesc && !missingDesc.empty()) problems.push_back(named + ": no description in " + missingDesc);
    for (const auto& [name, value] : r.items()) {
        bool known = name == "key";
        for (const auto& f : kFields) known = known || name == f.name;
        if (!known) problems.push_back(named + ": unknown field \"" + name + "\"");
    }
}

}  // namespace

std::unique_ptr<LocalizationRecords> LocalizationRecords::LoadFolder(const std::filesystem::path& dir,
                                                                     std::vector<std::string>& problems) {
    auto out = std::make_unique<LocalizationRecords>();
    std::error_code ec;
    // The error_code overload answers false instead of throwing, so an absent folder becomes a
    // reported problem and an empty set.
    if (!std::filesystem::is_directory(dir, ec)) {
        problems.push_back(dir.string() + ": localization folder missing");
        return out;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // Directory order is unspecified. Sorting fixes which of two records with the same key counts
    // as the first, and keeps messages in the same order between runs.
    std::sort(files.begin(), files.end());

    std::map<std::string, std::string, std::less<>> refFiles;  // field -> file, for messages
    for (const auto& path : files) {
        const std::string file = path.filename().string();
        Json doc;
        // One unreadable file is reported and skipped, so the remaining files still get checked.
        try {
            doc = engine::LoadContentJson(path);
        } catch (const std::exception& e) {
            problems.push_back(file + ": not readable JSON: " + e.what());
            continue;
        }
        if (!doc.is_object()) {
            problems.push_back(file + ": top level is not an object");
            continue;
        }
        for (const auto& [section, value] : doc.items())
            if (section != "records" && section != "references")
                problems.push_back(file + ": unknown section \"" + section + "\"");
        if (auto it = doc.find("records"); it != doc.end()) {
            if (!it->is_array()) problems.push_back(file + ": \"records\" is not an array");
            int index = 0;
            for (const auto& r : it->is_array() ? *it : Json::array()) {
                // Positions start at 0 and count records with a key too: when just the third one
                // lacks a key, the message says "record 2".
                const std::string where = file + ": record " + std::to_string(index++);
                if (!r.is_object() || !r.contains("key") || !r["key"].is_string() ||
                    r["key"].get<std::string>().empty()) {
                    problems.push_back(where + ": no key");
                    continue;
                }
                auto rec = std::make_unique<LocalizationData>();
                rec->key = r["key"].get<std::string>();
                const std::string named = file + ": record \"" + rec->key + "\"";
                for (const auto& [name, member] : kFields) {
                    auto f = r.find(name);
                    if (f == r.end()) continue;
                    if (!f->is_string()) {
                        problems.push_back(named + ": field " + name + " is not a text");
                        continue;
                    }
                    (*rec).*member = f->get<std::string>();
                }
                // This runs before the duplicate test, so a repeated record still has its own
                // language problems reported.
                CheckLanguages(r, named, problems);
                if (out->byKey_.count(rec->key)) {
                    problems.push_back(named + ": duplicate key");
                    continue;
                }
                // The map and the view hold plain pointers taken before the move; they stay valid
                // because moving the unique_ptr leaves the record at its address.
                out->byKey_.emplace(rec->key, rec.get());
                out->view_.push_back(rec.get());
                out->records_.push_back(std::move(rec));
            }
        }
        if (auto it = doc.find("references"); it != doc.end()) {
            if (!it->is_object()) {
                problems.push_back(file + ": \"references\" is not an object");
                continue;
            }
            for (const auto& [field, key] : it->items()) {
                if (!key.is_string()) {
                    problems.push_back(file + ": reference " + field + " is not a key text");
                    continue;
                }
                // A repeated reference is reported, yet the later key replaces the earlier one.
                // refFiles is updated with it, so a message about an absent record names the file
                // that the remaining key came from.
                if (out->references_.count(field))
                    problems.push_back(file + ": reference " + field + " given twice");
                out->references_[field] = key.get<std::string>();
                refFiles[field] = file;
            }
        }
    }
    // This waits until all files are read, because a reference may name a record from a later
    // file.
    for (const auto& [field, key] : out->references_)
        if (!out->byKey_.count(key))
            problems.push_back(refFiles[field] + ": reference " + field + " names absent record \"" + key +
                               "\"");
    return out;
}

namespace {
// A scene loaded without the starter (a test, a tool) still finds the records its texts name.
[[maybe_unused]] const bool loadsOnFirstUse =
    engine::Records::SetLoader("LocalizationData", [] { LocalizationRecords::Get(); });
}  // namespace

const LocalizationRecords& LocalizationRecords::Get() {
    auto& loaded = Loaded();
    if (!loaded) {
        std::vector<std::string> problems;
        auto records = LoadFolder(engine::Paths::ContentDir() / "localization", problems);
        // Throwing before anything is registered or kept leaves no half-loaded set behind; the
        // next call reads the folder again.
        if (!problems.empty()) throw ContentError(std::move(problems));
        for (const LocalizationData* r : records->all())
            engine::Records::Register<LocalizationData>("LocalizationData", r->key, r);
        loaded = std::move(records);
    }
    return *loaded;
}

const LocalizationData* LocalizationRecords::Find(std::string_view key) const {
    auto it = byKey_.find(std::string(key));
    return it == byKey_.end() ? nullptr : it->second;
}

std::string LocalizationRecords::Text(std::string_view key) {
    // An empty key is answered without touching the content, so it neither starts a load nor
    // throws ContentError.
    const LocalizationData* data = key.empty() ? nullptr : Get().Find(key);
    return data ? data->TranslatedName().value_or("") : "";
}

const LocalizationData* LocalizationRecords::Reference(std::string_view field) const {
    // The map's std::less<> allows a search by string_view without building a string first.
    auto it = references_.find(field);
    return it == references_.end() ? nullptr : Find(it->second);
}

}  // namespace VDR
