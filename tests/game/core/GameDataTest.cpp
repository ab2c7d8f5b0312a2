/*
 * Checks that game data records get their display texts through a shared localization record. A
 * fixture wakes a manager whose table holds one record, and the tests then ask records attached to
 * it, attached to an unknown key, or attached to nothing.
 */
#include <string>

#include "CoreTest.h"
#include "game/data/GameData.h"
#include "game/localization/LocalizationData.h"
#include "game/localization/LocalizationManager.h"
#include "platform/engine/GameObject.h"

using namespace VDR;

namespace {

// The same text goes into each language field, so the expected values hold whichever language is
// current.
LocalizationData Record(const std::string& key, const std::string& name, const std::string& desc) {
    LocalizationData r;
    r.key = key;
    for (auto* f : {&r.en, &r.de, &r.es, &r.fr, &r.it, &r.pt, &r.ru}) *f = name;
    for (auto* f : {&r.en_desc, &r.de_desc, &r.es_desc, &r.fr_desc, &r.it_desc, &r.pt_desc, &r.ru_desc})
        *f = desc;
    return r;
}

class GameDataTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        auto* go = engine::GameObject::CreateDormant("LocalizationManager");
        // The table is set while the object is dormant, so whatever the manager does on waking
        // already finds it filled.
        go->AddComponent<LocalizationManager>()->localizationDataArray = {&arena};
        go->Wake();
        manager = go;
    }
    LocalizationData arena = Record("arena", "Arena", "Sand and blood");
    engine::Ref<engine::GameObject> manager;
};

TEST_F(GameDataTest, NamesComeFromTheSharedLocalizationRecord) {
    GameData bare;
    EXPECT_EQ(bare.id, 0);
    EXPECT_EQ(bare.TranslatedName(), std::nullopt);  // no text, not an empty string
    EXPECT_EQ(bare.TranslatedDescription(), std::nullopt);

    GameData scene, sameScene;
    scene.SetLocalizationData(&arena);
    sameScene.SetLocalizationData(&arena);
    EXPECT_EQ(scene.TranslatedName(), "Arena");
    EXPECT_EQ(sameScene.TranslatedDescription(), "Sand and blood");

    // Found once, the text is kept on the record: no manager is needed to read it again.
    engine::DestroyImmediate(manager.Get());
    // So far this object was asked for its description only; the name was requested through the
    // other one.
    EXPECT_EQ(sameScene.TranslatedName(), "Arena");
    EXPECT_EQ(engine::FindObjectOfType<LocalizationManager>(), nullptr);
}

TEST_F(GameDataTest, KeyMissingFromTheTableGivesNoText) {
    LocalizationData unknown = Record("not-in-table", "x", "y");
    GameData mode;
    // The record carries "x" itself, yet without its key in the table that text is not given out.
    mode.SetLocalizationData(&unknown);
    EXPECT_EQ(mode.TranslatedName(), std::nullopt);
    EXPECT_EQ(mode.TranslatedName(), std::nullopt);
    EXPECT_EQ(mode.TranslatedDescription(), std::nullopt);
}

}  // namespace
