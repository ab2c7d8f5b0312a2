// Every mode in both arenas, played offline to game over as the runner plays it, with the bots
// holding every class's whole armory between them: every bullet kind is made and every effect
// record activated in each match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "apps/valdrune/OfflineMatch.h"
#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/EquipmentSet.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/combat/bullets/Bullet.h"
#include "game/combat/effects/ActorEffectDataRestore.h"
#include "game/combat/effects/ActorEffectsManager.h"
#include "game/combat/effects/EffectsDataContainer.h"
#include "game/data/GameModeData.h"
#include "game/match/Director.h"
#include "game/match/DirectorRoyalHunt.h"
#include "game/match/DirectorWave.h"
#include "game/match/WaveDriver.h"
#include "game/session/Boot.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/math/Random.h"
#include "tests/support/ContentKinds.h"
#include "tests/support/FullLoadouts.h"
#include "tests/support/OfflineMatchCase.h"

namespace {

using namespace VDR;
using namespace VDR::runner;
using testsupport::MatchCase;

constexpr int kSeed = 11;
// The stamina potion every warrior and archer carries, and the record it activates.
constexpr int kStaminaPotion = 102;
constexpr int kRestoreStaminaRecord = 2;

// How often something was made in the match, and when first (seconds of the simulated clock).
struct Made {
    int count = 0;
    double first = 0;
    void Add() {
        if (!count++) first = engine::Time::timeAsDouble();
    }
};

// Shots launched in the match, by the registered name of their class.
std::map<std::string, Made>& Launched() {
    static std::map<std::string, Made> launched;
    return launched;
}

// Effects activated in the match, by record id.
std::map<int, Made>& Activated() {
    static std::map<int, Made> activated;
    return activated;
}

class FullLoadoutMatchTest : public testsupport::MatchFromMenu,
                             public ::testing::WithParamInterface<MatchCase> {
protected:
    void SetUp() override {
        MatchFromMenu::SetUp();
        Launched().clear();
        Activated().clear();
    }
    void TearDown() override {
        Bullet::launchObserver = nullptr;
        ActorEffectsManager::activationObserver = nullptr;
        MatchFromMenu::TearDown();
    }
};

TEST_P(FullLoadoutMatchTest, EveryBulletKindIsMadeAndEveryEffectRecordActivatedOnTheWayToGameOver) {
    const MatchCase& c = GetParam();
    engine::Random::InitState(kSeed);
    UseSimulatedClock();
    ASSERT_TRUE(Boot::LoadStartScene()) << ::testing::PrintToString(logs);
    ASSERT_TRUE(ReachMenu(1.0 / 60));
    const std::vector<EquipmentSet> loadouts = testsupport::FullLoadouts(20);
    Bullet::launchObserver = [](const Bullet& b) {
        Launched()[engine::ComponentRegistry::NameOf(typeid(b))].Add();
    };
    ActorEffectsManager::activationObserver = [](int id) { Activated()[id].Add(); };
    // A revive needs a knocked fighter of the reviver's own team, which a free-for-all does not
    // reliably give.
    std::vector<int> records;
    for (const auto& record : EffectsDataContainer::ContentRecords())
        if (std::string_view(c.mode) != "deathmatch" ||
            !dynamic_cast<const ActorEffectDataRevive*>(record.get()))
            records.push_back(record->id);

    MatchSetup setup;
    setup.mode = FindMode(c.mode);
    setup.arena = FindArena(c.arena);
    ASSERT_TRUE(setup.mode && setup.arena);
    setup.bots = static_cast<int>(loadouts.size());
    setup.maxScore = c.maxScore;
    OfflineMatch match(setup);
    ASSERT_TRUE(match.Start()) << match.error();
    if (auto* waves = Director::Instance() ? Director::Instance()->GetComponent<WaveDriver>() : nullptr)
        waves->waveCount = 2;
    ASSERT_EQ(testsupport::HandOutToBots(match, loadouts), static_cast<int>(loadouts.size()));

    // Until every kind has been made the match's end is held off, then it plays on to its end by
    // its own rule: the maximum score is out of reach, the kings are kept whole and one more wave
    // is always to come.
    const std::vector<std::string> kinds =
        testsupport::BulletAndSpellKinds(testsupport::TemplateFiles(), true);
    auto allMade = [&] {
        return std::all_of(kinds.begin(), kinds.end(),
                           [](const std::string& k) { return Launched().count(k) > 0; }) &&
               std::all_of(records.begin(), records.end(), [](int id) { return Activated().count(id) > 0; });
    };
    // A bot drinks the stamina potion when it is nearly out of stamina and out of danger. Stamina
    // runs that low only in a hard fight, which 19 bots sharing a few monsters seldom have: while
    // the potion's record has not been activated, one carrier after another is tired every 10 s
    // from the first minute on, and drinks by its own rule once it is safe.
    double nextTiring = 60;
    size_t tiringTurn = 0;
    auto tireACarrier = [&] {
        if (Activated().count(kRestoreStaminaRecord) || match.MatchTime() < nextTiring) return;
        nextTiring = match.MatchTime() + 10;
        std::vector<ActorData*> carriers;
        for (const auto& ref : ActorData::playerActors) {
            ActorData* a = ref.TryGet();
            ActorAbilitiesManager* abilities =
                a && a->components ? a->components->abilitiesManager.TryGet() : nullptr;
            if (abilities && !a->IsLocalPlayer() && a->GetHealth() > 0 && !a->IsKnocked() &&
                abilities->GetAbility(kStaminaPotion, false))
                carriers.push_back(a);
        }
        if (carriers.empty()) return;
        ActorData* tired = carriers[tiringTurn++ % carriers.size()];
        tired->SetStamina(0.1f * tired->GetStaminaMax());
    };
    Director* director = Director::Instance();
    ASSERT_NE(director, nullptr);
    const int maxScore = director->GetMaxGameScore();
    bool holding = true;
    double allMadeAt = -1;
    auto holdTheEnd = [&] {
        if (!holding) return false;
        tireACarrier();
        if (!(holding = !allMade())) {
            allMadeAt = match.MatchTime();
            director->maxGameScore = maxScore;
            return false;
        }
        director->maxGameScore = std::numeric_limits<std::int16_t>::max();
        if (auto* waves = dynamic_cast<DirectorWave*>(director))
            waves->maxStageNum = std::max(waves->maxStageNum, waves->stageNum + 1);
        for (ActorData* a : engine::FindObjectsOfType<ActorData>())
            if (static_cast<int>(a->actorType) == DirectorRoyalHunt::kKingActorType && a->GetHealth() > 0)
                a->SetHealth(a->GetHealthMax());
        return false;
    };
    EXPECT_TRUE(match.RunUntilGameOver(1800, holdTheEnd)) << "no game over in " << match.MatchTime() << " s";
    RecordProperty("matchSeconds", static_cast<int>(match.MatchTime()));
    RecordProperty("allMadeSeconds", static_cast<int>(allMadeAt));
    // Each kind with its count and the clock when it was first made, so a slow one shows.
    std::string made;
    auto line = [&](const std::string& what, const Made& m) {
        made += what + " " + std::to_string(m.count) + " from " + std::to_string(static_cast<int>(m.first)) +
                "\n";
    };
    for (const auto& [kind, m] : Launched()) line(kind, m);
    for (const auto& [id, m] : Activated()) line("effect " + std::to_string(id), m);
    SCOPED_TRACE("made in " + std::to_string(match.MatchTime()) + " s, clock at " +
                 std::to_string(static_cast<int>(engine::Time::timeAsDouble())) + ":\n" + made);
    for (const std::string& kind : kinds) EXPECT_GT(Launched().count(kind), 0u) << kind << " was never made";
    for (int id : records)
        EXPECT_GT(Activated().count(id), 0u) << "effect record " << id << " was never activated";
}

INSTANTIATE_TEST_SUITE_P(
    EveryModeBothArenas, FullLoadoutMatchTest,
    ::testing::Values(MatchCase{"deathmatch", "colosseum", 2}, MatchCase{"deathmatch", "frostpeak", 2},
                      MatchCase{"team-deathmatch", "colosseum", 3},
                      MatchCase{"team-deathmatch", "frostpeak", 3}, MatchCase{"domination", "colosseum", 15},
                      MatchCase{"domination", "frostpeak", 15}, MatchCase{"royal-hunt", "colosseum", 1},
                      MatchCase{"royal-hunt", "frostpeak", 1}, MatchCase{"waves", "colosseum", 2},
                      MatchCase{"waves", "frostpeak", 2}),
    testsupport::MatchCaseName);

}  // namespace
