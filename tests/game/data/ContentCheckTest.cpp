// Design data against what the design allows: out-of-range numbers, names that reach outside
// their folder, references that do not resolve and dependency loops are refused at load with
// file, record and field named; broken or hostile files are refused with the file named.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "game/core/SaveScrambler.h"
#include "game/data/GameDatabase.h"
#include "game/data/ItemsUnlocksContainer.h"
#include "game/localization/LocalizationRecords.h"
#include "tests/game/data/DataFixture.h"

namespace VDR {
namespace {

using Json = nlohmann::json;
using ::testing::HasSubstr;

// The helpers hand back the problems of a load instead of judging them, so a test can demand an
// empty list or search it for one expected text.
class ContentCheckTest : public test::DataFixture {
protected:
    // Problems of loading the shipped content with `file` rewritten by `edit`.
    std::vector<std::string> LoadEdited(const char* file, const std::function<void(Json&)>& edit) {
        // Each call edits a new copy of the content, so edits of earlier cases do not add up and
        // every case differs from the shipped data by its own edit alone.
        const auto dir = CopyContent();
        Json j = Read(dir / "data" / file);
        edit(j);
        Write(dir / "data" / file, j);
        return Load(dir);
    }
    // Loads the texts first, because the database is built against them. The result holds the
    // problems of one stage only: if the texts are at fault, the data folder is not read.
    static std::vector<std::string> Load(const std::filesystem::path& dir) {
        std::vector<std::string> problems;
        auto texts = LocalizationRecords::LoadFolder(dir / "localization", problems);
        // The texts are dereferenced on the next line, so a null result has to stop here. Texts
        // that loaded with problems stop here too.
        if (!texts || !problems.empty()) return problems;
        const bool loaded = GameDatabase::LoadFolder(dir / "data", *texts, problems) != nullptr;
        // Holds for each load that gets this far, good or bad: a database comes back exactly when
        // no problem was reported. The check is not fatal, so the caller still receives the
        // problems.
        EXPECT_EQ(loaded, problems.empty()) << "a load with problems builds nothing";
        return problems;
    }
};

// The baseline for the edited cases: since the untouched copy reports nothing, whatever they
// report comes from their edit.
TEST_F(ContentCheckTest, ShippedContentIsWithinEveryDeclaredRange) {
    EXPECT_THAT(Load(CopyContent()), ::testing::IsEmpty());
}

TEST_F(ContentCheckTest, OutOfRangeUnresolvedAndCyclicValuesAreRefusedNamingFileRecordAndField) {
    struct Case {
        const char* file;
        std::function<void(Json&)> edit;
        // A part of one problem's text, so a row may leave out the file name or the end of the
        // message. Further problems caused by the same edit are tolerated.
        const char* expected;
    };
    // The index in brackets is the record's position and the id beside it is read after the edit.
    // The first armour record is thus named "itemId 1" when its price is wrong, but "itemId 256"
    // when the id itself was changed to 256. Range rows mostly sit just outside a limit, such as
    // 256 for a range ending at 255 or 32768 for one ending at 32767, so moving a limit by one
    // shows up here.
    const Case cases[] = {
        // chances
        {"classes.json", [](Json& j) { j["classes"][0]["evadeRollChance"] = -0.1; },
         "classes.json: classes[0] (id 0): field evadeRollChance is -0.1, must be from 0 to 1"},
        {"classes.json", [](Json& j) { j["classes"][1]["evadeParryChance"] = 1.5; },
         "classes.json: classes[1] (id 1): field evadeParryChance is 1.5, must be from 0 to 1"},
        // player and match limits
        {"modes.json", [](Json& j) { j["gameModes"][0]["maxPlayers"] = 0; },
         "modes.json: gameModes[0] (id 0): field maxPlayers is 0, must be 1 or more"},
        {"modes.json", [](Json& j) { j["gameModes"][1]["maxPlayers"] = -3; },
         "modes.json: gameModes[1] (id 1): field maxPlayers is -3, must be 1 or more"},
        {"modes.json", [](Json& j) { j["gameModes"][0]["maxScore"] = 0; },
         "modes.json: gameModes[0] (id 0): field maxScore is 0, must be 1 or more"},
        {"modes.json", [](Json& j) { j["gameModes"][0]["singlePlayerRespawnCount"] = -1; },
         "gameModes[0] (id 0): field singlePlayerRespawnCount is -1, must be 0 or more"},
        {"scenes.json", [](Json& j) { j["scenes"][1]["maxPlayersMultiplayer"] = 0; },
         "scenes.json: scenes[1] (id 1): field maxPlayersMultiplayer is 0, must be 1 or more"},
        {"missions.json", [](Json& j) { j["missions"][0]["bossWaveEvery"] = 0; },
         "missions.json: missions[0] (id 1): field bossWaveEvery is 0, must be 1 or more"},
        // damage and prices
        {"weapons.json", [](Json& j) { j["wItems"][0]["damage"] = -5; },
         "weapons.json: wItems[0] (itemId 1): field damage is -5, must be 0 or more"},
        {"armour.json", [](Json& j) { j["bItems"][0]["price"] = -1; },
         "armour.json: bItems[0] (itemId 1): field price is -1, must be 0 or more"},
        // ids a spawn record carries: worn items and classes as bytes, weapons and skills as 16 bits
        {"armour.json", [](Json& j) { j["bItems"][0]["itemId"] = 256; },
         "armour.json: bItems[0] (itemId 256): field itemId is 256, must be from 0 to 255"},
        {"weapons.json", [](Json& j) { j["wItems"][0]["itemId"] = 40000; },
         "weapons.json: wItems[0] (itemId 40000): field itemId is 40000, must be from 0 to 32767"},
        {"classes.json", [](Json& j) { j["classes"][0]["id"] = 300; },
         "classes.json: classes[0] (id 300): field id is 300, must be from 0 to 255"},
        {"abilities.json", [](Json& j) { j["sItems"][1]["manaPrice"] = -2; },
         "abilities.json: sItems[1] (itemId 2): field manaPrice is -2, must be 0 or more"},
        // floats that are no float, and enumerations out of their range
        {"weapons.json", [](Json& j) { j["wItems"][0]["attackSpeed"] = 1e300; },
         "weapons.json: wItems[0] (itemId 1): field attackSpeed is not a finite number"},
        {"modes.json", [](Json& j) { j["gameModes"][2]["respawnCooldown"] = 1e39; },
         "modes.json: gameModes[2] (id 2): field respawnCooldown is not a finite number"},
        {"consumables.json",
         [](Json& j) {
             // The braces build a JSON array of four numbers. The third fits a double but not a
             // float, whose largest finite value is about 3.4e38, so one bad channel is enough to
             // refuse the whole colour.
             j["consumablesItems"][0]["bottleColor"] = {1, 1, 1e300, 1};
         },
         "field bottleColor is not [r, g, b, a] of finite numbers"},
        {"consumables.json",
         [](Json& j) { j["consumablesItems"][0]["actorEffectActivators"][0]["effectTimePrimary"] = -1; },
         "consumables.json: consumablesItems[0] (itemId 101): actorEffectActivators[0]: field "
         "effectTimePrimary is -1, must be 0 or more"},
        // Abilities and consumables travel by 16-bit id; the manager takes the Ability at a
        // template's root, and a potion ability reads its bottle from a potion item.
        {"consumables.json", [](Json& j) { j["consumablesItems"][1]["itemId"] = 32768; },
         "consumables.json: consumablesItems[1] (itemId 32768): field itemId is 32768, must be from 0 to "
         "32767"},
        {"abilities.json", [](Json& j) { j["sItems"][0]["template"] = "Fx_MeleeSlash"; },
         "abilities.json: sItems[0] (itemId 1): field template names Fx_MeleeSlash, whose root holds no "
         "Ability"},
        {"abilities.json", [](Json& j) { j["sItems"][1]["template"] = "Ability_Potion"; },
         "field template names the potion ability Ability_Potion, but the item is no potion"},
        {"abilities.json", [](Json& j) { j["sItems"][2]["template"] = "Ability_Missing"; },
         "field template names templates/Ability_Missing.json, which does not exist"},
        {"consumables.json", [](Json& j) { j["consumablesItems"][0]["bottleTemplate"] = "NoBottle"; },
         "field bottleTemplate names templates/NoBottle.json, which does not exist"},
        {"modes.json", [](Json& j) { j["gameModes"][0]["spawnPointRulePlayer"] = 7; },
         "field spawnPointRulePlayer is 7, must be a spawn-point rule from 0 to 4"},
        {"modes.json", [](Json& j) { j["gameModes"][0]["maxScoreType"] = 2; },
         "field maxScoreType is 2, must be 0 (fixed) or 1 (per player)"},
        {"abilities.json", [](Json& j) { j["sItems"][0]["abilityType"] = 11; },
         "abilities.json: sItems[0] (itemId 1): field abilityType is 11, must be an ability family from 0 to "
         "10"},
        // names that leave their folder, names missing
        {"modes.json", [](Json& j) { j["gameModes"][3]["directorTemplate"] = "../../secrets"; },
         "modes.json: gameModes[3] (id 3): field directorTemplate is not a content name: \"../../secrets\""},
        {"modes.json", [](Json& j) { j["gameModes"][0]["directorTemplate"] = ""; },
         "modes.json: gameModes[0] (id 0): field directorTemplate is empty"},
        {"modes.json", [](Json& j) { j["gameModes"][0].erase("directorTemplate"); },
         "modes.json: gameModes[0] (id 0): no field directorTemplate"},
        {"modes.json", [](Json& j) { j["gameModes"][2]["directorTemplate"] = "DirectorNowhere"; },
         "modes.json: gameModes[2] (id 2): field directorTemplate names templates/DirectorNowhere.json, "
         "which does "
         "not exist"},
        {"modes.json", [](Json& j) { j["gameModes"][1]["scoreBarsTemplate"] = "NoBars"; },
         "modes.json: gameModes[1] (id 1): field scoreBarsTemplate names templates/NoBars.json, which does "
         "not "
         "exist"},
        {"weapons.json", [](Json& j) { j["wItems"][0]["template"] = "Weapon_Nowhere"; },
         "weapons.json: wItems[0] (itemId 1): field template names templates/Weapon_Nowhere.json, which does "
         "not "
         "exist"},
        {"scenes.json", [](Json& j) { j["scenes"][1]["sceneFileName"] = "ArenaNowhere"; },
         "field sceneFileName names scenes/ArenaNowhere.json, which does not exist"},
        {"weapons.json", [](Json& j) { j["wItems"][2]["template"] = "/etc/passwd"; },
         "weapons.json: wItems[2] (itemId 3): field template is not a content name"},
        {"scenes.json", [](Json& j) { j["scenes"][0]["sceneFileName"] = "../data/modes"; },
         "scenes.json: scenes[0] (id 0): field sceneFileName is not a content name"},
        // references that do not resolve
        {"abilities.json", [](Json& j) { j["sItems"][0]["dependencies"] = {99}; },
         "abilities.json: sItems[0] (itemId 1): field dependencies names absent ability 99"},
        {"missions.json", [](Json& j) { j["missions"][0]["sceneData"] = 42; },
         "missions.json: missions[0] (id 1): field sceneData names absent record 42"},
        {"modes.json", [](Json& j) { j["defaultGameModeData"] = 9; },
         "modes.json: defaultGameModeData: no game mode with id 9"},
        {"modes.json", [](Json& j) { j.erase("defaultGameModeData"); },
         "modes.json: gameModes: no defaultGameModeData"},
        // dependency loops, of one ability and of two
        {"abilities.json", [](Json& j) { j["sItems"][0]["dependencies"] = {1}; },
         "abilities.json: sItems[0] (itemId 1): field dependencies makes a cycle: 1 -> 1"},
        {"abilities.json", [](Json& j) { j["sItems"][0]["dependencies"] = {2}; },
         "abilities.json: sItems[0] (itemId 1): field dependencies makes a cycle: 1 -> 2 -> 1"},
    };
    for (const auto& c : cases) {
        // Rows have no label of their own, so the expected text identifies the failing one.
        SCOPED_TRACE(c.expected);
        const auto problems = LoadEdited(c.file, c.edit);
        bool found = false;
        // One match anywhere in the list is enough; the order in which problems are reported does
        // not matter.
        for (const auto& p : problems) found |= p.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << ::testing::PrintToString(problems);
    }
}

// Each kind of broken file, in the data folder and in the texts folder: the file is named, the
// load is refused, no case hangs.
TEST_F(ContentCheckTest, BrokenFilesAreRefusedNamingTheFile) {
    // The brackets balance, so the text is well-formed JSON and can only be refused for its depth.
    // At 100000 levels it would also exhaust the stack of a parser that recursed without a limit.
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    struct Case {
        const char* what;
        std::string bytes;  // empty with fifo: a named pipe instead of a file
        const char* expected;
        // Defaults to false so that only the pipe row has to give it.
        bool fifo = false;
    };
    // The huge row carries 33 << 20, or 34603008, filler bytes in otherwise valid JSON, so size
    // alone is its fault. In the UTF-8 row, the byte c3 opens a two-byte sequence which the quote
    // after it cannot complete. The wrong shape row parses well and fails only because an array
    // stands where an object is required.
    const Case cases[] = {
        {"corrupt", "{\"gameModes\": [}", "not readable JSON"},
        {"truncated", "{\"gameModes\": [{\"id\": 0", "not readable JSON"},
        {"empty", "", "not readable JSON"},
        {"huge", "{\"x\": \"" + std::string(33u << 20, 'x') + "\"}", "larger than"},
        {"invalid UTF-8", "{\"gameModes\": \"\xc3\"}", "not readable JSON"},
        {"wrong shape", "[1, 2, 3]", "top level is not an object"},
        {"deeply nested", deep, "nested deeper than 64 levels"},
        {"named pipe", "", "not a regular file", true},
    };
    // The two files are read by different loaders, the database and the localization records, so
    // each must refuse every kind of broken file by itself. A broken ui.json is reported before
    // the data folder is looked at.
    for (const char* folder : {"data/modes.json", "localization/ui.json"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(folder) + ": " + c.what);
            const auto dir = CopyContent();
            const auto file = dir / folder;
            // mkfifo fails if the path already exists, so the copied file has to go first.
            std::filesystem::remove(file);
            if (c.fifo)
                ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
            else
                std::ofstream(file, std::ios::binary) << c.bytes;
            const auto problems = Load(dir);  // a pipe waited on would never return
            // Problems begin with the bare file name, without its folder: "modes.json: " or
            // "ui.json: ".
            const std::string name = file.filename().string();
            bool found = false;
            // Both conditions must hold for the same problem. The right name in one and the right
            // reason in another does not count.
            for (const auto& p : problems)
                found |= p.starts_with(name + ": ") && p.find(c.expected) != std::string::npos;
            // The output is cut to 2000 characters, since inputs here run to megabytes and a
            // message might quote them.
            EXPECT_TRUE(found) << ::testing::PrintToString(problems).substr(0, 2000);
        }
    }
}

// Stored and cloud texts nested past the limit are unreadable data, not a crash.
TEST_F(ContentCheckTest, DeeplyNestedSavedAndCloudTextsAreRefused) {
    // Builds an object whose "ll" value is a list nested 100000 deep and whose "lf" is an empty
    // list. The text is complete, balanced JSON, so depth is again its only fault.
    std::string deep = "{\"ll\":";
    for (int i = 0; i < 100000; ++i) deep += "[";
    for (int i = 0; i < 100000; ++i) deep += "]";
    deep += ",\"lf\":[]}";
    // Encrypted with the key the container itself supplies. Under a different key the stored text
    // would be unreadable for another reason and the test would say nothing about nesting.
    engine::Prefs::SetString("MapWaypointsData10",
                             SaveScrambler::EncryptString(deep, ItemsUnlocksContainer::SaveKey()));
    // The text must be stored before the restart, so that the container created afterwards finds
    // it.
    engine::Prefs::Save();
    Restart();
    // Cleared after the restart, so the count below covers only what the container logs from here
    // on.
    logs.clear();
    auto* store = ItemsUnlocksContainer::GetInstance();
    EXPECT_EQ(store->GetItemLevel(ItemType::Weapon, 1), 2);  // defaults
    // The unreadable text is reported once, and the container goes on working with its defaults.
    EXPECT_EQ(logs.size(), 1u);
    // The two sources fail differently: a bad stored text is logged and replaced by defaults,
    // while a bad cloud text is thrown back to the caller. Here the nested object sits one level
    // further down, under "dpl".
    EXPECT_THROW(store->ImportCloudData("{\"dpl\":" + deep + "}"), std::invalid_argument);
}

}  // namespace
}  // namespace VDR
