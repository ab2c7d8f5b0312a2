// One load rule for every content file: each is checked as the start-up loads it, against the same
// caps and its own family's rules, and every refusal names the file that holds the fault, the
// record or object and field, and what is wrong. A fault of each kind is planted in a copy of the
// shipped content and looked for among what the start-up check says.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/session/ContentCheck.h"
#include "platform/engine/Runtime.h"
#include "tests/game/data/DataFixture.h"
#include "tests/support/ContentCopy.h"

namespace VDR {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Edits of one file of the copy, as text: the file's own layout stays as the designer wrote it.
struct Edit {
    std::string file;  // relative to the content folder
    std::function<void(std::string&)> change;
};

// `from` replaced by `to` (the first time it appears; the case fails when it does not).
Edit Replace(std::string file, std::string from, std::string to) {
    return {file, [from, to](std::string& text) {
                const size_t at = text.find(from);
                ASSERT_NE(at, std::string::npos) << from;
                text.replace(at, from.size(), to);
            }};
}

// The first `from` after `anchor` replaced by `to`: one field of one object in a long file.
Edit After(std::string file, std::string anchor, std::string from, std::string to) {
    return {file, [anchor, from, to](std::string& text) {
                const size_t start = text.find(anchor);
                ASSERT_NE(start, std::string::npos) << anchor;
                const size_t at = text.find(from, start);
                ASSERT_NE(at, std::string::npos) << from;
                text.replace(at, from.size(), to);
            }};
}

// `count` copies of `entry` put at the head of the list that follows `marker`.
Edit Lengthen(std::string file, std::string marker, std::string entry, size_t count) {
    return {file, [marker, entry, count](std::string& text) {
                const size_t at = text.find(marker);
                ASSERT_NE(at, std::string::npos) << marker;
                std::string more;
                for (size_t i = 0; i < count; ++i) more += entry + ",";
                text.insert(at + marker.size(), more);
            }};
}

// The first `keep` bytes of a file; or its bytes with the 32-bit value at `offset` set to `value`.
Edit Truncate(std::string file, size_t keep) {
    return {file, [keep](std::string& bytes) { bytes.resize(keep); }};
}
Edit Patch32(std::string file, size_t offset, std::uint32_t value) {
    return {file, [offset, value](std::string& bytes) {
                for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xff);
            }};
}

class LoadRuleTest : public test::DataFixture {
protected:
    // What the start-up check says of the shipped content with `edit` made.
    std::vector<std::string> ProblemsWith(const Edit& edit) {
        testsupport::ContentCopy copy("load-rule");
        const fs::path file = copy.dir() / edit.file;
        std::string text = ReadText(file);
        edit.change(text);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        engine::Runtime::Reset();
        std::vector<std::string> problems = ContentCheck::Problems();
        engine::Runtime::Reset();  // nothing loaded from the copy outlives it
        return problems;
    }
};

TEST_F(LoadRuleTest, TheShippedContentPassesEveryCheck) {
    EXPECT_THAT(ContentCheck::Problems(), ::testing::IsEmpty());
}

TEST_F(LoadRuleTest, EveryKindOfFaultIsRefusedAtLoadNamingItsFileRecordAndWhatIsWrong) {
    struct Case {
        const char* kind;
        Edit edit;
        std::string says;
        std::string alsoSays = "";  // on the same line
    };
    const size_t past = 4097;
    const Case cases[] = {
        // Lists past the cap, in any file.
        {"effect records", Lengthen("data/effects/effects.json", "\"effectsData\": [", "{}", past),
         R"(effects.json: not readable JSON: list "/effectsData" has more than 4096 entries)"},
        {"scene objects", Lengthen("scenes/Menu.json", "\"objects\": [", "{}", past),
         R"(Menu.json: invalid JSON: list "/objects" has more than 4096 entries)"},
        {"children", Lengthen("templates/ArmourMeshes.json", "\"children\": [", "{}", past),
         R"(ArmourMeshes.json: invalid JSON: list "/children" has more than 4096 entries)"},
        {"texts", Lengthen("localization/ui.json", "\"records\": [", "{}", past),
         R"(ui.json: not readable JSON: list "/records" has more than 4096 entries)"},
        // A text without one of its languages; a field no record has.
        {"a missing language", Replace("localization/ui.json", R"("de": "Ja",)", ""),
         R"(ui.json: record "ui_yes": no text in de)"},
        {"an unknown text field",
         Replace("localization/ui.json", R"("de": "Ja",)", R"("dee": "Ja", "de": "Ja",)"),
         R"(ui.json: record "ui_yes": unknown field "dee")"},
        // A template field that names a template of the wrong kind.
        {"a dummy that is no dummy",
         Replace("scenes/Menu.json", R"("grDummyTemplate": "ArmoryDummyMale")",
                 R"("grDummyTemplate": "ActorEffectIndicator")"),
         "ArmoryDummyManager.grDummyTemplate: template 'ActorEffectIndicator' has no ActorCustomizerPlayer "
         "at its "
         "root"},
        // The settings screen's lists against the quality levels and aim modes.
        {"a quality list one short",
         Replace("templates/MenuSettingsScreen.json", R"("settings_quality_low",)", ""),
         "SettingsManager.graphicsListData: has 3 entries, must have 4, one per graphics quality level"},
        {"a quality preset", Replace("settings/quality.json", R"("antiAliasing": 2)", R"("antiAliasing": 3)"),
         "quality.json: levels[2]: field antiAliasing is 3, must be 0, 2, 4 or 8 samples"},
        // The built-in values of the remote settings and of the progress stores.
        {"an unknown remote default",
         Replace("settings/remoteDefaults.json", R"("SendRate": 16)", R"("SendRat": 16)"),
         R"(remoteDefaults.json: unknown field "SendRat")"},
        {"a remote default out of range",
         Replace("settings/remoteDefaults.json", R"("SendRate": 16)", R"("SendRate": 0)"),
         "remoteDefaults.json: field SendRate is 0, must be from 1 to 1000"},
        {"an unknown progress default",
         Replace("settings/progress.json", R"("levelXpGrowth": 1.05)", R"("levelXPGrowth": 1.05)"),
         R"(progress.json: remoteDefaults: unknown field "levelXPGrowth")"},
        {"an unknown service setting",
         Replace("settings/services.json", R"("autosaveName")", R"("autoSaveName": "x", "autosaveName")"),
         R"(services.json: gamesService: unknown field "autoSaveName")"},
        // A number past what its field means.
        {"a level requirement",
         Replace("data/weapons.json", R"("levelRequirement": 0)", R"("levelRequirement": 1000000)"),
         "weapons.json: wItems[0] (itemId 1): field levelRequirement is 1000000, must be a class level from "
         "0 to 49"},
        // A skill tree that would only fail when the armory's tab opens.
        {"a skill tree",
         Replace("templates/SkillTree_Warrior.json", R"("Rows/Row1/Skill_2",)", R"("Rows/Row0/Skill_1",)"),
         "SkillTree_Warrior.json: two buttons for ability 1"},
        // The particles the game makes its kept container from, and the packs a template holds.
        {"a broken particle template",
         Replace("templates/SceneParticleSystems.json", "\"children\"", "\"children"),
         "SceneParticleSystems.json: invalid JSON"},
        {"a particle template without its container",
         {"templates/SceneParticleSystems.json",
          [](std::string& text) { text = R"({"name": "Particles"})"; }},
         "SceneParticleSystems.json: no ParticleSystemsContainer at its root"},
        {"a pack twice in a template",
         Replace("templates/ArenaColosseumSounds.json", R"("surfaceType": 0)", R"("surfaceType": 1)"),
         "ArenaColosseumSounds.json: object 'ArenaColosseumSounds': SceneParticleSystemsContainer.packs: "
         "[1].surfaceType: a second pack for surface 1"},
        // Sound files the content names, cut short or with a header that claims more than they hold.
        {"a cut sound", Truncate("sounds/music_colosseum.wav", 6000),
         "ArenaColosseumSounds.json: components.MusicManager.musicDataRegular.audioClip.name: ",
         "sounds/music_colosseum.wav: cut short: its header says 88244 bytes, the file holds 6000"},
        {"a sound whose header lies", Patch32("sounds/swing_01.wav", 40, 1u << 30),
         "weaponSounds.json: weaponSounds[0]: fireSounds: clip \"swing_01\": ",
         "sounds/swing_01.wav: cut short: its 'data' chunk says 1073741824 bytes, 13230 follow"},
        // Clips named with no file behind them, or with a name that reaches out of sounds/.
        {"a clip with no file", Replace("data/weapons/weaponSounds.json", R"("swing_01")", R"("swing_99")"),
         R"(weaponSounds.json: weaponSounds[0]: fireSounds: sound clip "swing_99" has no file sounds/swing_99.wav)"},
        {"a clip named out of its folder",
         Replace("templates/ArenaColosseumSounds.json", R"("music_colosseum")", R"("../music_colosseum")"),
         "ArenaColosseumSounds.json: components.MusicManager.musicDataRegular.audioClip.name: sound clip "
         "\"../music_colosseum\" is not a plain clip name"},
        // A mixer in a scene without a level the game sets on it.
        {"a mixer without its music level",
         Replace("templates/MenuSettingsScreen.json", R"("exposed": {"soundsVol": 0, "musicVol": 0})",
                 R"("exposed": {"soundsVol": 0})"),
         "MenuSettingsScreen.json", "has no level 'musicVol', which the game sets on mixer 'Master'"},
        // Skill-tree buttons the layout would draw on each other, far out, or without a size.
        {"two buttons on one place",
         After("templates/SkillTree_Warrior.json", R"("name": "Skill_3")", "160.0", "40.0"),
         "SkillTree_Warrior.json: button Skill_", " in its row"},
        {"a button far out",
         After("templates/SkillTree_Warrior.json", R"("name": "Skill_3")", "160.0", "1000000"),
         "SkillTree_Warrior.json: button Skill_3 at (1000000", "reaches past 1920"},
        {"a button without a size",
         After("templates/SkillTree_Warrior.json", R"("name": "Skill_3")", "120,", "0,"),
         "SkillTree_Warrior.json: button Skill_3 is 0", "not more than 0"},
        // A pick-up's name that names no text; an address with a control character; a built-in
        // value left out.
        {"an ammo name with no text", Replace("templates/LootAmmo.json", R"("item_ammo")", R"("item_amo")"),
         "LootAmmo.json: LootAmmo.itemDataAmmo.itemLocalisationKey: 'item_amo' names no text record"},
        {"an address with a control character",
         Replace("settings/services.json", R"(example.org/download")", R"(example.org/down\u001bload")"),
         "services.json: build: field updateUrl holds a control character (byte 27"},
        {"a remote default left out", Replace("settings/remoteDefaults.json", R"("SendRate": 16,)", ""),
         "remoteDefaults.json: no field SendRate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::vector<std::string> problems = ProblemsWith(c.edit);
        ASSERT_FALSE(problems.empty()) << "accepted";
        EXPECT_THAT(problems,
                    ::testing::Contains(::testing::AllOf(HasSubstr(c.says), HasSubstr(c.alsoSays))));
        // The first refusal already names the file at fault, whichever family came upon it.
        EXPECT_THAT(problems.front(), HasSubstr(fs::path(c.edit.file).filename().string()))
            << problems.front();
    }
}

}  // namespace
}  // namespace VDR
