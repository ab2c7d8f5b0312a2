#pragma once
// The registry of every effect record, by id, on the shared data object "GameDataContainer". It
// serves the one place where only an id is at hand: activators name their record by id, and an
// effect received from another client carries its record's id as one byte.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/combat/effects/ActorEffectData.h"
#include "platform/engine/Component.h"

namespace VDR {

class GameDatabase;

class EffectsDataContainer : public engine::Component {
public:
    using Record = std::shared_ptr<ActorEffectData>;

    // Every record, in the designer's order. Read from the content when nothing set it before waking.
    std::vector<Record> effectsData;

    // The registry: the kept one, else one in the loaded scenes, else the one on a new
    // "GameDataContainer". Never none.
    static EffectsDataContainer* GetInstance();
    // The record of an id; none when no record has it.
    static Record GetEffectData(int id);

    // Builds the index once; later calls (and later changes of the list) change nothing.
    void Init();
    bool initialized() const { return initialized_; }

    void Awake() override;

    // The records of <content>/data/effects/effects.json. Problems name the file and the record:
    // duplicate ids, empty entries, synced ids outside 0..255, visuals without an attach point or
    // a visual-effect component, weapon buffs without an on-hit record. Activators of the items
    // that name a record must name one that exists, and for synced records carry values a message
    // can hold. Nothing is returned when there is any problem.
    static std::vector<Record> Load(const std::filesystem::path& file, const GameDatabase* items,
                                    std::vector<std::string>& problems);
    // The shipped records, loaded once per clean world; throws ContentError naming every problem.
    static const std::vector<Record>& ContentRecords();
    static std::vector<Record> Parse(const std::string& text, const std::string& file,
                                     const GameDatabase* items, std::vector<std::string>& problems);

private:
    std::unordered_map<std::int32_t, Record> effectsById_;
    bool initialized_ = false;
};

}  // namespace VDR
