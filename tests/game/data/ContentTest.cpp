// The shipped content pack: it loads, it is enough for a match, every text exists in seven
// languages, and broken content is refused with its file and record named.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "game/data/GameDataReport.h"
#include "game/data/GameDatabase.h"
#include "game/data/ItemsPropsNamesManager.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/localization/ContentError.h"
#include "game/localization/LocalizationDataReferences.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/LocalizationRecords.h"
#include "platform/engine/Records.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Template.h"
#include "tests/game/data/DataFixture.h"

namespace VDR {
namespace {

using Json = nlohmann::json;

class ContentTest : public test::DataFixture {};

TEST_F(ContentTest, ShippedPackIsEnoughForAMatch) {
    const GameDatabase& db = GameDatabase::Get();
    // Fatal, because the test later takes classes[2]; with fewer classes that access would run
    // past the end.
    ASSERT_EQ(db.classes.size(), 3u);
    ASSERT_EQ(db.gameModes.size(), 5u);
    EXPECT_EQ(db.defaultGameModeData->id, 0);
    EXPECT_EQ(db.difficulties.size(), 3u);
    // Every record's scene file exists and loads; the playable ones are the arenas.
    int arenas = 0;
    for (const SceneData* s : db.scenes) {
        SCOPED_TRACE(s->sceneFileName);
        const bool loads = engine::SceneManager::LoadScene(s->sceneFileName);
        EXPECT_TRUE(loads) << ::testing::PrintToString(logs);
        // A scene adds one only if it loaded and is open to at least one of the two kinds of play.
        // A scene with both flags off must still load, but is not counted.
        arenas += loads && (s->multiplayer || s->singleplayer);
    }
    EXPECT_GE(arenas, 2);
    EXPECT_FALSE(db.tutorialLessons.empty());

    for (const ClassData* c : db.classes) {
        // The fallback keeps the trace usable for a class whose name has no translation.
        SCOPED_TRACE(c->TranslatedName().value_or("?"));
        // Weapons come in two lists, picked by the last argument, and the minimum applies to their
        // sum: 3 and 1 pass, 2 and 1 do not.
        EXPECT_GE(ItemsStatsContainer::GetSortedItemData(ItemType::Weapon, c->id, 0).size() +
                      ItemsStatsContainer::GetSortedItemData(ItemType::Weapon, c->id, 1).size(),
                  4u);
        for (ItemType t : {ItemType::Body, ItemType::HeadCovering}) {
            const auto& list = ItemsStatsContainer::GetSortedItemData(t, c->id, 0);
            // Fatal, since front() and back() on an empty list are undefined.
            ASSERT_GE(list.size(), 3u);
            // Compares only the two ends, so it proves at least two different levels and not a
            // rise at each step: 1, 1, 5 passes, while 3, 3, 3 fails.
            EXPECT_LT(list.front()->levelRequirement, list.back()->levelRequirement);  // several levels
        }
        EXPECT_GE(ItemsStatsContainer::GetSortedItemData(ItemType::Ability, c->id, 0).size(), 3u);
        int potions = 0;
        // Potions share the consumable list with other items and are told apart by their record
        // type. Exactly two are required, and other consumables may be added freely.
        for (const ItemData* i : ItemsStatsContainer::GetSortedItemData(ItemType::Consumable, c->id, 0))
            potions += dynamic_cast<const ItemDataAbilityPotion*>(i) != nullptr;
        EXPECT_EQ(potions, 2);
        ASSERT_TRUE(c->defaultSkill_0 && c->defaultWeapon_p0 && c->defaultWeapon_s0);
        EXPECT_TRUE(db.FindSkillTree(c->skillTree));
        // Only the sum is checked, so a class may have single attributes at zero. The evade
        // chances below are treated the same way.
        EXPECT_GT(c->startStr + c->startVit + c->startDex + c->startInt, 0);
        EXPECT_GT(c->evadeRollChance + c->evadeParryChance + c->evadeMoveChance, 0.01f);
        EXPECT_TRUE(c->TranslatedDescription());
    }
    // Goes from the labels the code knows to the data, so a missing label fails, but a surplus one
    // in the data does not.
    for (const auto& l : ItemsPropsNamesManager::kLabels)
        EXPECT_TRUE(db.itemsPropsLabels.count(l.name)) << l.name;
    auto* refs = LocalizationDataReferences::GetInstance();
    // Each table entry holds a pointer to a member, through which the field is read. A field added
    // to kFields is therefore checked here without a change to this test.
    for (const auto& f : LocalizationDataReferences::kFields) EXPECT_TRUE(refs->*f.member) << f.name;

    // Compares addresses, not contents: the record lookup must hand out the database's own object,
    // so that pointers got by either way can be compared.
    EXPECT_EQ(&engine::Records::Get<ClassData>("ClassData", 2), db.classes[2]);
    EXPECT_EQ(engine::Records::Get<ItemData>("ItemData/wItems", 4).itemName, "Greatsword");

    // The report is searched for names only, which leaves its layout free to change.
    const std::string report = GameDataReport();
    for (const char* shown :
         {"Warrior", "Archer", "Sorcerer", "Deathmatch", "Royal Hunt", "Waves", "Menu", "Sunken Colosseum"})
        EXPECT_NE(report.find(shown), std::string::npos) << shown;
}

TEST_F(ContentTest, EveryTextHasAllSevenLanguages) {
    for (const LocalizationData* r : LocalizationRecords::Get().all()) {
        SCOPED_TRACE(r->key);
        // A name is mandatory in all seven languages, English included.
        for (const std::string* name : {&r->en, &r->de, &r->es, &r->fr, &r->it, &r->pt, &r->ru})
            EXPECT_FALSE(name->empty());
        // Descriptions are optional, but all or none: the English one is the yardstick and the
        // other six must match it. A record with an English text and no Italian one fails, while a
        // record without any passes.
        const std::string* descs[] = {&r->de_desc, &r->es_desc, &r->fr_desc,
                                      &r->it_desc, &r->pt_desc, &r->ru_desc};
        for (const std::string* d : descs) EXPECT_EQ(d->empty(), r->en_desc.empty());
    }
}

TEST_F(ContentTest, SevenLanguagesSwitchTheSameKey) {
    // The values are full locale names, of which the language part decides: pt_BR gives the
    // Portuguese text. Japanese is not among the seven languages, so ja_JP falls back to English.
    const std::pair<const char*, const char*> cases[] = {
        {"en_GB.UTF-8", "Sorcerer"}, {"de_DE.UTF-8", "Zauberer"}, {"es_ES.UTF-8", "Hechicero"},
        {"fr_FR.UTF-8", "Sorcier"},  {"it_IT.UTF-8", "Stregone"}, {"pt_BR.UTF-8", "Feiticeiro"},
        {"ru_RU.UTF-8", "Чародей"},  {"ja_JP.UTF-8", "Sorcerer"},
    };
    for (const auto& [lang, name] : cases) {
        SCOPED_TRACE(lang);
        SetLanguage(lang);
        engine::Runtime::Reset();  // the language is chosen once per run
        EXPECT_EQ(LocalizationManager::Translate("class_sorcerer"), name);
        // The same text must come through the record as through the key, so both paths are checked
        // after each switch.
        EXPECT_EQ(GameDatabase::Get().classes[2]->TranslatedName(), name);
    }
}

// The match's interface is one template that every arena places: an arena that kept its own copy
// would drift from the other on the next change to either.
TEST_F(ContentTest, EveryArenaPlacesTheOneMatchUiAndKeepsNoCopyOfIt) {
    // Each subtree of a file that spans more than 50 lines as written, in one line.
    const auto bigSubtrees = [](const Json& root) {
        // Holds every large subtree at every level, not only the outermost. If an arena copies one
        // inner panel but changes what surrounds it, the panel itself still matches.
        std::set<std::string> out;
        std::function<void(const Json&)> walk = [&](const Json& j) {
            if (!j.is_structured()) return;
            // The indented form serves only to measure size. What is stored is the compact form,
            // which does not depend on how deep the subtree sits; object keys are sorted in both,
            // so their order in the file does not matter either.
            const std::string written = j.dump(2);
            if (std::count(written.begin(), written.end(), '\n') >= 50) out.insert(j.dump());
            for (const Json& child : j) walk(child);
        };
        walk(root);
        return out;
    };
    const std::set<std::string> ui = bigSubtrees(Read(ContentDir() / "templates" / "GameUI.json"));
    // With an empty set, every search for a copied part below would succeed without having tested
    // anything.
    ASSERT_FALSE(ui.empty());
    std::vector<std::set<std::string>> arenas;
    for (const SceneData* s : GameDatabase::Get().scenes) {
        // True only for a match at position 0, so this skips scenes whose name does not begin with
        // "Arena".
        if (s->sceneFileName.rfind("Arena", 0) != 0) continue;
        SCOPED_TRACE(s->sceneFileName);
        // Read as plain JSON and not loaded as a scene, because a loaded scene would no longer
        // show whether an object was placed from the template or written out.
        const Json scene = Read(ContentDir() / "scenes" / (s->sceneFileName + ".json"));
        int placed = 0;
        for (const Json& o : scene["objects"]) {
            // Most fields are optional in a scene object, so value() with a default is used; it
            // does not fail on objects without a template.
            const bool instance = o.value("template", "") == "GameUI";
            placed += instance;
            // The name is checked only on objects that are not instances, as an instance may well
            // be called GameUI.
            if (!instance) EXPECT_NE(o.value("name", ""), "GameUI") << "an inline match interface";
        }
        EXPECT_EQ(placed, 1) << "the match interface placed " << placed << " times";
        arenas.push_back(bigSubtrees(scene));
        for (const std::string& part : arenas.back())
            EXPECT_FALSE(ui.contains(part))
                << "a part of the match interface copied: " << part.substr(0, 160);
    }
    // With fewer than two arenas the loops below would compare nothing and pass. Each pair is
    // visited once: three arenas give 0-1, 0-2 and 1-2.
    ASSERT_GE(arenas.size(), 2u);
    // Nor do two arenas share a large part written out twice.
    for (size_t a = 0; a < arenas.size(); ++a)
        for (size_t b = a + 1; b < arenas.size(); ++b)
            for (const std::string& part : arenas[a])
                EXPECT_FALSE(arenas[b].contains(part)) << "written in two arenas: " << part.substr(0, 160);
}

class BrokenContentTest : public test::DataFixture {};

TEST_F(BrokenContentTest, LoadingNamesFileAndRecordAndBuildsNothing) {
    struct Case {
        const char* file;
        // A plain function pointer, so an edit cannot capture anything and depends only on the
        // JSON it is given.
        void (*edit)(Json&);
        const char* expected;
    };
    // The file at fault need not be the one edited. Changing mode 0 to id 9 breaks the default
    // mode's reference, and adding a fourth class to classes.json is reported in weapons.json,
    // whose availability lists still have three entries. Of two records with the same id, the
    // later one is named.
    const Case cases[] = {
        {"weapons.json", [](Json& j) { j["wItems"][1]["itemId"] = 1; },
         "weapons.json: wItems[1] (itemId 1): duplicate itemId 1"},
        {"modes.json", [](Json& j) { j["gameModes"][0]["id"] = 9; }, "no game mode with id 0"},
        {"classes.json", [](Json& j) { j["classes"][0]["defaultSkill_0"] = 99; },
         "classes.json: classes[0] (id 0): field defaultSkill_0 names absent item 99"},
        {"classes.json", [](Json& j) { j["classes"].push_back(j["classes"][2]), j["classes"][3]["id"] = 3; },
         "weapons.json: wItems[0] (itemId 1): itemAvailability has 3 entries, must have 4, one per class id "
         "0 to 3"},
        // Lists whose length another table fixes: longer is refused as shorter is.
        {"weapons.json",
         [](Json& j) {
             // The braces append a single row of four flags. The row itself is well formed, so
             // only the outer count is wrong, 4 instead of 3.
             j["wItems"][0]["itemAvailability"].push_back({false, false, false, false});
         },
         "weapons.json: wItems[0] (itemId 1): itemAvailability has 4 entries, must have 3"},
        {"weapons.json", [](Json& j) { j["wItems"][0]["itemAvailability"][1].push_back(true); },
         "wItems[0] (itemId 1): itemAvailability[1] has 5 slot flags, must have 4"},
        {"weapons.json",
         [](Json& j) {
             // The field is optional, and only weapons that have it are lengthened; adding it to
             // others would be a different fault. The expected text names no record for that
             // reason.
             for (auto& w : j["wItems"])
                 if (w.contains("twoHandedForClasses")) w["twoHandedForClasses"].push_back(false);
         },
         "twoHandedForClasses has 4 entries, must have 3, one per class"},
        // Every list is bounded, whatever it describes.
        {"abilities.json", [](Json& j) { j["sItems"][0]["dependencies"] = Json(std::vector<int>(5000, 1)); },
         R"(abilities.json: not readable JSON: list "/sItems/0/dependencies" has more than 4096 entries)"},
        // Numbers of the same kind share one range, wherever they sit.
        {"weapons.json", [](Json& j) { j["wItems"][0]["attackSpeed"] = -60; },
         "weapons.json: wItems[0] (itemId 1): field attackSpeed is -60, must be 0 or more"},
        {"classes.json", [](Json& j) { j["classes"][1]["actorAiType"] = 7; },
         "classes.json: classes[1] (id 1): field actorAiType is 7, must be a bot fighting style from 0 to 3"},
        {"abilities.json",
         [](Json& j) {
             // A list of one object with one field. The message therefore gives both positions,
             // the item's and the activator's within it.
             j["sItems"][0]["actorEffectActivators"] = Json::array({Json{{"effectPower", -1}}});
         },
         "abilities.json: sItems[0] (itemId 1): actorEffectActivators[0]: field effectPower is -1, must be 0 "
         "or more"},
        {"scenes.json", [](Json& j) { j["scenes"][2]["unsupportedGameModes"] = {7}; },
         "scenes.json: scenes[2] (id 2): unsupportedGameModes names absent mode 7"},
        {"abilities.json", [](Json& j) { j["sItems"][0]["itemLocalisationKey"] = "no_such_key"; },
         "no localization record \"no_such_key\""},
        {"armour.json", [](Json& j) { j["bItems"][0]["price"] = "cheap"; },
         "armour.json: bItems[0] (itemId 1): field price is not a 32-bit integer"},
        {"classes.json", [](Json& j) { j["classes"][0]["startStrength"] = 1; },
         "unknown field \"startStrength\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const auto dir = CopyContent();
        Json j = Read(dir / "data" / c.file);
        c.edit(j);
        Write(dir / "data" / c.file, j);
        std::vector<std::string> localProblems;
        auto texts = LocalizationRecords::LoadFolder(dir / "localization", localProblems);
        // The edits touch only the data folder, so the texts must load without problems. Stopping
        // here also protects the dereference below and keeps text problems out of the list under
        // test.
        ASSERT_TRUE(localProblems.empty());
        std::vector<std::string> problems;
        EXPECT_EQ(GameDatabase::LoadFolder(dir / "data", *texts, problems), nullptr);
        bool found = false;
        for (const auto& p : problems) found |= p.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << ::testing::PrintToString(problems);
    }
}

// Faults a bot or spawner could only log when it starts are refused as its template loads.
TEST_F(BrokenContentTest, TemplatesBotsCannotWorkFromAreRefusedAtLoadNamingFileAndField) {
    struct Case {
        const char* name;
        // The edit works on the file's text, replacing the first occurrence of `from`, so both
        // must match the shipped file's spelling and spacing.
        std::string from, to, expected;
    };
    // The first row deletes a field together with its comma, so the rest stays valid JSON; the
    // second sets a field to null. Both must be reported as not set. The level rows go past either
    // end of 0 to 255, with 300 and -1.
    const Case cases[] = {
        {"ActorNpcEnemy", R"("stateAi_Patrol": {"path": "", "component": "StateAi_Patrol"},)", "",
         "ActorNpcEnemy.json: object 'ActorNpcEnemy': ActorControllerAi.stateAi_Patrol is not set"},
        {"ActorPlayer", R"("stateAi_Attack": {"path": "", "component": "StateAi_Attack"})",
         R"("stateAi_Attack": null)",
         "ActorPlayer.json: object 'ActorPlayer': ActorControllerAi.stateAi_Attack is not set"},
        {"KingBlue", R"("levelCorrection": 1)", R"("levelCorrection": 300)",
         "KingBlue.json: components.NPCSpawnerKing.spawnStages[1].levelCorrection: 300 is out of the field's "
         "range "
         "[0, 255]"},
        {"ActorWaveBoss", R"("levelCorrection": 0)", R"("levelCorrection": -1)",
         "levelCorrection: -1 is out of the field's range [0, 255]"},
    };
    // Kept because every pass points the content directory at an edited copy. It is put back
    // before the next copy is taken and again after the loop.
    const std::string shipped = engine::Paths::ContentDir().string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::setenv("VDR_CONTENT_DIR", shipped.c_str(), 1);
        const auto dir = CopyContent();
        const auto file = dir / "templates" / (std::string(c.name) + ".json");
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Stops with a clear failure if a template no longer contains the text; replace() at npos
        // would throw instead. The content directory is still the shipped one at this point, so
        // leaving early does no harm.
        ASSERT_NE(text.find(c.from), std::string::npos);
        text.replace(text.find(c.from), c.from.size(), c.to);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the template is loaded.
        std::ofstream(file, std::ios::trunc) << text;
        ::setenv("VDR_CONTENT_DIR", dir.c_str(), 1);
        engine::Runtime::Reset();
        try {
            engine::Resources::LoadOrThrow(c.name);
            // Not fatal, unlike FAIL(), which would return and skip the line that restores the
            // content directory.
            ADD_FAILURE() << "loaded";
        } catch (const engine::TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    ::setenv("VDR_CONTENT_DIR", shipped.c_str(), 1);
}

TEST_F(BrokenContentTest, TheGameRefusesToStartOnBrokenContent) {
    // The edit changes nothing; the call serves to make the game use a copy of the content.
    UseEditedContent("modes.json", [](Json&) {});
    // Asked for after the switch above, so that the record is duplicated in the copy.
    const auto ui = engine::Paths::ContentDir() / "localization" / "ui.json";
    Json j = Read(ui);
    j["records"].push_back(j["records"][0]);
    Write(ui, j);
    try {
        // Building the report needs the content, so the load and its refusal happen inside this
        // call.
        GameDataReport();
        FAIL() << "broken content was accepted";
    } catch (const ContentError& e) {
        // Exactly one problem: the duplicate is reported once and brings no further complaints
        // with it. Fatal, because the next line reads the first entry.
        ASSERT_EQ(e.problems().size(), 1u);
        EXPECT_EQ(e.problems()[0], "ui.json: record \"ui_yes\": duplicate key");
    }
}

}  // namespace
}  // namespace VDR
