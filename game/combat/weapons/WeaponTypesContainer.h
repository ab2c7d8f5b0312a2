#pragma once
// The weapon types by id. The container on the shared "GameDataContainer" object holds the list
// from content/data/weapons/weaponTypes.json; the map by id is static and outlives the object, so
// the damage pipeline can ask for a type by the id a hit carries. An unregistered id gives the
// list's first type.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/combat/weapons/WeaponTypeData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace VDR {

class WeaponTypesContainer : public engine::Component {
public:
    // Every type of the game in list order; entry 0 is the fallback.
    std::vector<const WeaponTypeData*> weaponTypesData;

    static WeaponTypesContainer* GetInstance();
    static const WeaponTypeData* GetWeaponType(std::int32_t id);
    // The result of the last map lookup; none after a miss.
    static const WeaponTypeData* LastLookup();

    // Adds every entry to the map. A second call for the same list (the template's container
    // waking while GetInstance builds it) changes nothing; an id already taken keeps its type.
    void RegisterTypes();
    // One type by hand (tests, tools); the type must outlive the world. The same call twice is
    // harmless; another type under a taken id replaces it.
    static void Register(const WeaponTypeData* type);

    // Reads a type list, refusing an empty list, ids outside 0..255 and duplicate ids, each named
    // by file and record. Throws ContentError. The types are kept until the world is reset.
    static std::vector<const WeaponTypeData*> LoadTypes(const std::filesystem::path& file);
    static std::vector<const WeaponTypeData*> ParseTypes(const std::string& jsonText,
                                                         const std::string& file);

    // The shipped types and sound sets, loaded once and registered as design records, so weapon
    // templates can point at them. Throws ContentError on broken content.
    static void EnsureContentLoaded();

    void Awake() override;

    // Broken content or a malformed message: to the log, and to stderr even while the log is off.
    static void ReportBadInput(const std::string& what);

private:
    bool registered_ = false;
};

}  // namespace VDR
