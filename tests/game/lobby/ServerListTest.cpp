// The room list frame by frame: three rows a frame, this build's rooms first and the others last
// and greyed, the sort column kept, the refresh blocked after a rebuild, the selection kept across
// rebuilds, a forced refresh replacing a running one, banned rooms left out, and ids this build
// lacks shown as "?".
#include <gtest/gtest.h>

#include "tests/game/lobby/LobbyRig.h"

#include "game/core/GameConstants.h"
#include "game/match/RelationsManager.h"
#include "platform/engine/system/Prefs.h"

namespace lobbytest {
namespace {

class ServerListTest : public LobbyRig {
protected:
    void SetUp() override {
        LobbyRig::SetUp();
        MakeLobby();
    }
    void Feed(std::vector<net::RoomInfo> rooms) { list->UpdateRoomCache(rooms); }
};

TEST_F(ServerListTest, RowsComeThreeAFrameWithOtherVersionsLastAndGreyed) {
    list->SetSortColumn(1);  // by room number
    ASSERT_TRUE(Rebuilt());
    Frames(200);  // past the first cooldown
    Feed({Room("g", 7), Room("old", 1, 1, 39), Room("a", 1), Room("c", 3), Room("b", 2),
          Room("new", 0, 1, 41), Room("d", 4)});
    list->RequestRefresh(false);
    EXPECT_TRUE(list->Rebuilding());
    std::vector<std::size_t> made;
    while (list->Rebuilding()) {
        Frame();
        made.push_back(list->rows.size());
    }
    // Three frames of sorting and merging, then three rows a frame.
    EXPECT_EQ(made, (std::vector<std::size_t>{0, 0, 0, 3, 6, 7}));
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"a", "b", "c", "d", "g", "new", "old"}));
    for (const auto& ref : list->rows) {
        const ServerListElement* row = ref.TryGet();
        EXPECT_EQ(row->transform()->parent(), list->panel.TryGet()) << row->roomName;
        const bool other = row->version != NetworkLauncher::NETWORK_VERSION;
        EXPECT_EQ(row->backgroundImage->color(), other ? kGrey : kPrimary) << row->roomName;
    }
}

TEST_F(ServerListTest, AHeaderFlipsTheOrderAndItsColumnIsKept) {
    Feed({Room("two", 1, 2), Room("one", 2, 1), Room("three", 3, 3)});
    list->SetSortColumn(2);  // players
    ASSERT_TRUE(Rebuilt());
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(engine::Prefs::GetInt(GameConstants::ROOM_LIST_SORT_BY_FIELD_ID), 2);
    list->SetSortColumn(2);
    ASSERT_TRUE(Rebuilt());
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"three", "two", "one"}));
    EXPECT_EQ(engine::Prefs::GetInt(GameConstants::ROOM_LIST_SORT_BY_FIELD_ID), 2);

    // A new list reads the kept column.
    GameObject* again = UiObject("Again", nullptr);
    auto* other = again->AddComponent<ServerList>();
    Frames(1);
    EXPECT_EQ(other->sortColumn, 2);
}

TEST_F(ServerListTest, AnEmptyCacheDropsAllRowsAndTheRefreshStaysBlockedForThreeSeconds) {
    Feed({Room("a", 1), Room("b", 2)});
    list->RequestRefresh(true);
    ASSERT_TRUE(Rebuilt());
    ASSERT_EQ(list->rows.size(), 2u);
    Frames(200);
    ASSERT_FALSE(list->busy);
    net::RoomInfo gone = Room("a", 1), closed = Room("b", 2);
    gone.removedFromList = true;
    closed.isOpen = false;
    Feed({gone, closed});
    EXPECT_TRUE(list->roomCache.empty());
    list->RequestRefresh(false);
    EXPECT_TRUE(list->rows.empty());
    EXPECT_FALSE(list->Rebuilding());
    // Blocked for 3 s of frames: a new room waits for the next allowed refresh.
    Feed({Room("c", 3)});
    const int blockedFrames = static_cast<int>(ServerList::kRefreshCooldown / kDt) - 5;
    for (int i = 0; i < blockedFrames; ++i) {
        Frame();
        list->RequestRefresh(false);
        ASSERT_TRUE(list->rows.empty()) << "frame " << i;
    }
    ASSERT_TRUE(FramesUntil([&] { return !list->busy; }));
    list->RequestRefresh(false);
    ASSERT_TRUE(Rebuilt());
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"c"}));
}

TEST_F(ServerListTest, TheSelectionReturnsAfterARebuild) {
    Feed({Room("Alpha room", 1), Room("Beta room", 2), Room("Gamma room", 3)});
    list->SetSortColumn(1);
    ASSERT_TRUE(Rebuilt());
    list->SelectRow(RowOf("Beta room"));
    EXPECT_EQ(launcher->selectedRoomName, "Beta room");
    Feed({Room("Aardvark", 0)});
    list->RequestRefresh(true);
    ASSERT_TRUE(Rebuilt());
    ASSERT_EQ(RowNames(), (std::vector<std::string>{"Aardvark", "Alpha room", "Beta room", "Gamma room"}));
    for (const char* name : {"Aardvark", "Alpha room", "Beta room", "Gamma room"})
        EXPECT_EQ(RowOf(name)->backgroundImage->color(),
                  std::string(name) == "Beta room" ? kSecondary : kPrimary)
            << name;
    EXPECT_EQ(launcher->selectedRoomName, "Beta room");
}

TEST_F(ServerListTest, AForcedRefreshMidRebuildEndsMatchingTheLastCache) {
    std::vector<net::RoomInfo> rooms;
    for (int i = 0; i < 9; ++i) rooms.push_back(Room("r" + std::to_string(i), static_cast<std::int16_t>(i)));
    Feed(rooms);
    list->SetSortColumn(1);
    Frames(4);  // three rows made
    ASSERT_TRUE(list->Rebuilding());
    for (int i = 0; i < 9; i += 2) {
        rooms[static_cast<std::size_t>(i)].removedFromList = true;
    }
    rooms.push_back(Room("late", 20));
    Feed(rooms);
    list->RequestRefresh(true);
    ASSERT_TRUE(Rebuilt());
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"r1", "r3", "r5", "r7", "late"}));
    // Nothing of the first rebuild is left over anywhere.
    EXPECT_EQ(list->trashBin->childCount() + list->panel->childCount(), 5) << "rows live under the list";
}

TEST_F(ServerListTest, BannedRoomsAreLeftOutAndUnknownIdsShowAQuestionMark) {
    engine::Prefs::SetString(GameConstants::BANNED_ROOMS_DATA,
                             "{\"brl\": [{\"rid\": \"banned\", \"bt\": " +
                                 std::to_string(NetworkLauncher::SecondsSince2020() + 600) + "}]}");
    RelationsManager::LoadBans();  // as the game does at start-up
    Feed({Room("banned", 1), Room("odd", 2, 1, NetworkLauncher::NETWORK_VERSION, 0, 200, 200, 200),
          Room("locked", 3, 1, NetworkLauncher::NETWORK_VERSION, 0, 1, 1, 1, "*")});
    list->SetSortColumn(1);
    ASSERT_TRUE(Rebuilt());
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"odd", "locked"}));
    const ServerListElement* odd = RowOf("odd");
    EXPECT_EQ(odd->mapText->text(), "?");
    EXPECT_EQ(odd->modeText->text(), "?");
    EXPECT_EQ(odd->difficultyText->text(), "?");
    EXPECT_EQ(odd->lockedText->text(), "");
    EXPECT_EQ(RowOf("locked")->lockedText->text(), ServerListElement::kCheckMark);
    EXPECT_NE(RowOf("locked")->mapText->text(), "?");
    engine::Prefs::DeleteKey(GameConstants::BANNED_ROOMS_DATA);
}

// A room made by name shows its name in the room column, one the service named its number.
TEST_F(ServerListTest, ARoomShowsItsNameOrTheNumberOfOneTheServiceNamed) {
    Feed({Room("Ann's arena", 10562), Room("88a74942e48863e4", 20417)});
    list->SetSortColumn(1);
    ASSERT_TRUE(Rebuilt());
    ASSERT_EQ(RowNames().size(), 2u);
    EXPECT_EQ(RowOf("Ann's arena")->roomIdText->text(), "Ann's arena");
    EXPECT_EQ(RowOf("88a74942e48863e4")->roomIdText->text(), "20417");
}

}  // namespace
}  // namespace lobbytest
