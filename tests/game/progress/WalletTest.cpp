// The wallet: stored balance and its text, notices, sums near the 32-bit limits, the cloud field,
// a corrupt stored balance and the balance indicator.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "game/progress/PhysicsStaticIndicator.h"
#include "game/progress/PhysicsStaticManager.h"
#include "game/progress/ProgressSettings.h"
#include "platform/engine/ui/Text.h"
#include "tests/game/progress/ProgressFixture.h"

namespace VDR {
namespace {

// Checks the wallet from its stored text up to the indicator on screen. The balance is kept in
// Prefs as one encrypted text, a prefix of letters followed by the decimal number, with the key
// and the prefix taken from progress.json. Changes are followed through the event log, the notices
// and the reason of the last sync request. A separate Prefs key records that this device has used
// its one restore from the cloud.
constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

class WalletTest : public test::ProgressFixture {
protected:
    static PhysicsStaticManager* Wallet() { return PhysicsStaticManager::Instance(); }
    // Decrypts what was really written, so a change that stayed in memory would not pass.
    static std::optional<std::string> StoredPlain() {
        return SaveScrambler::DecryptString(engine::Prefs::GetString("networkPingStats"),
                                            ProgressSettings::Get().walletKey);
    }
};

TEST_F(WalletTest, FirstUseStoresZeroAnnouncesAndAsksForASync) {
    auto* w = Wallet();
    EXPECT_EQ(w->GetBalance(), 0);
    // Simply making the wallet stores the zero; no balance has been set yet.
    EXPECT_EQ(StoredPlain(), ProgressSettings::Get().walletPrefix + "0");
    EXPECT_EQ(events.Count("balance"), 1);
    EXPECT_EQ(events.entries.back(), (test::EventLog::Entry{"balance", 0, 0}));
    EXPECT_EQ(Cloud()->lastSyncReason, 3);
    EXPECT_EQ(PhysicsStaticManager::GetRemoteMultiplier(), 1.0f);
    // The settings give the key and a ten-letter prefix without digits.
    EXPECT_FALSE(w->cps.empty());
    // Ten characters, like the sample prefix in BalanceTextParsing.
    EXPECT_EQ(ProgressSettings::Get().walletPrefix.size(), 10u);
}

TEST_F(WalletTest, NegativeBalanceRoundTripsThroughARestart) {
    auto* hud = AddNotifications();
    Wallet()->AddCurrencyA(-150, true);
    EXPECT_EQ(Wallet()->GetBalance(), -150);
    EXPECT_EQ(StoredPlain(), ProgressSettings::Get().walletPrefix + "-150");
    // The notice carries the signed amount, not its size.
    ASSERT_EQ(Panels(hud, 2).size(), 1u);
    EXPECT_FLOAT_EQ(Panels(hud, 2)[0].value, -150.0f);
    RestartGame();
    EXPECT_EQ(Wallet()->GetBalance(), -150);
    // The static copy of the balance must be loaded again too, not only the instance's own.
    EXPECT_EQ(PhysicsStaticManager::lastBalance, -150);
    EXPECT_EQ(Wallet()->ExportCloudBalance(), "-150");
}

// Amounts above zero post kind 3, zero and below kind 2. A notice whose kind is already on screen
// updates that panel instead of adding another.
TEST_F(WalletTest, NoticeKindsFollowTheAmount) {
    auto* hud = AddNotifications();
    auto* w = Wallet();
    w->AddCurrencyA(1, true);
    ASSERT_EQ(Panels(hud, 3).size(), 1u);
    EXPECT_FLOAT_EQ(Panels(hud, 3)[0].value, 1.0f);
    EXPECT_EQ(Panels(hud, 3)[0].color1, engine::Color::clear);
    w->AddCurrencyA(0, true);
    ASSERT_EQ(Panels(hud, 2).size(), 1u);
    EXPECT_FLOAT_EQ(Panels(hud, 2)[0].value, 0.0f);
    // A shown currency panel takes the next notice of its kind.
    w->AddCurrencyA(5, true);
    EXPECT_EQ(Panels(hud, 3).size(), 1u);
    EXPECT_EQ(Panels(hud, 3)[0].updates, 1);

    // Events and sync reason are emptied, so the checks below see only the silent addition.
    // Without a notice it must still store, announce and ask for a sync.
    events.entries.clear();
    Cloud()->lastSyncReason.reset();
    const size_t panels = hud->panels.size();
    w->AddCurrencyA(25, false);
    EXPECT_EQ(hud->panels.size(), panels);
    // The sum of this test's amounts: 1 + 0 + 5 + 25.
    EXPECT_EQ(w->GetBalance(), 31);
    EXPECT_EQ(events.entries, (std::vector<test::EventLog::Entry>{{"balance", 31, 0}}));
    EXPECT_EQ(Cloud()->lastSyncReason, 3);
    EXPECT_EQ(w->ExportCloudBalance(), "31");
    EXPECT_EQ(PhysicsStaticManager::lastBalance, 31);
}

TEST_F(WalletTest, SumsNearTheLimitsAreHeldNotWrapped) {
    auto* w = Wallet();
    struct Case {
        int start, amount, expected;
    };
    // kMax - 5 plus 10 would be five too high and stops at kMax; the second and fourth cases stop
    // at kMin. kMax + kMin fits and must come out as exactly -1, so the limit applies to the sum
    // and not to large amounts as such.
    for (const Case c :
         {Case{kMax - 5, 10, kMax}, {kMin + 5, -10, kMin}, {kMax, kMin, -1}, {kMin, kMin, kMin}}) {
        w->SetBalance(c.start);
        w->AddCurrencyA(c.amount, false);
        EXPECT_EQ(w->GetBalance(), c.expected) << c.start << " + " << c.amount;
    }
}

TEST_F(WalletTest, BalanceTextParsing) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // The number starts after the letters and takes its minus sign with it. Both 32-bit limits
    // still parse, but one above the maximum gives no value: stored text out of range is rejected,
    // whereas sums are held at the limit.
    const Case cases[] = {{"QwRtYpLkMn-150", -150},
                          {"QwRtYpLkMn0", 0},
                          {"QwRtYpLkMn2147483647", kMax},
                          {"QwRtYpLkMn-2147483648", kMin},
                          {"QwRtYpLkMn2147483648", std::nullopt},
                          {"QwRtYpLkMn99999999999999999999", std::nullopt},
                          {"no digits", std::nullopt},
                          {"", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(PhysicsStaticManager::ParseBalance(c.text), c.value) << c.text;
}

TEST_F(WalletTest, CorruptStoredBalanceIsKeptAndNotWrittenBackAtStart) {
    Wallet()->SetBalance(300);
    // Overwrites the stored text behind the wallet's back, so that the next start meets something
    // it cannot decrypt.
    engine::Prefs::SetString("networkPingStats", "@@garbage@@");
    RestartGame();
    auto* w = Wallet();
    EXPECT_EQ(engine::Prefs::GetString("networkPingStats"), "@@garbage@@");
    EXPECT_EQ(engine::Prefs::GetString("networkPingStats_backup"), "@@garbage@@");
    EXPECT_TRUE(Logged("networkPingStats"));
    // A first use announces its zero; an unreadable balance announces nothing, as the 0 held in
    // memory is not a known balance.
    EXPECT_EQ(events.Count("balance"), 0);
    EXPECT_EQ(w->GetBalance(), 0);
    w->AddCurrencyA(5, false);
    EXPECT_EQ(w->GetBalance(), 5);
    // The first change counts up from 0, and the unreadable text must still be there in the backup
    // afterwards.
    EXPECT_EQ(engine::Prefs::GetString("networkPingStats_backup"), "@@garbage@@");
}

TEST_F(WalletTest, CloudBalanceIsTakenOnceAndOnlyUpward) {
    auto* w = Wallet();
    w->SetBalance(300);
    // Spaces around the number are accepted. This import uses up the restore, so the higher 900
    // below is refused.
    w->ImportCloudBalance(" 500 ");
    EXPECT_EQ(w->GetBalance(), 500);
    w->ImportCloudBalance("900");
    EXPECT_EQ(w->GetBalance(), 500);

    // Only a balance that reads uses up the device's one restore.
    for (const auto& [first, flagged] : std::vector<std::pair<const char*, bool>>{
             {"200", true}, {"abc", false}, {"99999999999", false}, {"", false}, {"-5", false}}) {
        // Removing the mark gives the device its restore back for the next input.
        engine::Prefs::DeleteKey("networkUrlRec");
        w->SetBalance(300);
        w->ImportCloudBalance(first);
        EXPECT_EQ(w->GetBalance(), 300) << first;
        EXPECT_EQ(engine::Prefs::HasKey("networkUrlRec"), flagged) << first;
    }
    EXPECT_TRUE(Logged("'c'"));
}

TEST_F(WalletTest, MissingOrBadSettingsKeepTheWalletClosedAndTheStoredBalanceUntouched) {
    Wallet()->SetBalance(70);
    const std::string stored = engine::Prefs::GetString("networkPingStats");
    // Written out before the runtime is reset, so the stored 70 is there for each broken start.
    engine::Prefs::Save();
    const auto settings = [this] { return dataDir() / "content" / "settings" / "progress.json"; };
    // A missing file, a prefix with a digit in it, which would blur where the number begins, and a
    // file that is not JSON.
    const std::vector<std::function<void()>> breakages = {
        [&] { std::filesystem::remove(settings()); },
        [&] {
            nlohmann::json j = Read(settings());
            j["wallet"]["prefix"] = "Abc1efghij";
            Write(settings(), j);
        },
        [&] { std::ofstream(settings()) << "{ not json"; },
    };
    for (const auto& breakIt : breakages) {
        // The edit changes nothing, but it puts the content folder in place again: the second
        // breakage reads the very file that the first one removed.
        UseEditedContent("classes.json", [](nlohmann::json&) {});
        breakIt();
        engine::Runtime::Reset();
        // Each breakage has to log the settings file itself, not pass on an earlier round's line.
        logs.clear();
        auto* w = Wallet();
        EXPECT_EQ(w->GetBalance(), 0);
        w->AddCurrencyA(5, false);
        // The wallet still answers 0 and accepts the call, but the encrypted 70 must not be
        // replaced.
        EXPECT_EQ(engine::Prefs::GetString("networkPingStats"), stored);
        EXPECT_TRUE(Logged("progress.json"));
    }
}

TEST_F(WalletTest, IndicatorFollowsTheBalanceOnlyWhileEnabled) {
    Wallet()->SetBalance(40);
    auto* go = engine::GameObject::Create("Balance");
    auto* text = go->AddComponent<engine::Text>();
    auto* indicator = go->AddComponent<PhysicsStaticIndicator>();
    indicator->valueText = text;
    // The component was added before it had a text, so switching it off and on makes it show the
    // current 40.
    indicator->SetEnabled(false);
    indicator->SetEnabled(true);
    EXPECT_EQ(text->text(), "40");
    Wallet()->AddCurrencyA(10, false);
    EXPECT_EQ(text->text(), "50");
    indicator->SetEnabled(false);
    // 50 - 75 gives -25, which appears only once the indicator is enabled again and reads the
    // balance anew.
    Wallet()->AddCurrencyA(-75, false);
    EXPECT_EQ(text->text(), "50");
    indicator->SetEnabled(true);
    EXPECT_EQ(text->text(), "-25");
    // No text set: nothing to show, nothing fails.
    indicator->valueText = {};
    indicator->ShowBalance(7);
}

}  // namespace
}  // namespace VDR
