/*
 * Pins down the results of the stateless helpers, mostly as tables of inputs and expected outputs:
 * item codes, level brackets, number packing, angles, aiming, text and lists. Other tests follow
 * state kept between calls, namely the integer cache, the parsed animation events, the run key,
 * the random generator and the tunable constants. Those depend on call order, and some call the
 * runtime reset or restore a saved generator state midway to get a known starting point.
 */
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "CoreTest.h"
#include "game/animation/AnimationEventDataContainer.h"
#include "game/core/BitPacking.h"
#include "game/core/CollectionUtils.h"
#include "game/core/ColorUtils.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "platform/engine/anim/AnimatorController.h"
#include "platform/engine/math/Random.h"

using namespace VDR;
using engine::Vector3;

namespace {

class GameUtilsTest : public coretest::CoreTest {};

TEST_F(GameUtilsTest, ItemTables) {
    EXPECT_EQ(GameUtils::LetterCodeToItemType("hc"), ItemType::HeadCovering);
    EXPECT_EQ(GameUtils::LetterCodeToItemType("zz"), ItemType::None);
    EXPECT_EQ(GameUtils::ItemTypeToLetterCode(ItemType::Ability), "s");
    EXPECT_EQ(GameUtils::ItemTypeToLetterCode(ItemType::Consumable), std::nullopt);
    EXPECT_EQ(GameUtils::ItemTypeToLetterCode(ItemType::Reserved11), std::nullopt);
    // Every code maps back to its type.
    for (int t = 0; t <= 30; ++t) {
        // Types without a letter code return an empty optional and are skipped, so the round trip
        // is demanded just of those that have one.
        if (auto code = GameUtils::ItemTypeToLetterCode(static_cast<ItemType>(t))) {
            EXPECT_EQ(GameUtils::LetterCodeToItemType(*code), static_cast<ItemType>(t)) << *code;
        }
    }

    // Slots and types are numbered separately, so a slot cannot simply be cast to a type. Slots
    // without an item type, and numbers outside the enum such as 99, give None.
    const std::array<std::pair<ItemSlot, ItemType>, 9> slots = {{
        {ItemSlot::Cloak, ItemType::Cloak},
        {ItemSlot::WeaponSecondary1, ItemType::Weapon},
        {ItemSlot::Ability2, ItemType::Ability},
        {ItemSlot::Consumable, ItemType::Consumable},  // slot 20, type 15
        {ItemSlot::HairColor, ItemType::HairColor},
        {ItemSlot::Reserved11, ItemType::None},
        {ItemSlot::ScleraColor, ItemType::None},
        {ItemSlot::LipsColor, ItemType::None},
        {static_cast<ItemSlot>(99), ItemType::None},
    }};
    for (auto [slot, type] : slots)
        EXPECT_EQ(GameUtils::SlotToItemType(slot), type) << static_cast<int>(slot);

    EXPECT_EQ(GameUtils::SlotToWeaponIndex(ItemSlot::WeaponSecondary1), 3);
    // A slot that holds no weapon answers 0 instead of a negative index, so callers have to know
    // beforehand that they pass a weapon slot.
    EXPECT_EQ(GameUtils::SlotToWeaponIndex(ItemSlot::Ability0), 0);
    EXPECT_FLOAT_EQ(GameUtils::GetMultiplier(StatBonusKind::Dexterity), 0.015f);
    // A kind without a multiplier of its own gets the neutral factor 1, which leaves a product
    // unchanged.
    EXPECT_FLOAT_EQ(GameUtils::GetMultiplier(static_cast<StatBonusKind>(7)), 1.0f);
}

TEST_F(GameUtilsTest, LevelBracketsRewardsAndRoles) {
    // Levels count from 0 and brackets from 1, ten levels to a bracket: 9 / 10 + 1 = 1 and 10 / 10
    // + 1 = 2. A level of -1 gives 0, which integer division alone would not, since -1 / 10 + 1 is
    // 1.
    const std::array<std::pair<int, int>, 6> brackets = {
        {{0, 1}, {9, 1}, {10, 2}, {49, 5}, {50, 6}, {-1, 0}}};
    for (auto [level, bracket] : brackets) EXPECT_EQ(GameUtils::LevelToBracket(level), bracket) << level;
    // Labels show levels counted from 1 while the ranges below count from 0, so bracket 3 covers
    // levels 20 to 29 and reads "21-30".
    EXPECT_EQ(GameUtils::LevelBracketLabel(3), "21-30");
    EXPECT_EQ(GameUtils::LevelBracketLabel(6), "1-50");
    // Bracket 0 spans the whole range, and a number past the last bracket, such as 200, falls back
    // to the range of bracket 5.
    EXPECT_EQ(GameUtils::LevelBracketRange(0), (std::pair{0.f, 49.f}));
    EXPECT_EQ(GameUtils::LevelBracketRange(2), (std::pair{10.f, 19.f}));
    EXPECT_EQ(GameUtils::LevelBracketRange(5), (std::pair{40.f, 49.f}));
    EXPECT_EQ(GameUtils::LevelBracketRange(200), (std::pair{40.f, 49.f}));
    // Difficulty 0 takes the low end of the range, 1 the middle and 2 or more the high end. The
    // middle of 20 and 29 is 24.5 and comes out as 24.
    for (auto [difficulty, level] : std::array<std::pair<int, int>, 4>{{{0, 20}, {1, 24}, {2, 29}, {7, 29}}})
        EXPECT_EQ(GameUtils::LevelForDifficulty({20.f, 29.f}, static_cast<std::uint8_t>(difficulty)), level);

    struct Place {
        int place, participants;
        float factor;
    };
    // Places count from 0 and the factor halves with each place: 1, 0.5, 0.25. The last place gets
    // 0, as with place 1 of 2, but a lone participant is first as well as last and still gets the
    // full 1.
    for (Place p : {Place{0, 1, 1}, {1, 2, 0}, {1, 3, 0.5f}, {2, 3, 0}, {2, 4, 0.25f}, {3, 4, 0}})
        EXPECT_EQ(GameUtils::PlaceRewardFactor(p.place, p.participants), p.factor)
            << p.place << "/" << p.participants;

    EXPECT_EQ(GameUtils::NpcRoleFor(ActorType::Default, AiDuty::GuardLeader), NpcRole::Escort);
    EXPECT_EQ(GameUtils::NpcRoleFor(ActorType::Default, AiDuty::Duty1), NpcRole::Regular);
    // The duty makes an escort of a default actor, but a minion with the same duty stays regular,
    // so the actor type has to be considered before the duty.
    EXPECT_EQ(GameUtils::NpcRoleFor(ActorType::Minion, AiDuty::GuardLeader), NpcRole::Regular);
    EXPECT_EQ(GameUtils::NpcRoleFor(ActorType::Type5, AiDuty::Duty0), NpcRole::Role1);
    EXPECT_EQ(GameUtils::NpcRoleFor(ActorType::King, AiDuty::GuardPoint), NpcRole::King);
}

TEST_F(GameUtilsTest, IntCacheParsesStrictlyAndEmptiesPastItsBound) {
    // Surrounding blanks and a single plus sign are accepted, while blanks inside, a second sign,
    // trailing letters or a value past the int range give -1.
    EXPECT_EQ(GameUtils::ParseIntCached(" 42 "), 42);
    EXPECT_EQ(GameUtils::ParseIntCached("+7"), 7);
    EXPECT_EQ(GameUtils::ParseIntCached("-2147483648"), std::numeric_limits<int>::min());
    for (const char* bad : {"", "4a", "2147483648", "+-1", " ", "1 2"})
        EXPECT_EQ(GameUtils::ParseIntCached(bad), -1) << bad;
    EXPECT_EQ(GameUtils::IntCacheSize(), 3u);  // failures are not cached

    engine::Runtime::Reset();
    // The bound is tested at the start of a call, not after an insert: the 129th entry still goes
    // in, and the next call empties the cache even though its text "5" is already there. The reset
    // before the loop matters too, as the three earlier entries would otherwise be counted.
    for (int i = 0; i < 129; ++i) GameUtils::ParseIntCached(std::to_string(i));
    EXPECT_EQ(GameUtils::IntCacheSize(), 129u);
    EXPECT_EQ(GameUtils::ParseIntCached("5"), 5);  // found after emptying: parsed again
    EXPECT_EQ(GameUtils::IntCacheSize(), 1u);
}

TEST_F(GameUtilsTest, AnimationEventsAreCachedByTheirText) {
    const auto& first = GameUtils::GetAnimationEventData(R"({"s":1,"d":0.5})");
    const auto& second = GameUtils::GetAnimationEventData(R"({"s":2,"f":3})");
    EXPECT_EQ(first.s, 1);
    EXPECT_FLOAT_EQ(first.d, 0.5f);
    EXPECT_EQ(second.s, 2);
    EXPECT_FLOAT_EQ(second.f, 3.0f);
    // Comparing addresses shows that the same text returns the same stored object, and that adding
    // the second text did not move the first. Callers can thus hold the reference across further
    // lookups.
    EXPECT_EQ(&GameUtils::GetAnimationEventData(R"({"s":1,"d":0.5})"), &first);
    EXPECT_THROW(GameUtils::GetAnimationEventData("{not json"), nlohmann::json::exception);
    EXPECT_THROW(GameUtils::GetAnimationEventData(R"({"s":"one"})"), nlohmann::json::exception);
}

// Read as a fighter starts: a broken text must not stop the start, and still fails where it fires.
TEST_F(GameUtilsTest, WeaponFireTextsAreReadFromTheControllersClips) {
    // The clip mixes a valid text, one that is not JSON, and a text of another function whose "s"
    // has the wrong type. Decoding the controller turns \" into a plain quote, so the lookups
    // below spell the texts without backslashes.
    const auto controller = engine::AnimatorController::Parse(
        R"({"clips": [{"name": "Slash", "length": 1, "events": [
              {"time": 0.2, "function": "OnWeaponFire", "string": "{\"s\":1,\"a\":100}"},
              {"time": 0.4, "function": "OnWeaponFire", "string": "{broken"},
              {"time": 0.6, "function": "StepEvent", "string": "{\"s\":\"five\"}"}]}],
            "layers": [{"name": "Base", "defaultState": "Slash", "states": [{"name": "Slash", "clip": "Slash"}]}]})",
        "fire.json");
    EXPECT_NO_THROW(GameUtils::ReadWeaponFireTexts(*controller));
    EXPECT_EQ(GameUtils::GetAnimationEventData(R"({"s":1,"a":100})").s, 1);
    EXPECT_FLOAT_EQ(GameUtils::GetAnimationEventData(R"({"s":1,"a":100})").a, 100.0f);
    // Reading ahead must not store a default result for the broken text, or this lookup would
    // succeed quietly.
    EXPECT_THROW(GameUtils::GetAnimationEventData("{broken"), nlohmann::json::exception);
}

TEST_F(GameUtilsTest, RunKeyIsMadeOncePerRun) {
    EXPECT_TRUE(GameUtils::runKey().empty());
    GameUtils::EnsureRunKey();
    // Kept as a copy, so the last comparison is against the old characters even if the accessor
    // returns a reference to the stored key.
    const std::string key = GameUtils::runKey();
    EXPECT_EQ(key.size(), 5u);
    // The cast is needed because std::isalnum is undefined for negative values, which a plain char
    // may hold.
    for (char ch : key) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch))) << key;
    GameUtils::EnsureRunKey();
    EXPECT_EQ(GameUtils::runKey(), key);
}

TEST_F(GameUtilsTest, PackingGoldenValues) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    // Values are multiplied by 10 and cut toward zero, so 2.37 becomes 23 and -1.57 becomes -15,
    // not -16. Results outside the int range stick to its ends and NaN becomes 0. The last row is
    // the edge: 2147483520 is the largest float below 2^31 and must still convert exactly.
    const std::array<std::pair<float, int>, 11> scaled = {{{2.37f, 23},
                                                           {-1.57f, -15},
                                                           {0.05f, 0},
                                                           {-0.05f, 0},
                                                           {12.34f, 123},
                                                           {kInf, kMax},
                                                           {-kInf, kMin},
                                                           {kNaN, 0},
                                                           {3e8f, kMax},
                                                           {-3e8f, kMin},
                                                           {214748352.f, 2147483520}}};
    for (auto [value, packed] : scaled) EXPECT_EQ(GameUtils::ToScaledInt(value), packed) << value;
    EXPECT_FLOAT_EQ(GameUtils::FromScaledInt(-15), -1.5f);
    EXPECT_FLOAT_EQ(GameUtils::FromScaledInt(23), 2.3f);

    const std::array<bool, 8> flags = {true, false, false, false, false, false, false, true};
    // Flags 0 and 7 set bits 0 and 7: 1 + 128 = 129.
    EXPECT_EQ(BitPacking::PackBoolsToByte(flags), 129);
    // Flag 0 is still set here, so the 0 shows that a span of seven is refused as a whole and not
    // packed partly.
    EXPECT_EQ(BitPacking::PackBoolsToByte(std::span(flags).first(7)), 0);
    // The bit index wraps at 32: 33 means bit 1, which 2 has set, and 32 means bit 0, which it has
    // not.
    EXPECT_TRUE(BitPacking::IsBitSet(2, 33));
    EXPECT_FALSE(BitPacking::IsBitSet(2, 32));
    EXPECT_TRUE(BitPacking::IsBitSet(kMin, 31));

    // 16711935 is 0xFF00FF, read as red, green, blue from the high byte down. Alpha is not in the
    // number and comes out as 255.
    EXPECT_EQ(GameUtils::IntToColor32(16711935), (engine::Color32{255, 0, 255, 255}));
    EXPECT_EQ(GameUtils::IntToColor32(-1), (engine::Color32{255, 255, 255, 255}));
    EXPECT_EQ(ColorUtils::ColorToPackedRgb({1, 0.5f, 0, 0.2f}), 16744448);  // 127.5 to the even 128
    // Components are clamped before packing: 2 becomes 255, -1 becomes 0, and NaN counts as 0 too.
    EXPECT_EQ(ColorUtils::ColorToPackedRgb({2, -1, kNaN, 1}), 0xFF0000);
    const engine::Color32 back =
        GameUtils::IntToColor32(ColorUtils::ColorToPackedRgb({0.2f, 0.4f, 0.6f, 0.1f}));
    EXPECT_EQ(back, engine::Color32(engine::Color(0.2f, 0.4f, 0.6f, 1)));
}

TEST_F(GameUtilsTest, AnglesWrapOnceEachWay) {
    // One turn at most is added or subtracted, so 600 ends at 240, still outside the half turn.
    // Both 180 and -180 stay as they are, since neither lies beyond the limit.
    const std::array<std::pair<float, float>, 7> angles = {
        {{190, -170}, {-190, 170}, {540, 180}, {600, 240}, {180, 180}, {-180, -180}, {-600, -240}}};
    for (auto [in, out] : angles) EXPECT_EQ(GameUtils::NormalizeAngle(in), out) << in;
    // The first two angles are wrapped, while the third is dropped to 0 whatever it was.
    EXPECT_EQ(GameUtils::NormalizeEuler({350, 190, 45}), (Vector3{-10, -170, 0}));
}

TEST_F(GameUtilsTest, InterceptAndAimHaveAnswersWithoutSolutions) {
    // Target standing still relative to the shooter: no lead, straight travel time.
    EXPECT_EQ(GameUtils::InterceptTime(10, {0, 0, 20}, {0, 0, 0}), 0.0f);
    EXPECT_EQ(GameUtils::PredictAimPoint({}, {}, {}, 10, {0, 0, 20}, {}), (Vector3{0, 0, 20}));
    // Target crossing at 5 m/s, 20 m ahead, shot of 10 m/s: |D + W t| = s t.
    const float t = GameUtils::InterceptTime(10, {0, 0, 20}, {5, 0, 0});
    // Squaring gives 400 + 25 t^2 = 100 t^2, so t is about 2.31 s and both sides are about 23.1 m.
    EXPECT_NEAR((Vector3{5 * t, 0, 20}).magnitude(), 10 * t, 1e-3f);

    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct NoSolution {
        const char* what;
        float speed;
        Vector3 d, w;
    };
    for (const NoSolution& c : {
             NoSolution{"shot as fast as a target moving across", 5, {0, 0, 10}, {5, 0, 0}},  // a = 0, b = 0
             NoSolution{
                 "shot as fast as a target at the muzzle", 5, {0, 0, 0}, {5, 0, 0}},  // a = 0, b = 0, c = 0
             NoSolution{"slow shot behind a fleeing target", 1, {0, 0, 10}, {0, 0, 5}},  // q < 0
             NoSolution{"NaN speed", kNaN, {0, 0, 10}, {0, 0, 5}},
         }) {
        // A returned 0 means "no lead", so callers can use the result without testing for failure.
        const float r = GameUtils::InterceptTime(c.speed, c.d, c.w);
        EXPECT_EQ(r, 0.0f) << c.what;
    }
    // Nothing to lead along when the target sits at the muzzle: aim at it, never at NaN.
    const Vector3 p = GameUtils::PredictAimPoint({1, 2, 3}, {}, {0, -9.81f, 0}, 5, {1, 2, 3}, {5, 0, 0});
    EXPECT_EQ(p, (Vector3{1, 2, 3}));
    // Level shot under gravity aims 0.4 g t^2 above the target (correction within half the distance).
    const Vector3 aim = GameUtils::PredictAimPoint({}, {}, {0, -9.81f, 0}, 20, {0, 0, 20}, {});
    // Covering 20 m at 20 m/s takes 1 s, so the lift is 0.4 * 9.81 = 3.924, well under the limit
    // of 10.
    EXPECT_NEAR(aim.y, 0.4f * 9.81f * 1.0f, 1e-4f);
}

TEST_F(GameUtilsTest, TextHelpers) {
    std::string buffer = "secret";
    // Taken before the clearing, because the emptied string no longer reports its old characters.
    // The set searched below is built with an explicit length of 2, as the zero character would
    // otherwise end it early.
    const char* storage = buffer.data();
    GameUtils::ClearStringBuilder(buffer, true);
    EXPECT_TRUE(buffer.empty());
    // Nothing of the old text is left in the storage (the terminator sits at the front).
    EXPECT_EQ(std::string(storage, 6).find_first_not_of(std::string(" \0", 2)), std::string::npos);
    EXPECT_EQ(GameUtils::GetFirstSemicolonField("eu"), "eu");
    EXPECT_EQ(GameUtils::GetFirstSemicolonField("us;Americas"), "us");
    // An empty first field gives an empty string, whereas an empty text gives no value at all.
    EXPECT_EQ(GameUtils::GetFirstSemicolonField(";x"), "");
    EXPECT_EQ(GameUtils::GetFirstSemicolonField(""), std::nullopt);
}

TEST_F(GameUtilsTest, ShuffleDrawsOncePerPositionAndResizeIsExact) {
    std::vector<int> one = {7};
    const auto before = engine::Random::GetState();
    CollectionUtils::Shuffle(one);
    std::vector<int> none;
    CollectionUtils::Shuffle(none);
    EXPECT_EQ(engine::Random::GetState(), before);  // no draw for fewer than two elements

    // n - 1 draws, the k-th in [k, n): replay them by hand from the same state.
    std::vector<int> list = {0, 1, 2, 3, 4, 5};
    std::vector<int> expected = list;
    // The upper end of the range is exclusive, so position i may be swapped with itself or a later
    // one but not an earlier one.
    for (int i = 0; i < 5; ++i) std::swap(expected[i], expected[engine::Random::Range(i, 6)]);
    const auto after = engine::Random::GetState();
    // Rewinding makes the shuffle see the same numbers as the loop above. Equal end states then
    // show that it also drew the same number of times.
    engine::Random::SetState(before);
    CollectionUtils::Shuffle(list);
    EXPECT_EQ(list, expected);
    EXPECT_EQ(engine::Random::GetState(), after);

    std::vector<std::string> names = {"a", "b", "c", "d", "e"};
    CollectionUtils::ResizeList(names, 3);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
    CollectionUtils::ResizeList(names, 5);
    // Growing again adds empty strings; the cut "d" and "e" do not come back.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "", ""}));
    // A negative size is treated as 0.
    CollectionUtils::ResizeList(names, -2);
    EXPECT_TRUE(names.empty());
}

TEST_F(GameUtilsTest, ConstantsAndTunables) {
    // Each mask is a sum of 1 << layer: 147457 = 131072 + 16384 + 1, which is layers 17, 14 and 0.
    // Renumbering a layer means changing the masks that contain it.
    EXPECT_EQ(GameConstants::WALLS_ACTORS_LAYERS, 147457);
    EXPECT_EQ(GameConstants::WALLS_HITBOXES_BARRIERS_LAYERS, 163841);
    EXPECT_EQ(GameConstants::WALLS_BARRIERS_LAYERS, 131073);
    EXPECT_EQ(GameConstants::GROUNDED_CHECK_LAYERS, 16385);
    EXPECT_EQ(GameConstants::MINES_LAYER, 2097152);
    EXPECT_EQ(GameConstants::NAV_MESH_LINK_LAYER, 16777216);
    EXPECT_EQ(GameConstants::BANNED_ROOMS_DATA, "RELATIONS_DATA");
    // Tunables are writable at run time, and a runtime reset has to bring back the default so that
    // one test's change does not reach the next.
    GameConstants::OVERWEIGHT_PENALTY_MAX = 9;
    engine::Runtime::Reset();
    EXPECT_EQ(GameConstants::OVERWEIGHT_PENALTY_MAX, 3.0f);
    EXPECT_EQ(GameConstants::STAMINA_PRICE_PROP_SPRINT, 0.055f);
}

}  // namespace
