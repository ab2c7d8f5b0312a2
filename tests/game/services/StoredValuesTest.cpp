// A value read back from the stored preferences passes the check the screen or flag that writes it
// applies: a mistyped or out-of-range one is said in one line, once, and the game uses the default
// (or the value mended as a typed one would be), leaving what is stored as it is.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <variant>

#include "game/core/GameConstants.h"
#include "game/core/StoredValues.h"
#include "game/data/ConsumablesContainer.h"
#include "game/data/ItemData.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/network/PlayerNameHandler.h"
#include "game/services/SettingsManager.h"
#include "platform/engine/system/Prefs.h"
#include "tests/game/data/DataFixture.h"

namespace VDR {
namespace {

using ::testing::HasSubstr;
using Stored = std::variant<int, float, std::string>;

// Starts the potion counts afresh on each call and then looks the item up. The cast to a reference
// throws if the item is of another type, so a wrong id cannot go on as a null pointer.
const ItemDataAbility& Potion() {
    ConsumablesContainer::Init();
    return dynamic_cast<const ItemDataAbility&>(*ItemsStatsContainer::GetItem(ItemType::Consumable, 101));
}

// One stored value and what must come of it. The key and the reading are functions because they
// run inside the loop, after the reset, and not while the table is being built.
struct Case {
    const char* what;
    std::function<std::string()> key;
    // The type held here picks the setter, so a text can be stored under a key that is read as a
    // number.
    Stored stored;
    std::function<std::string()> read;  // what the game takes, as text
    std::string expected;
    std::string said;  // "" when nothing is said
};

class StoredValuesTest : public test::DataFixture {};

TEST_F(StoredValuesTest, EachValueIsCheckedAsItsScreenOrFlagChecksIt) {
    const auto nickname = [] { return std::string(GameConstants::PLAYER_NICKNAME_KEY); };
    const auto name = [] { return PlayerNameHandler::StoredName("Player"); };
    const auto potionKey = [] { return Potion().amauntKey; };
    const auto potion = [] { return std::to_string(ConsumablesContainer::LoadConsumableAmount(Potion())); };
    const auto quality = [] { return std::to_string(SettingsManager::StoredGraphicsQuality()); };
    // Two ways of mending show here. A bad quality falls back to the default 2, while a potion
    // count moves to the nearer limit, so -7 becomes -1 and INT_MAX becomes 9999. Nicknames are
    // cut to 12 characters and lose control and direction characters: the escape before "[31m"
    // goes, and its printable rest stays.
    const Case cases[] = {
        {"a quality stored as a text", [] { return "graphicsQuality"; }, std::string("high"), quality, "2",
         "is a text where a whole number belongs"},
        {"a quality out of range", [] { return "graphicsQuality"; }, -3, quality, "2",
         "-3 is outside 0 to 63"},
        {"a quality", [] { return "graphicsQuality"; }, 1, quality, "1", ""},
        {"a potion count below any play", potionKey, -7, potion, "-1",
         "-7 is outside -1 to 9999; -1 is used"},
        {"a potion count past any play", potionKey, INT_MAX, potion, "9999",
         "2147483647 is outside -1 to 9999; 9999 is used"},
        {"a potion count left by a use at 0", potionKey, -1, potion, "-1", ""},
        {"a nickname far too long", nickname, std::string(10000, 'n'), name, std::string(12, 'n'), "mended"},
        {"a nickname with escapes", nickname, std::string("\x1b[31mAnn\u202e"), name, "[31mAnn", "mended"},
        {"an empty nickname", nickname, std::string(""), name, "Player", "not a value the game takes"},
        {"a nickname stored as a number", nickname, 5, name, "Player", "is a whole number where a text"},
        {"a nickname", nickname, std::string("Ann"), name, "Ann", ""},
        {"a switch stored as a text", [] { return std::string(SettingsManager::staticJoystickKey); },
         std::string("on"),
         [] { return std::to_string(StoredValues::Flag(SettingsManager::staticJoystickKey, false)); }, "0",
         "is a text where a whole number belongs"},
        {"a volume that is not a number", [] { return std::string(SettingsManager::soundsVolumeKey); },
         float(NAN),
         [] { return std::to_string(StoredValues::Float(SettingsManager::soundsVolumeKey, 1, 0, 1)); },
         std::to_string(1.0f), "is outside 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Runtime::Reset();
        // Several cases share a key, so each begins with no preferences, and nothing stored by an
        // earlier case can be read.
        engine::Prefs::DeleteAll();
        const std::string key = c.key();
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // Each branch is compiled only for its own type, since a text could not be passed
                // to the setter for a number.
                if constexpr (std::is_same_v<T, int>) engine::Prefs::SetInt(key, v);
                if constexpr (std::is_same_v<T, float>) engine::Prefs::SetFloat(key, v);
                if constexpr (std::is_same_v<T, std::string>) engine::Prefs::SetString(key, v);
            },
            c.stored);
        // Cleared after the key was fetched and the value stored, so only lines from the reading
        // itself are counted.
        logs.clear();
        EXPECT_EQ(c.read(), c.expected);
        // The second reading must give the same value without adding a line, which the size check
        // below confirms.
        EXPECT_EQ(c.read(), c.expected);  // said once
        if (c.said.empty()) {
            EXPECT_THAT(logs, ::testing::IsEmpty());
            continue;
        }
        // An assertion, because the checks after it index the first line and must not run on an
        // empty log.
        ASSERT_THAT(logs, ::testing::SizeIs(1));
        EXPECT_THAT(logs[0], HasSubstr("'" + key + "'"));
        EXPECT_THAT(logs[0], HasSubstr(c.said));
        // Holds for the nickname with escapes too: the stored text must not break the message into
        // several lines.
        EXPECT_EQ(logs[0].find('\n'), std::string::npos);
        using K = engine::Prefs::Kind;
        // The order has to follow the alternatives of Stored, int, float and string, because the
        // variant's index picks the entry.
        constexpr K kKinds[] = {K::Int, K::Float, K::String};
        EXPECT_EQ(engine::Prefs::KindOf(key), kKinds[c.stored.index()])
            << "the stored value is left as it is";
    }
}

// A stored count play could not make is said as the run starts, before every count starts at 1.
TEST_F(StoredValuesTest, AStoredPotionCountOutsidePlayIsSaidAtTheRunsStart) {
    // Covers both ends of the range: 10000 is the first count past the upper limit, and the two
    // extremes of int show that the check itself copes with them.
    for (const int stored : {-7, INT_MAX, INT_MIN, 10000}) {
        SCOPED_TRACE(stored);
        engine::Runtime::Reset();
        engine::Prefs::DeleteAll();
        // The item is looked up before Init because its key is needed to store the count, and Init
        // is the call under test.
        const auto& potion =
            dynamic_cast<const ItemDataAbility&>(*ItemsStatsContainer::GetItem(ItemType::Consumable, 101));
        engine::Prefs::SetInt(potion.amauntKey, stored);
        logs.clear();
        ConsumablesContainer::Init();
        ASSERT_THAT(logs, ::testing::SizeIs(1));
        EXPECT_THAT(logs[0], HasSubstr("'" + potion.amauntKey + "' " + std::to_string(stored) +
                                       " is outside -1 to 9999"));
        // The run starts with 1 whatever was stored, so the message is the only trace of the bad
        // count.
        EXPECT_EQ(ConsumablesContainer::GetConsumableAmount(potion), 1);
    }
}

// A gain or a loss never wraps the count: it stays within what play can make.
TEST_F(StoredValuesTest, APotionCountNeverWraps) {
    const ItemDataAbility& potion = Potion();
    ConsumablesContainer::SetConsumableAmount(potion, ConsumablesContainer::kMaxAmount);
    ConsumablesContainer::AddConsumableAmount(potion, 1);
    EXPECT_EQ(ConsumablesContainer::LoadConsumableAmount(potion), ConsumablesContainer::kMaxAmount);
    // The largest possible loss, taken from a full count, must stop at the lower limit and not run
    // on to a huge negative number.
    ConsumablesContainer::AddConsumableAmount(potion, INT_MIN);
    EXPECT_EQ(ConsumablesContainer::LoadConsumableAmount(potion), ConsumablesContainer::kMinAmount);
}

}  // namespace
}  // namespace VDR
