// The references holder and the UI text agent against the shipped localization content.
#include <gtest/gtest.h>

#include "game/localization/LocalizationAgentUI.h"
#include "game/localization/LocalizationDataReferences.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/LocalizationRecords.h"
#include "platform/engine/Records.h"
#include "platform/engine/ui/Text.h"
#include "tests/game/localization/LocaleFixture.h"

namespace VDR {
namespace {

class LocalizationAgentTest : public test::LocaleFixture {
protected:
    void SetUp() override {
        LocaleFixture::SetUp();
        // The base set-up has just chosen English, so German has to be set after it.
        SetLocale("de_DE.UTF-8");
    }
    static engine::Text* Label() { return engine::GameObject::Create("label")->AddComponent<engine::Text>(); }
    static LocalizationAgentUI* Agent(const std::string& key, engine::Text* text, engine::Text* textMesh) {
        LocalizationRecords::Get();
        // The object is made dormant so that the record and both labels are in place before Wake
        // lets the component run.
        auto* go = engine::GameObject::CreateDormant("agent");
        auto* agent = go->AddComponent<LocalizationAgentUI>();
        agent->localizationData = engine::RecordRef<LocalizationData>("LocalizationData", key);
        agent->localizationData.Resolve();
        agent->text = text;
        agent->textMesh = textMesh;
        go->Wake();
        return agent;
    }
};

TEST_F(LocalizationAgentTest, WritesTheTranslationOnceWhenItStarts) {
    auto* plain = Label();
    auto* rich = Label();
    auto* agent = Agent("ui_yes", plain, rich);
    engine::Runtime::Step(0.02);
    EXPECT_EQ(plain->text(), "Ja");
    EXPECT_EQ(rich->text(), "");  // only the plain label is written when both are set

    // Text put in by hand exposes a second write: if switching the object off and on translated
    // again, "changed" would turn back into "Ja".
    plain->SetText("changed");
    agent->gameObject()->SetActive(false);
    agent->gameObject()->SetActive(true);
    engine::Runtime::Step(0.02);
    EXPECT_EQ(plain->text(), "changed");

    auto* richOnly = Label();
    Agent("ui_no", nullptr, richOnly);
    // This record can be found by its key but is in none of the manager's tables, so its own
    // "Streuner" must not show. The label starts as "placeholder" to tell an empty text that was
    // written from a label left alone.
    LocalizationData stray;
    stray.key = "not_in_tables";
    stray.de = "Streuner";
    engine::Records::Register<LocalizationData>("LocalizationData", stray.key, &stray);
    auto* empty = Label();
    empty->SetText("placeholder");
    Agent(stray.key, empty, nullptr);
    engine::Runtime::Step(0.02);
    EXPECT_EQ(richOnly->text(), "Nein");
    EXPECT_EQ(empty->text(), "");
}

// Asking twice gives one holder, which shares its game object with the manager. The question comes
// back in German because the set-up chose that locale.
TEST_F(LocalizationAgentTest, ReferencesHolderSitsBesideTheManager) {
    auto* refs = LocalizationDataReferences::GetInstance();
    EXPECT_EQ(refs, LocalizationDataReferences::GetInstance());
    EXPECT_EQ(refs->gameObject()->name(), "LocalizationManager");
    EXPECT_EQ(LocalizationManager::Instance()->gameObject(), refs->gameObject());
    EXPECT_EQ(refs->okLD->TranslatedName(), "OK");
    EXPECT_EQ(refs->leaveMatchQuestionLD->TranslatedName(), "Das Match verlassen?");
}

}  // namespace
}  // namespace VDR
