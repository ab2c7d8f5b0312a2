/*
 * Checks how the device locale becomes a language code and decimal mark, and how a manager turns
 * an array of records into key tables for that language. The fixture owns the records and wakes a
 * manager over them, which makes it the current instance. Lookups then go through that manager,
 * through the static call or through a record, and the last two depend on which manager is
 * current. A test that needs another language sets the locale before it builds the manager.
 */
#include "game/localization/LocalizationManager.h"

#include <memory>

#include "game/localization/LanguageHelper.h"
#include "tests/game/localization/LocaleFixture.h"

namespace VDR {
namespace {

class LocalizationManagerTest : public test::LocaleFixture {
protected:
    // The returned pointer stays valid as more records are added, because the vector moves only
    // the owning pointers. The records are freed after TearDown has reset the engine, so they
    // outlive the managers that point at them.
    LocalizationData* Record(std::string key, std::string en, std::string de, std::string enDesc = "",
                             std::string deDesc = "") {
        auto r = std::make_unique<LocalizationData>();
        r->key = std::move(key);
        r->en = std::move(en);
        r->de = std::move(de);
        r->en_desc = std::move(enDesc);
        r->de_desc = std::move(deDesc);
        records_.push_back(std::move(r));
        return records_.back().get();
    }
    // A manager on its own object, as a scene would hold it; it becomes the instance on waking.
    LocalizationManager* Manager(std::vector<const LocalizationData*> array) {
        // Dormant until the array is set, since waking is what fills the tables; the tests never
        // have to call Init first.
        auto* go = engine::GameObject::CreateDormant("LocalizationManager");
        auto* m = go->AddComponent<LocalizationManager>();
        m->localizationDataArray = std::move(array);
        go->Wake();
        return m;
    }
    std::vector<std::unique_ptr<LocalizationData>> records_;
};

TEST_F(LocalizationManagerTest, DeviceLanguageCodes) {
    struct Case {
        const char *lang, *code;
        char mark;
    };
    // Codes are compared exactly: the Chinese locales give upper-case "EN", while "C" and "POSIX"
    // give "en". The mark is checked apart from the code, as "ja" goes with a point and "da" with
    // a comma.
    const Case cases[] = {
        {"de_DE.UTF-8", "de", ','}, {"ru_RU.UTF-8", "ru", ','}, {"pt_BR", "pt", ','},
        {"en_GB.UTF-8", "en", '.'}, {"da_DK.UTF-8", "da", ','}, {"ja_JP.UTF-8", "ja", '.'},
        {"zh_CN.UTF-8", "EN", '.'}, {"zh_TW", "EN", '.'},       {"C", "en", '.'},
        {"POSIX", "en", '.'},       {"C.UTF-8", "en", '.'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        SetLocale(c.lang);
        EXPECT_EQ(LanguageHelper::Get2LetterISOCodeFromSystemLanguage(), c.code);
        EXPECT_EQ(LanguageHelper::CultureDecimalMark(), c.mark);
    }
    // SetLocale clears LC_ALL, so the override has to be set after it.
    SetLocale("en_US.UTF-8");
    ::setenv("LC_ALL", "fr_FR.UTF-8", 1);  // LC_ALL overrides LANG
    EXPECT_EQ(LanguageHelper::Get2LetterISOCodeFromSystemLanguage(), "fr");
}

TEST_F(LocalizationManagerTest, GermanDeviceUsesGermanFieldsWithoutEnglishFallback) {
    SetLocale("de_DE.UTF-8");
    // An empty name and an empty description differ: the name is stored and answers "", the
    // description is left out and answers nullopt.
    auto* full = Record("sword", "Sword", "Schwert", "A blade.", "Eine Klinge.");
    auto* noDesc = Record("bow", "Bow", "Bogen", "A bow.", "");
    auto* emptyName = Record("axe", "Axe", "");
    auto* m = Manager({full, noDesc, emptyName});

    EXPECT_EQ(m->GetText("sword"), "Schwert");
    EXPECT_EQ(m->GetDescription("sword"), "Eine Klinge.");
    EXPECT_EQ(m->GetDescription("bow"), std::nullopt);  // empty German description: not in the table
    EXPECT_EQ(m->GetText("axe"), "");                   // empty, not English
    EXPECT_EQ(m->GetText("Sword"), std::nullopt);       // case-sensitive
    EXPECT_EQ(m->GetText("missing"), std::nullopt);
}

TEST_F(LocalizationManagerTest, OtherLanguagesFallToEnglish) {
    for (const char* lang : {"en_US.UTF-8", "da_DK.UTF-8", "ja_JP.UTF-8", "zh_CN.UTF-8", "C"}) {
        SCOPED_TRACE(lang);
        // Each round starts without the last manager, and the locale is part of the key, so an
        // answer can only come from this round's record.
        engine::Runtime::Reset();
        SetLocale(lang);
        auto* m = Manager({Record(std::string("k") + lang, "Sword", "Schwert", "A blade.", "Eine Klinge.")});
        EXPECT_EQ(m->GetText(std::string("k") + lang), "Sword");
        EXPECT_EQ(m->GetDescription(std::string("k") + lang), "A blade.");
    }
}

TEST_F(LocalizationManagerTest, DuplicateKeyAndEmptySlotAreLoggedAndSkipped) {
    auto* first = Record("dup", "First", "Erster");
    auto* second = Record("dup", "Second", "Zweiter");
    auto* after = Record("after", "After", "Danach");
    // Four slots give two log lines, one for the null and one for the second "dup", whose text is
    // dropped in favour of the first.
    auto* m = Manager({first, nullptr, second, after});

    EXPECT_TRUE(m->initialized());
    EXPECT_EQ(m->GetText("dup"), "First");
    EXPECT_EQ(m->GetText("after"), "After");  // records past the bad ones still load
    EXPECT_EQ(logs.size(), 2u);
    m->Init();  // a second fill adds and reports nothing
    EXPECT_EQ(logs.size(), 2u);
}

TEST_F(LocalizationManagerTest, RecordKeepsFirstNonEmptyAnswerOnly) {
    SetLocale("de_DE.UTF-8");
    auto* found = Record("found", "Found", "Gefunden", "", "");
    auto* outside = Record("outside", "Outside", "Draussen");
    auto* m = Manager({found});

    EXPECT_EQ(found->TranslatedName(), "Gefunden");
    EXPECT_EQ(found->TranslatedDescription(), std::nullopt);
    EXPECT_EQ(outside->TranslatedName(), std::nullopt);  // its own fields are never read

    // Kept text survives the manager going away; a missing answer is asked for again.
    engine::DestroyImmediate(m->gameObject());
    // This array has no "found", so "Gefunden" can only be the text the record kept. The old
    // "outside" record now gets its answer through its key, from a different record object.
    auto* later = Manager({Record("outside", "Outside", "Draussen")});
    EXPECT_EQ(LocalizationManager::Instance(), later);
    EXPECT_EQ(found->TranslatedName(), "Gefunden");
    EXPECT_EQ(outside->TranslatedName(), "Draussen");
}

TEST_F(LocalizationManagerTest, LaterManagerBecomesInstanceAndFirstKeepsItsTables) {
    auto* a = Manager({Record("a", "A", "A")});
    EXPECT_EQ(LocalizationManager::Instance(), a);
    // Both managers are alive here, but the static lookup asks only the current one, so "a" is
    // found through its own manager alone.
    auto* b = Manager({Record("b", "B", "B")});
    EXPECT_EQ(LocalizationManager::Instance(), b);
    EXPECT_EQ(LocalizationManager::Translate("a"), std::nullopt);
    EXPECT_EQ(a->GetText("a"), "A");
}

}  // namespace
}  // namespace VDR
