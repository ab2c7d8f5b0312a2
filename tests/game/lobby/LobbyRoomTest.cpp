// A password room through the real room server, from the menu's launcher of two game processes:
// the room list shows it locked without the password anywhere in the lobby's data or the server's
// log; a wrong password is refused by the server (the field flashes, the screen stays), the right
// one joins and loads the room's map and mode; a join by name without it is refused. The creator's
// remembered password is only in the owner-only protected file.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ChildProcess.h"

namespace {

using testsupport::Bound;
using testsupport::Fields;
using testsupport::Process;
using testsupport::ReadUntil;

TEST(LobbyRoomTest, APasswordRoomIsListedLockedRefusesAWrongPasswordAndAdmitsTheRightOne) {
    // The server's log, its warnings included, on one pipe.
    Process server = Process::Spawn(
        {"/bin/sh", "-c", "exec \"$@\" 2>&1", "sh", VDR_SERVER_EXE, "--address", "127.0.0.1", "--port", "0"});
    const std::string listening = ReadUntil(server, Bound(), "listening on 127.0.0.1:");
    const auto at = listening.find("listening on 127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << listening;
    const std::string port = listening.substr(at + 23, listening.find('\n', at) - at - 23);

    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path() / ("vdr-lobby-" + std::to_string(getpid()));
    fs::remove_all(base);
    const fs::path annDir = base / "ann", bobDir = base / "bob";
    fs::create_directories(annDir);
    fs::create_directories(bobDir);

    Process ann = Process::Spawn({VDR_LOBBY_PEER_EXE, "creator", port, annDir.string()});
    std::string annOut = ReadUntil(ann, Bound(), "stored ");
    auto created = Fields(annOut, "created");
    ASSERT_FALSE(created["room"].empty()) << annOut;
    auto stored = Fields(annOut, "stored");
    EXPECT_EQ(stored["protected0600"], "1") << annOut;
    EXPECT_EQ(stored["inprotected"], "1");
    EXPECT_EQ(stored["inprefs"], "0");
    EXPECT_EQ(stored["readback"], "1");

    Process bob = Process::Spawn({VDR_LOBBY_PEER_EXE, "joiner", port, bobDir.string()});
    std::string bobOut = ReadUntil(bob, Bound(), "joined room");
    auto listed = Fields(bobOut, "listed");
    EXPECT_EQ(listed["rows"], "1") << bobOut;
    EXPECT_EQ(listed["locked"], "1");
    EXPECT_EQ(listed["leaked"], "0");
    EXPECT_EQ(listed["room"], created["room"]);
    auto wrong = Fields(bobOut, "wrong");
    EXPECT_EQ(wrong["flash"], "1") << bobOut;
    EXPECT_EQ(wrong["red"], "1");
    EXPECT_EQ(wrong["shown"], "1");
    EXPECT_EQ(wrong["inroom"], "0");
    EXPECT_EQ(wrong["blocked"], "1");
    auto joined = Fields(bobOut, "joined");
    EXPECT_EQ(joined["room"], created["room"]) << bobOut;
    EXPECT_EQ(joined["scene"], created["scene"]);
    EXPECT_EQ(joined["mode"], created["mode"]);
    EXPECT_EQ(joined["activemode"], created["mode"]);
    EXPECT_EQ(joined["level"], created["level"]);

    Process bare = Process::Spawn({VDR_LOBBY_PEER_EXE, "bare", port, created["room"]});
    std::string bareOut;
    EXPECT_EQ(bare.Wait(Bound(), &bareOut), 0) << bareOut;
    auto refused = Fields(bareOut, "bare");
    EXPECT_EQ(refused["inroom"], "0") << bareOut;
    EXPECT_EQ(refused["wrongpassword"], "1");

    for (const fs::path& dir : {annDir, bobDir}) std::ofstream(dir / "done") << "done\n";
    EXPECT_EQ(ann.Wait(Bound(), &annOut), 0) << annOut;
    EXPECT_EQ(bob.Wait(Bound(), &bobOut), 0) << bobOut;
    // Bob's own data never held it either.
    for (const auto& entry : fs::recursive_directory_iterator(bobDir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find("Kx9 q"), std::string::npos) << entry.path();
    }
    kill(server.pid, SIGTERM);
    std::string serverOut = listening;
    EXPECT_EQ(server.Wait(Bound(), &serverOut), 0) << serverOut;
    EXPECT_EQ(serverOut.find("Kx9 q"), std::string::npos) << serverOut;
    EXPECT_EQ(serverOut.find("kx9 q"), std::string::npos) << serverOut;
    fs::remove_all(base);
}

}  // namespace
