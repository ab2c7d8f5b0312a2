// The shipped respawn screen's set selection in an arena: which saved characters the room's level
// cap lets play, the set chosen when the current one cannot, the detail panel and frame, the level
// notice at most once a second, the refresh that keeps the states, and the leave when nothing can
// play, which chooses nothing.
#include <gtest/gtest.h>

#include <optional>

#include "game/core/Session.h"
#include "game/data/ItemData.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/progress/EquipmentSetSelectionManager.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/progress/LightBakingManager.h"
#include "game/ui/hud/NotificationsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Prefs.h"
#include "platform/multiplayer/Network.h"
#include "platform/net/NetworkClient.h"
#include "tests/game/progress/ProgressFixture.h"
#include "tests/support/ArenaScene.h"

namespace VDR::test {
namespace {

using Button = EquipmentSetSelectionButton;
using engine::GameObject;

// Opens the arena's respawn screen in an offline room, presses its real buttons and reads the
// outcome from the selected set, Prefs and the scene objects. Characters and class levels are set
// up before Open, because the screen applies the room's cap and may change the selection during
// its first frames. Leaving the match is replaced by a counter, so a test can see the request
// without a menu being loaded.
class SetSelectionTest : public ProgressFixture {
protected:
    void SetUp() override {
        ProgressFixture::SetUp();
        // The hook belongs to Session and outlives this test, so the old one is kept and put back
        // in TearDown.
        savedLeave_ = Session::DisconnectToMenu.Get();
        // The lambda captures nothing, which is why the counter is a static member.
        Session::DisconnectToMenu.Set([] { ++leaves; });
    }
    void TearDown() override {
        Session::DisconnectToMenu.Set(savedLeave_);
        ProgressFixture::TearDown();
    }
    static LightBakingManager& Store() { return *LightBakingManager::Instance(); }
    // Levels count from zero. Level n sets the xp to the threshold at index n - 1, so Level(1, 9)
    // uses threshold 8 and the button reads "LVL: 10". Level 0 has no threshold before it and gets
    // 0 xp.
    static void Level(int classId, int level) {
        Store().SetClassXp(classId, level > 0 ? Store().GetThresholdOrZero(level - 1) : 0, false);
    }
    // Characters in slots 0 (class 0), 1 (class 1) and 2 (class 2) at the given class levels, the
    // current one `current`; the other slots hold none.
    static void Characters(int level0, int level1, int level2, int current) {
        // The slot number doubles as the class id. The slot is selected first because
        // CreateCharacter fills the selected one; slot 0 already holds its character from the
        // first start.
        for (int slot : {1, 2}) {
            EquipmentSetsContainer::SelectSet(slot);
            EquipmentSetsContainer::CreateCharacter(true, slot);
        }
        // Needed after the loop, which leaves slot 2 selected.
        EquipmentSetsContainer::SelectSet(current);
        Level(0, level0);
        Level(1, level1);
        Level(2, level2);
    }
    // The arena with its respawn screen, in an offline room with "l" (no room without `room`).
    EquipmentSetSelectionManager* Open(bool room, std::optional<net::Value> cap) {
        if (room) {
            net::NetworkClient& c = multiplayer::Network::Client();
            // Offline mode lets CreateRoom succeed without a server.
            c.SetOfflineMode(true);
            net::RoomOptions options;
            // Without a cap the property is missing altogether, which is a different case from a
            // property of the wrong type.
            if (cap) options.customRoomProperties["l"] = *cap;
            EXPECT_TRUE(c.CreateRoom(std::string("solo"), options));
        }
        EXPECT_TRUE(testsupport::LoadArenaWithoutMatch("ArenaColosseum")) << ::testing::PrintToString(logs);
        // Cleared after loading and before the frames in which the screen decides, so a leave
        // caused by that decision is still counted.
        leaves = 0;
        engine::Runtime::StepFrames(3, 0.02);
        auto* m = engine::FindObjectOfType<EquipmentSetSelectionManager>();
        EXPECT_NE(m, nullptr);
        return m;
    }
    // Reads the state from the images the player would see. The lock image is tested first, so it
    // wins if both are active; with neither active the set counts as available.
    static std::vector<int> States(const EquipmentSetSelectionManager& m) {
        std::vector<int> out;
        for (const auto& ref : m.equipmentSetSelectionButtons) {
            const Button& b = *ref;
            out.push_back(b.lockImage->gameObject()->activeSelf()    ? Button::Locked
                          : b.blockImage->gameObject()->activeSelf() ? Button::Blocked
                                                                     : Button::Available);
        }
        return out;
    }
    static inline int leaves = 0;
    void (*savedLeave_)() = nullptr;
};

// One-letter names keep a row of ten states readable: {A, A, B, L, ...} means slots 0 and 1 play,
// slot 2 is blocked and the rest are empty.
constexpr int L = Button::Locked, B = Button::Blocked, A = Button::Available;

TEST_F(SetSelectionTest, TheRoomsLevelCapDecidesWhichSetsPlayAndAnUnplayableCurrentSetGivesWayToTheFirst) {
    struct Case {
        const char* what;
        bool room;
        std::optional<net::Value> cap;
        int current;
        std::vector<int> states;
        int selected;
    };
    // Three characters that may play, then the seven empty slots.
    const std::vector<int> all = {A, A, A, L, L, L, L, L, L, L};
    // The characters have levels 0, 9 and 10. Cap 1 admits levels up to 9, so only slot 2 is
    // blocked, and a selection of 2 falls back to slot 0, the first that plays. The cap must be a
    // byte: the same 1 as a 32-bit value admits every level.
    const Case cases[] = {
        {"cap 1: level 9 plays, 10 does not; the current blocked set gives way",
         true,
         net::Value(std::uint8_t{1}),
         2,
         {A, A, B, L, L, L, L, L, L, L},
         0},
        {"cap 1, a current set that plays stays",
         true,
         net::Value(std::uint8_t{1}),
         1,
         {A, A, B, L, L, L, L, L, L, L},
         1},
        {"cap 5 is every level up to 49", true, net::Value(std::uint8_t{5}), 2, all, 2},
        {"no cap in the room", true, std::nullopt, 2, all, 2},
        {"no room", false, std::nullopt, 2, all, 2},
        {"a cap that is no byte: every level, logged", true, net::Value(std::int32_t{1}), 2, all, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new runtime, before its characters are made, because the
        // previous case left its room and arena behind.
        engine::Runtime::Reset();
        Characters(0, 9, 10, c.current);
        EquipmentSetSelectionManager* m = Open(c.room, c.cap);
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->equipmentSetSelectionButtons.size(), 10u);
        EXPECT_TRUE(m->initialized);
        EXPECT_EQ(States(*m), c.states);
        EXPECT_EQ(EquipmentSetsContainer::GetSelectedIndex(), c.selected);
        // The choice must also be stored; -1 would mean that nothing was written.
        EXPECT_EQ(engine::Prefs::GetInt(EquipmentSetsContainer::activeSetKey, -1), c.selected);
        const Button& chosen = *m->equipmentSetSelectionButtons[static_cast<std::size_t>(c.selected)];
        EXPECT_EQ(m->activeTransform->parent(), chosen.transform()) << "the frame is on it";
        // The text is one above the level: 9 shows as 10 and 10 as 11.
        EXPECT_EQ(chosen.levelText->text(),
                  c.selected == 1 ? "LVL: 10" : (c.selected == 2 ? "LVL: 11" : "LVL: 1"));
        EXPECT_EQ(leaves, 0);
    }
    // Checked after the loop because the logs collect over all cases and only the 32-bit cap
    // should cause this line.
    EXPECT_TRUE(Logged("level cap \"l\" is not a byte"));
}

TEST_F(SetSelectionTest, TheDetailPanelTapsTheNoticeAndTheRefresh) {
    Characters(0, 9, 10, 1);
    EquipmentSetSelectionManager* m = Open(true, net::Value(std::uint8_t{1}));
    ASSERT_NE(m, nullptr);
    NotificationsManager* notices = NotificationsManager::GetInstance();
    ASSERT_NE(notices, nullptr);

    // The set of class 1 with its class's default weapons and skill.
    const EquipmentSet& set = EquipmentSetsContainer::GetCurrentSet();
    const ItemData* weapon = ItemsStatsContainer::GetItem(ItemType::Weapon, set.wp0);
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(m->icon_weaponP_0->spriteName(), weapon->sprite);
    const ItemData* skill = ItemsStatsContainer::GetItem(ItemType::Ability, set.s0);
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(m->text_skill_0->text(), skill->TranslatedName().value_or("?"));
    // An empty skill slot shows the placeholder sprite and blank text, not the previous set's
    // skill.
    EXPECT_EQ(m->icon_skill_2->spriteName(), m->emptySprite) << "no third skill";
    EXPECT_EQ(m->text_skill_2->text(), "");

    // An available tap selects; the blocked set posts its notice at most once a second.
    m->equipmentSetSelectionButtons[0]->button->Press();
    EXPECT_EQ(EquipmentSetsContainer::GetSelectedIndex(), 0);
    // Each notice made a panel or updated one in place.
    auto notices20 = [&] {
        std::size_t n = 0;
        // A panel updated in place stands for several notices: one panel with one update counts as
        // 2.
        for (const auto& p : Panels(notices, EquipmentSetSelectionManager::kLevelLimitNoticeKind))
            n += 1 + static_cast<std::size_t>(p.updates);
        return n;
    };
    // 60 frames of 0.02 s make 1.2 s, so the once-a-second limit cannot hold back the first
    // notice.
    engine::Runtime::StepFrames(60, 0.02);
    Button& blocked = *m->equipmentSetSelectionButtons[2];
    blocked.button->Press();
    // The second press falls in the same frame and must add nothing.
    blocked.button->Press();
    EXPECT_EQ(notices20(), 1u);
    EXPECT_EQ(EquipmentSetsContainer::GetSelectedIndex(), 0) << "a blocked set is not chosen";
    // 51 frames are 1.02 s, just past the limit, so this press may post again.
    engine::Runtime::StepFrames(51, 0.02);
    blocked.button->Press();
    EXPECT_EQ(notices20(), 2u);
    EXPECT_EQ(Panels(notices, EquipmentSetSelectionManager::kLevelLimitNoticeKind).back().text,
              m->roomLevelLimitMessage.Text());

    // A level gained in the match shows; the button keeps its state and tap.
    Level(1, 12);
    m->RefreshLevels();
    EXPECT_EQ(m->equipmentSetSelectionButtons[1]->levelText->text(), "LVL: 13");
    EXPECT_EQ(States(*m)[1], A);
    m->equipmentSetSelectionButtons[1]->button->Press();
    EXPECT_EQ(EquipmentSetsContainer::GetSelectedIndex(), 1);
}

TEST_F(SetSelectionTest, NoSetThatCanPlayLeavesTheMatchAndChoosesNothing) {
    // Even the lowest level, 10, is one above what cap 1 admits, so all three characters are
    // blocked.
    Characters(10, 20, 30, 2);
    // A known index is stored beforehand, so that any write by the screen would show below.
    engine::Prefs::SetInt(EquipmentSetsContainer::activeSetKey, 2);
    engine::Prefs::Save();
    EquipmentSetSelectionManager* m = Open(true, net::Value(std::uint8_t{1}));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(States(*m), (std::vector<int>{B, B, B, L, L, L, L, L, L, L}));
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(EquipmentSetsContainer::GetSelectedIndex(), 2);
    EXPECT_EQ(engine::Prefs::GetInt(EquipmentSetsContainer::activeSetKey, -1), 2) << "nothing stored";
    // With nothing chosen, the frame still hangs under the screen itself and not under a button.
    EXPECT_EQ(m->activeTransform->parent(), m->transform()) << "the frame stays";
}

}  // namespace
}  // namespace VDR::test
