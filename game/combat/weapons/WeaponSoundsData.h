#pragma once
// A weapon's shared sound set: fire, hit and blocked clips, each list with its volume. Sets come
// from content/data/weapons/weaponSounds.json and are registered as "WeaponSoundsData" records.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/audio/AudioClip.h"

namespace VDR {

struct WeaponSoundsData {
    using Clip = std::shared_ptr<const engine::AudioClip>;

    std::string id;
    float preparationSoundsVolume = 1.0f;
    std::vector<Clip> preparationSounds;
    float fireSoundsVolume = 1.0f;
    std::vector<Clip> fireSounds;
    float hitSoundsVolume = 1.0f;
    std::vector<Clip> hitSounds;
    float blockedSoundsVolume = 1.0f;
    std::vector<Clip> blockedSounds;

    // A uniformly drawn clip of the list; none for an empty list, so nothing plays.
    Clip GetRandomFireSound() const { return Pick(fireSounds); }
    Clip GetRandomHitSound() const { return Pick(hitSounds); }
    Clip GetRandomBlockedSound() const { return Pick(blockedSounds); }

    // Reads and registers the sets of a file. Refuses a set whose fire, hit or blocked list is
    // empty, a missing or duplicate id, and volumes outside 0..1, naming file and record. Throws
    // ContentError and registers nothing then.
    static std::vector<const WeaponSoundsData*> LoadSoundSets(const std::filesystem::path& file);
    static std::vector<const WeaponSoundsData*> ParseSoundSets(const std::string& jsonText,
                                                               const std::string& file);

private:
    static Clip Pick(const std::vector<Clip>& list);
};

}  // namespace VDR
