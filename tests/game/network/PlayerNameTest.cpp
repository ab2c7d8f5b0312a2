/*
 * Checks how a typed or stored name becomes the nickname shared by the label, the input field, the
 * prefs and the network client. One test calls the static cleaning functions directly; the
 * fixture's tests build a PlayerNameHandler and drive it through its input field. A stored name
 * has to be in the prefs before Build, whose single frame shows it.
 */
#include <gtest/gtest.h>

#include "tests/game/actor/ActorTest.h"

#include "game/core/GameConstants.h"
#include "game/network/PlayerNameHandler.h"
#include "platform/engine/system/Prefs.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "platform/multiplayer/Network.h"

namespace nettest {
namespace {

using namespace VDR;

// Cleaning comes before measuring: three bells and "Al" are five characters typed but two left, so
// the default is used, as for "Al" alone. The cut is at 12 code points, not bytes: of 14 emoji,
// four bytes each in UTF-8, 12 whole ones stay.
TEST(PlayerNameClean, TypedNamesBecomeNicknames) {
    struct Case {
        const char* typed;
        const char* name;
    };
    for (const Case& c : {
             Case{"  Aria  ", "Aria"},
             Case{"Al", "Player"},
             Case{"   ", "Player"},
             Case{"abcdefghijklmnopqrst", "abcdefghijkl"},
             Case{"龍之騎士龍之騎士龍之騎士龍之騎", "龍之騎士龍之騎士龍之騎士"},
             Case{"😀😀😀😀😀😀😀😀😀😀😀😀😀😀", "😀😀😀😀😀😀😀😀😀😀😀😀"},
             Case{"玩家 7", "Player"},
             Case{"玩家   ٣", "Player"},
             Case{"玩家 abc", "玩家 abc"},
             Case{"Ana7", "Ana7"},
             // escapes, bidi overrides, zero-width and line separators never reach a screen
             Case{"\x1b[31mBob\x1b[0m", "[31mBob[0m"},
             Case{"\u202eAnn\u200b\u2028", "Ann"},
             Case{"\x07\x07\x07Al", "Player"},
         }) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(PlayerNameHandler::CleanName(c.typed, "Player"), c.name);
    }
    // Another player's name as every place shows it: cut on code points after the cleaning, so
    // neither a format character nor half a character is left.
    EXPECT_EQ(PlayerNameHandler::ShownName("0123456789abcdef"), "0123456789ab");
    // The stripped characters take none of the 12 places: three letters, two spaces, three
    // ideographs and four digits fill them.
    EXPECT_EQ(
        PlayerNameHandler::ShownName("\u00ad\u061c\u200b\u200c\u200d\u200e\u200f\u2028\u2029\u202a\u202b"
                                     "\u202c\u202d\u202e\u2060\u2066\u2067\u2068\u2069\ufeff\x1b\n\u009b"
                                     "Eve 机器人 0123456789"),
        "Eve 机器人 0123");
}

class PlayerName : public actortest::ActorTest {
protected:
    PlayerNameHandler* handler = nullptr;
    engine::InputField* input = nullptr;
    engine::Text* label = nullptr;

    void Build() {
        auto* go = engine::GameObject::Create("Name");
        label = engine::GameObject::Create("Label")->AddComponent<engine::Text>();
        input = engine::GameObject::Create("Input")->AddComponent<engine::InputField>();
        handler = go->AddComponent<PlayerNameHandler>();
        // Both fields are set before the frame runs, so the handler has somewhere to show the
        // name.
        handler->nameTextMain = label;
        handler->nameInputField = input;
        Frames(1);
    }
};

TEST_F(PlayerName, StoredNameIsShownAndEditsAreStored) {
    engine::Prefs::SetString(GameConstants::PLAYER_NICKNAME_KEY, "Stored");
    Build();
    EXPECT_EQ(label->text(), "Stored");
    EXPECT_EQ(multiplayer::Network::Client().Nickname(), "Stored");

    input->onEndEdit.Invoke("  Newname ");
    EXPECT_EQ(handler->currentName, "Newname");
    EXPECT_EQ(engine::Prefs::GetString(GameConstants::PLAYER_NICKNAME_KEY), "Newname");
    EXPECT_EQ(input->text(), "Newname");
    EXPECT_EQ(multiplayer::Network::Client().Nickname(), "Newname");

    // The pref changes behind the handler's back, so seeing "Other" rather than "Newname" proves
    // that this edit reads the pref again instead of showing currentName.
    engine::Prefs::SetString(GameConstants::PLAYER_NICKNAME_KEY, "Other");
    input->onEndEdit.Invoke("");  // shows the stored name, stores nothing
    EXPECT_EQ(label->text(), "Other");
    EXPECT_EQ(engine::Prefs::GetString(GameConstants::PLAYER_NICKNAME_KEY), "Other");
}

TEST_F(PlayerName, WithoutAStoredNameTheDefaultIsShown) {
    Build();
    EXPECT_EQ(label->text(), "Player");
    // The default is for display only; showing it must not store it as if the player had chosen
    // it.
    EXPECT_FALSE(engine::Prefs::HasKey(GameConstants::PLAYER_NICKNAME_KEY));
}

}  // namespace
}  // namespace nettest
