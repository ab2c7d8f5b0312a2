/*
 * Turns a weaponSounds JSON list into registered sound sets and picks random clips from them.
 * Problems found in the entries are gathered and thrown together, and nothing is registered unless
 * the whole list passed. The sets live in Owned while the records and callers get plain pointers,
 * which hold until a runtime reset clears that list. Static initialisers install the reset hook
 * and the callback through which visual effects reach the sets.
 */
#include "game/combat/weapons/WeaponSoundsData.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "game/audio/SoundData.h"
#include "game/data/RecordReader.h"
#include "game/localization/ContentError.h"
#include "game/scene/VisualEffectBase.h"
#include "platform/engine/Records.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/audio/SoundFile.h"

namespace VDR {

namespace {

// A function-local static is built on first use, so static initialisers can call this in any
// order. Holding unique_ptr keeps each set at a fixed address when the vector grows.
std::vector<std::unique_ptr<WeaponSoundsData>>& Owned() {
    static std::vector<std::unique_ptr<WeaponSoundsData>> owned;
    return owned;
}
const bool kResetRegistered = engine::Runtime::OnReset([] { Owned().clear(); });

// Visual effects name a sound set by id and take their start sound from it.
const bool kVfxSounds = [] {
    VisualEffectBase::PickWeaponSound.Set([](const std::string& id, bool blocked) {
        VfxSoundPick pick;
        // An unknown id leaves the pick as it was constructed, and the caller gets that back.
        if (const auto* s = engine::Records::Find<WeaponSoundsData>("WeaponSoundsData", id)) {
            pick.clip = blocked ? s->GetRandomBlockedSound() : s->GetRandomHitSound();
            pick.volume = blocked ? s->blockedSoundsVolume : s->hitSoundsVolume;
        }
        return pick;
    });
    return true;
}();

}  // namespace

WeaponSoundsData::Clip WeaponSoundsData::Pick(const std::vector<Clip>& list) {
    if (list.empty()) return nullptr;
    // The index relies on Range leaving out its upper bound: three clips ask for 0 to 3 and must
    // get 0, 1 or 2. An empty list has already returned null.
    return list[static_cast<size_t>(SoundRandom().Range(0, static_cast<int>(list.size())))];
}

std::vector<const WeaponSoundsData*> WeaponSoundsData::ParseSoundSets(const std::string& jsonText,
                                                                      const std::string& file) {
    using Json = nlohmann::json;
    const Json doc = ParseDataFile(jsonText, file);
    // contains is asked first because operator[] on a const json must not be given a missing key.
    const Json* list = doc.is_object() && doc.contains("weaponSounds") ? &doc["weaponSounds"] : nullptr;
    if (!list || !list->is_array()) throw ContentError({file + ": weaponSounds must be a list"});
    std::vector<std::string> problems;
    std::vector<std::unique_ptr<WeaponSoundsData>> sets;
    std::set<std::string> seen;
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& r = (*list)[i];
        const std::string where = file + ": weaponSounds[" + std::to_string(i) + "]";
        auto s = std::make_unique<WeaponSoundsData>();
        if (!r.is_object() || !r.contains("id") || !r["id"].is_string() ||
            r["id"].get<std::string>().empty()) {
            problems.push_back(where + ": id must be a non-empty text");
            // An entry without a usable id is not checked further, whereas a repeated id is
            // reported and the rest of its entry is still examined.
            continue;
        }
        s->id = r["id"].get<std::string>();
        if (!seen.insert(s->id).second) problems.push_back(where + ": id \"" + s->id + "\" is used twice");
        auto volume = [&](const char* key, float& out) {
            // A missing volume keeps the member's default; 0 and 1 themselves are accepted.
            if (!r.contains(key)) return;
            if (!r[key].is_number() || !std::isfinite(r[key].get<double>()) || r[key].get<double>() < 0 ||
                r[key].get<double>() > 1)
                problems.push_back(where + ": " + key + " must be a number in 0..1");
            else
                out = r[key].get<float>();
        };
        auto clips = [&](const char* key, std::vector<Clip>& out, bool required) {
            if (!r.contains(key) || !r[key].is_array() || r[key].empty()) {
                // An optional list may be left out, but once its key is present it must hold
                // something: no preparationSounds key is fine, an empty preparationSounds list is
                // a problem.
                if (required || r.contains(key))
                    problems.push_back(where + ": " + std::string(key) + " must be a non-empty list");
                return;
            }
            for (const Json& c : r[key]) {
                if (!c.is_object() || !c.contains("name") || !c["name"].is_string() ||
                    c["name"].get<std::string>().empty()) {
                    problems.push_back(where + ": " + key + " holds a clip without a name");
                    continue;
                }
                engine::AudioClip clip{c["name"].get<std::string>(), 0};
                // A length that is missing or not a number stays 0, which the check below accepts.
                if (c.contains("length") && c["length"].is_number()) clip.length = c["length"].get<float>();
                if (!std::isfinite(clip.length) || clip.length < 0)
                    problems.push_back(where + ": clip \"" + clip.name + "\" has a bad length");
                if (std::string bad = engine::CheckClipFile(clip.name, where + ": " + key); !bad.empty())
                    problems.push_back(where + ": " + key + ": clip \"" + clip.name + "\": " + bad);
                out.push_back(std::make_shared<const engine::AudioClip>(clip));
            }
        };
        volume("preparationSoundsVolume", s->preparationSoundsVolume);
        volume("fireSoundsVolume", s->fireSoundsVolume);
        volume("hitSoundsVolume", s->hitSoundsVolume);
        volume("blockedSoundsVolume", s->blockedSoundsVolume);
        clips("preparationSounds", s->preparationSounds, false);
        clips("fireSounds", s->fireSounds, true);
        clips("hitSounds", s->hitSounds, true);
        clips("blockedSounds", s->blockedSounds, true);
        sets.push_back(std::move(s));
    }
    // Everything above worked on local objects, so throwing here discards the new sets and leaves
    // those registered earlier as they were.
    if (!problems.empty()) throw ContentError(problems);
    std::vector<const WeaponSoundsData*> out;
    for (auto& s : sets) {
        out.push_back(s.get());
        // Both uses of s.get() must come before the move, which leaves s null. The set itself does
        // not move, so the pointers handed out stay good.
        engine::Records::Register<WeaponSoundsData>("WeaponSoundsData", s->id, s.get());
        Owned().push_back(std::move(s));
    }
    return out;
}

std::vector<const WeaponSoundsData*> WeaponSoundsData::LoadSoundSets(const std::filesystem::path& file) {
    // Messages name the file without its folder path.
    return ParseSoundSets(ReadDataText(file, file.filename().string()), file.filename().string());
}

}  // namespace VDR
