/*
 * Drives the local games service, remote settings and ad mediation by stepping engine frames, and
 * checks what their callbacks report. The fixture gives each test a temporary folder; two service
 * instances made on it act as two devices sharing one store. Its helpers start a request, step one
 * frame and return what the callback wrote, or a preset value if no answer came. Snapshot work
 * follows a fixed order: sign in, open a name, then read or commit with the metadata that the open
 * returned. Failures are forced by naming an operation in a service's `faults`.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/engine/Runtime.h"
#include "platform/services/AdMediation.h"
#include "platform/services/GamesService.h"
#include "platform/services/RemoteSettingsService.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempDir.h"

namespace {
namespace fs = std::filesystem;
using namespace services;

// Sixty frames make one second, so frame counts in the tests stand for time: Frames(30) is half a
// second.
constexpr double kFrame = 1.0 / 60;

class ServicesTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = temp.emplace("vdr-cloud").path();
    }
    void TearDown() override {
        // The engine shuts down first, while the folder still exists; only then is the folder
        // removed.
        EngineTest::TearDown();
        temp.reset();
    }
    std::unique_ptr<IGamesService> Games(std::optional<std::string> pick = std::nullopt) {
        // `pick` is captured by value because the service keeps the callback after this function
        // has returned. An empty pick means that the chooser selects nothing.
        return CreateLocalGamesService({dir, [pick](const std::vector<SnapshotMetadata>&) { return pick; }});
    }
    static void Frames(int n) { engine::Runtime::StepFrames(n, kFrame); }
    // Signs in and opens `name`, returning its metadata and status.
    static std::pair<RequestStatus, SnapshotMetadata> Open(IGamesService& g, const std::string& name) {
        // The caller must have signed in, or the status is NotAuthorized. The callback writes to
        // this local by reference, so the frame stepped below has to bring the answer before the
        // function returns.
        std::pair<RequestStatus, SnapshotMetadata> out{RequestStatus::Failed, {}};
        g.Open(name, [&](RequestStatus s, SnapshotMetadata m) { out = {s, m}; });
        Frames(1);
        return out;
    }
    static RequestStatus Commit(IGamesService& g, const SnapshotMetadata& m, std::string bytes,
                                double played) {
        // The metadata that the commit hands back is dropped, so a test that wants to commit again
        // opens the name again.
        RequestStatus out = RequestStatus::Failed;
        g.Commit(m, {"save", played}, {bytes.begin(), bytes.end()},
                 [&](RequestStatus s, SnapshotMetadata) { out = s; });
        Frames(1);
        return out;
    }
    static std::pair<RequestStatus, std::string> Read(IGamesService& g, const SnapshotMetadata& m) {
        // Starts as "unset" so that a read which never answered can't pass for an empty snapshot,
        // which gives "".
        std::pair<RequestStatus, std::string> out{RequestStatus::Success, "unset"};
        g.Read(m, [&](RequestStatus s, std::vector<std::uint8_t> b) {
            out = {s, std::string(b.begin(), b.end())};
        });
        Frames(1);
        return out;
    }
    static void SignIn(IGamesService& g) {
        g.Authenticate(nullptr);
        Frames(1);
    }
    bool Logged(const std::string& part) const {
        // Looks through all lines since the last clear, so a test that needs a fresh message
        // clears `logs` first.
        for (const auto& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // Optional, so the folder is made in SetUp and removed in TearDown, not when the fixture
    // object is built and destroyed.
    std::optional<testsupport::TempDir> temp;
    fs::path dir;
};

TEST_F(ServicesTest, AnswersComeOnALaterFrameAndSnapshotsRoundTripThroughTheFolder) {
    auto a = Games();
    bool answered = false, ok = false;
    a->Authenticate([&](bool success) { answered = true, ok = success; });
    EXPECT_FALSE(answered);  // never inside the call
    Frames(1);
    EXPECT_TRUE(answered && ok && a->IsAuthenticated());

    // Opening a name that was never written succeeds; the snapshot just reads as empty.
    auto [status, meta] = Open(*a, "AUTO_SAVE_NAME");
    ASSERT_EQ(status, RequestStatus::Success);
    EXPECT_EQ(Read(*a, meta).second, "");  // never written
    EXPECT_EQ(Commit(*a, meta, "first", 60), RequestStatus::Success);

    // A second device on the same folder sees it, with its played time.
    auto b = Games();
    SignIn(*b);
    auto [s2, m2] = Open(*b, "AUTO_SAVE_NAME");
    EXPECT_EQ(m2.playedSeconds, 60);
    EXPECT_EQ(m2.description, "save");
    EXPECT_EQ(Read(*b, m2), std::make_pair(RequestStatus::Success, std::string("first")));
}

// Two devices on one folder: a commit goes through only on the state it was opened on, whatever
// play time either carries; the one refused opens again and commits on what the other wrote.
TEST_F(ServicesTest, ACommitIsRefusedUnlessTheSnapshotStillHoldsWhatItWasOpenedOn) {
    auto a = Games(), b = Games();
    SignIn(*a);
    SignIn(*b);
    struct Case {
        const char* what;
        bool written;                                                // the snapshot exists before both open
        std::function<void(const SnapshotMetadata& bOpen)> between;  // what happens after both opened
        RequestStatus expected;
        const char* kept;  // what the snapshot holds after a's commit
    };
    // Device a commits with 120 seconds played, so 30, 120 and 600 are less, the same and more.
    // All three end in a conflict, which shows that play time doesn't decide. After the delete
    // nothing is kept, hence the empty string.
    const Case cases[] = {
        {"nothing in between", true, [](const SnapshotMetadata&) {}, RequestStatus::Success, "a"},
        {"b committed a shorter play", true, [&](const SnapshotMetadata& m) { Commit(*b, m, "b", 30); },
         RequestStatus::Conflict, "b"},
        {"b committed the same play", true, [&](const SnapshotMetadata& m) { Commit(*b, m, "b", 120); },
         RequestStatus::Conflict, "b"},
        {"b committed a longer play", true, [&](const SnapshotMetadata& m) { Commit(*b, m, "b", 600); },
         RequestStatus::Conflict, "b"},
        {"b made it after both opened it missing", false,
         [&](const SnapshotMetadata& m) { Commit(*b, m, "b", 60); }, RequestStatus::Conflict, "b"},
        {"b deleted it", true, [&](const SnapshotMetadata& m) { b->Delete(m); }, RequestStatus::Conflict, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A name of its own for each case, so that no case starts from what the one before it
        // left.
        const std::string name = "save" + std::to_string(n++);
        if (c.written) ASSERT_EQ(Commit(*a, Open(*a, name).second, "first", 60), RequestStatus::Success);
        const SnapshotMetadata aOpen = Open(*a, name).second;
        // Both devices have opened the same state before b acts. In the first case b opens and
        // does nothing, so an open alone doesn't spoil a's commit.
        c.between(Open(*b, name).second);
        EXPECT_EQ(Commit(*a, aOpen, "a", 120), c.expected);
        // Reads through a new open, so it shows what the folder holds now and not what aOpen
        // described.
        EXPECT_EQ(Read(*a, Open(*a, name).second).second, c.kept);
        // Open again, the refused device commits on what is there now.
        EXPECT_EQ(Commit(*a, Open(*a, name).second, "a again", 120), RequestStatus::Success);
        EXPECT_EQ(Read(*b, Open(*b, name).second).second, "a again");
        // One open serves one commit: a second on it would cross the first.
        EXPECT_EQ(Commit(*a, aOpen, "stale", 900), RequestStatus::Conflict);
    }

    // The same bytes committed twice are two versions.
    const SnapshotMetadata first = Open(*a, "same").second;
    const SnapshotMetadata second = Open(*b, "same").second;
    ASSERT_EQ(Commit(*a, first, "x", 60), RequestStatus::Success);
    // This open sees a's "x". b then writes the same bytes with the same play time, and a's commit
    // on it is still refused, so comparing contents would not be enough to tell versions apart.
    const SnapshotMetadata third = Open(*a, "same").second;
    EXPECT_EQ(Commit(*b, second, "x", 60), RequestStatus::Conflict);
    ASSERT_EQ(Commit(*b, Open(*b, "same").second, "x", 60), RequestStatus::Success);
    EXPECT_EQ(Commit(*a, third, "x", 60), RequestStatus::Conflict);
}

// A commit killed before its rename leaves its temp file; the next commit on the folder, which no
// other can run beside, removes every such temp of a snapshot and nothing else.
TEST_F(ServicesTest, TempFilesOfKilledCommitsGoAtTheNextCommitAndNothingElseDoes) {
    auto g = Games();
    SignIn(*g);
    // The first commit also creates the snapshots folder that the files below are put into.
    ASSERT_EQ(Commit(*g, Open(*g, "AUTO_SAVE_NAME").second, "kept", 60), RequestStatus::Success);
    const fs::path snaps = dir / "snapshots";
    // What these share: a plain name, the file's own ending, then ".tmp-" and exactly six letters
    // or digits.
    const std::vector<fs::path> killed = {snaps / "AUTO_SAVE_NAME.snap.tmp-Ab3xZ9",
                                          snaps / "Backup01012026.snap.tmp-000000",
                                          dir / "leaderboards.json.tmp-q1w2e3"};
    // Each of these misses the pattern in one way: no temp ending, seven characters, two
    // characters, a name that is only a dot, a file the service doesn't own, and a snapshot temp
    // outside the snapshots folder.
    const std::vector<fs::path> others = {snaps / "notes.txt",
                                          snaps / "AUTO_SAVE_NAME.snap.tmp-longer1",
                                          snaps / "AUTO_SAVE_NAME.snap.tmp-ab",
                                          snaps / "..snap.tmp-abcdef",
                                          dir / "prefs.json.tmp-abcdef",
                                          dir / "AUTO_SAVE_NAME.snap.tmp-abcdef"};
    for (const auto& p : killed) std::ofstream(p) << "half a commit";
    for (const auto& p : others) std::ofstream(p) << "someone else's";
    // "folder" and "linked" are six letters long, so these names do match. Only being a directory
    // and a link, not regular files, keeps them in place.
    fs::create_directory(snaps / "AUTO_SAVE_NAME.snap.tmp-folder");
    fs::create_symlink(dir / "outside", snaps / "AUTO_SAVE_NAME.snap.tmp-linked");
    std::ofstream(dir / "outside") << "outside";

    ASSERT_EQ(Commit(*g, Open(*g, "AUTO_SAVE_NAME").second, "next", 120), RequestStatus::Success);
    // One of the killed temps belongs to the leaderboard file, so a score is reported too before
    // anything is checked.
    g->ReportScore(10, "board", nullptr);
    Frames(1);
    for (const auto& p : killed) EXPECT_FALSE(fs::exists(p)) << p;
    for (const auto& p : others) EXPECT_TRUE(fs::exists(p)) << p;
    EXPECT_TRUE(fs::is_directory(snaps / "AUTO_SAVE_NAME.snap.tmp-folder"));
    // is_symlink looks at the link itself. The file it points to is checked separately, since
    // following the link would have removed that one.
    EXPECT_TRUE(fs::is_symlink(snaps / "AUTO_SAVE_NAME.snap.tmp-linked"));
    EXPECT_TRUE(fs::exists(dir / "outside"));
    EXPECT_EQ(Read(*g, Open(*g, "AUTO_SAVE_NAME").second).second, "next");
}

TEST_F(ServicesTest, NamesThatWouldLeaveTheFolderAndDamagedFilesAreRefused) {
    auto g = Games();
    SignIn(*g);
    for (const char* bad : {"../escape", "a/b", "", ".hidden", "name with space", "x\\y"}) {
        EXPECT_EQ(Open(*g, bad).first, RequestStatus::BadName) << bad;
    }
    EXPECT_TRUE(Logged("not a plain file name"));
    EXPECT_FALSE(fs::exists(dir.parent_path() / "escape.snap"));

    auto [s, meta] = Open(*g, "AUTO_SAVE_NAME");
    ASSERT_EQ(Commit(*g, meta, "payload", 60), RequestStatus::Success);
    const fs::path file = dir / "snapshots" / "AUTO_SAVE_NAME.snap";
    std::string raw;
    {
        // The inner block closes this stream before the file is written again below.
        std::ifstream in(file, std::ios::binary);
        raw.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The length stays the same, so a check of the size alone would not notice the change.
    raw.back() = 'X';  // one byte flipped
    std::ofstream(file, std::ios::binary) << raw;
    // Cleared so that the messages looked for below can only come from handling the damaged file.
    logs.clear();
    EXPECT_EQ(Read(*g, Open(*g, "AUTO_SAVE_NAME").second).first, RequestStatus::Failed);
    EXPECT_TRUE(Logged("damaged"));

    // The damaged file went aside whole; the name opens afresh, and a commit over a file damaged
    // after its open moves that one aside too before writing.
    const auto aside = [&] {
        // Collects contents and not names, because the names are the service's own choice. They
        // are sorted since a directory is listed in no set order; `both` is sorted below for the
        // same reason.
        std::vector<std::string> kept;
        for (const auto& e : fs::directory_iterator(dir / "damaged")) {
            std::ifstream in(e.path(), std::ios::binary);
            kept.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        std::sort(kept.begin(), kept.end());
        return kept;
    };
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(aside(), std::vector<std::string>{raw});
    EXPECT_TRUE(Logged("kept as"));
    const SnapshotMetadata reopened = Open(*g, "AUTO_SAVE_NAME").second;
    EXPECT_EQ(Read(*g, reopened), std::make_pair(RequestStatus::Success, std::string()));
    // Written behind the service's back after the name was opened as missing. The commit still
    // goes through, because a damaged file counts as no snapshot; a valid one appearing in between
    // would be a conflict.
    std::ofstream(file, std::ios::binary) << "garbage";
    EXPECT_EQ(Commit(*g, reopened, "new", 60), RequestStatus::Success);
    EXPECT_EQ(Read(*g, Open(*g, "AUTO_SAVE_NAME").second).second, "new");
    std::vector<std::string> both{raw, "garbage"};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(aside(), both);
}

TEST_F(ServicesTest, FaultsFailOnceAlwaysOrAfterFramesAndSignedOutCallsFail) {
    auto g = Games();
    EXPECT_EQ(Open(*g, "AUTO_SAVE_NAME").first, RequestStatus::NotAuthorized);
    g->faults.Fail("authenticate");
    // Preset to true, so only a callback that reports failure can make the check below pass.
    bool ok = true;
    g->Authenticate([&](bool s) { ok = s; });
    Frames(1);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(g->IsAuthenticated());
    // Signing in works now although the fault was never cleared: without a mode, Fail affects a
    // single call.
    SignIn(*g);
    ASSERT_TRUE(g->IsAuthenticated());

    g->faults.Fail("open", FaultMode::Once);
    EXPECT_EQ(Open(*g, "A").first, RequestStatus::Failed);
    EXPECT_EQ(Open(*g, "A").first, RequestStatus::Success);
    g->faults.Fail("open", FaultMode::Always);
    EXPECT_EQ(Open(*g, "A").first, RequestStatus::Failed);
    EXPECT_EQ(Open(*g, "A").first, RequestStatus::Failed);
    // Always keeps failing until it is cleared, so the next fault has to start from a clean state.
    g->faults.Clear("open");
    g->faults.Fail("open", FaultMode::AfterFrames, 3);
    EXPECT_EQ(Open(*g, "A").first, RequestStatus::Success);
    // The open above already stepped one frame. These two make three, the count given to
    // AfterFrames, so the next open fails.
    Frames(2);
    EXPECT_EQ(Open(*g, "A").first, RequestStatus::Failed);
}

TEST_F(ServicesTest, ChooserLeaderboardsAndAchievements) {
    auto g = Games("Backup01012026");
    SignIn(*g);
    // The later name has the shorter play time, 60 against 120, so the order in which the chooser
    // lists them shows that it sorts by time played.
    for (auto [name, played] : {std::pair{"AUTO_SAVE_NAME", 120.0}, {"Backup01012026", 60.0}})
        Commit(*g, Open(*g, name).second, name, played);
    std::vector<std::string> shown;
    SnapshotMetadata chosen;
    SelectStatus status = SelectStatus::Failed;
    // A second service on the same folder, whose callback notes the list it was offered before it
    // picks.
    auto picking = CreateLocalGamesService({dir, [&](const std::vector<SnapshotMetadata>& list) {
                                                for (const auto& m : list) shown.push_back(m.fileName);
                                                return std::optional<std::string>("Backup01012026");
                                            }});
    picking->ShowChooser("Select saved game", 10, false, true,
                         [&](SelectStatus s, SnapshotMetadata m) { status = s, chosen = m; });
    Frames(1);
    EXPECT_EQ(shown, (std::vector<std::string>{"AUTO_SAVE_NAME", "Backup01012026"}));  // longest play first
    EXPECT_EQ(status, SelectStatus::Selected);
    EXPECT_EQ(chosen.fileName, "Backup01012026");

    // The service keeps the best score.
    for (std::int64_t score : {7500, 3000}) g->ReportScore(score, "board", nullptr);
    std::optional<std::int64_t> read;
    g->LoadPlayerScore("board", [&](LeaderboardResult r) { read = r.playerScore; });
    Frames(1);
    // 3000 was reported last, so keeping the latest score would give 3000 here. An unanswered load
    // fails as well, since `read` would still be empty.
    EXPECT_EQ(read, 7500);
    bool reported = false;
    g->ReportAchievement("welcome", 100, [&](bool ok) { reported = ok; });
    Frames(1);
    EXPECT_TRUE(reported);
}

TEST_F(ServicesTest, RemoteSettingsFetchUpdatesThenCompletesAndMistypedKeysReadTheirDefault) {
    const fs::path defaults = dir / "defaults.json", server = dir / "server.json";
    std::ofstream(defaults) << R"({"SendRate": 16, "PC_Android": 1.0})";
    auto r = CreateLocalRemoteSettings({server, defaults});
    std::vector<std::string> order;
    // Both start as the opposite of what is first expected of them, so the checks depend on the
    // callback having set them.
    bool fromServer = true, changed = false;
    r->onUpdated = [&] { order.push_back("update"); };
    r->onCompleted = [&](bool f, bool c, int) { order.push_back("complete"), fromServer = f, changed = c; };

    r->Fetch();  // no file: no connection
    Frames(1);
    // Without a server file there is no update, only the completion, and values come from the
    // defaults file.
    EXPECT_EQ(order, std::vector<std::string>{"complete"});
    EXPECT_FALSE(fromServer);
    EXPECT_EQ(r->GetInt("SendRate", 0), 16);

    std::ofstream(server) << R"({"SendRate": 30, "PC_Android": "cheap"})";
    order.clear();
    r->Fetch();
    Frames(1);
    // The update comes one frame before the completion, so new values can be read by the time
    // onCompleted runs. A fetch that reaches the server therefore needs two frames.
    EXPECT_EQ(order, std::vector<std::string>{"update"});
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"update", "complete"}));
    EXPECT_TRUE(fromServer && changed);
    EXPECT_EQ(r->GetInt("SendRate", 0), 30);
    // The server's string hides the 1.0 of the defaults file, and as it isn't a number the
    // caller's own 1.5 is returned. For SendRate the server's 30 simply replaces 16.
    EXPECT_EQ(r->GetFloat("PC_Android", 1.5f), 1.5f);
    EXPECT_TRUE(Logged("'PC_Android' is not a number"));
    EXPECT_EQ(r->GetInt("Missing", 7), 7);

    r->Fetch();
    Frames(2);
    // `changed` was still true from the fetch before, so the false must come from this one.
    EXPECT_FALSE(changed);  // the same values again
    r->faults.Fail("fetch");
    r->Fetch();
    Frames(2);
    EXPECT_FALSE(fromServer);
}

TEST_F(ServicesTest, RewardedVideoLoadsAfterItsDelayAndClosesAfterTheScriptedWatch) {
    auto ads = CreateLocalAdMediation();
    // Load after 1 second, close after 2 seconds of watching, and report the video as finished.
    ads->script = {1.0, 2.0, true};
    std::vector<std::string> seen;
    RewardedVideoListener l;
    l.loaded = [&](bool) { seen.push_back("loaded"); };
    l.closed = [&](bool finished) { seen.push_back(finished ? "closed finished" : "closed"); };
    l.failedToLoad = [&] { seen.push_back("load failed"); };
    l.showFailed = [&] { seen.push_back("show failed"); };
    l.expired = [&] { seen.push_back("expired"); };
    ads->SetRewardedVideoListener(l);
    ads->DisableNetwork("ogury");
    // Set before Initialize, with the listener already in place, so the first load starts by
    // itself and its event is not missed.
    ads->SetAutoCache(true);
    ads->Initialize(std::string(48, 'a'), kRewardedVideo, true);
    EXPECT_TRUE(ads->initialized() && ads->consent());
    EXPECT_EQ(ads->disabledNetworks(), std::vector<std::string>{"ogury"});

    Frames(30);
    EXPECT_TRUE(seen.empty());
    // 61 frames in all: one more than the 60 that make the load delay of a second, so rounding in
    // the sum of the steps can't leave it short. The 121 and 61 below have the same spare frame.
    Frames(31);
    EXPECT_EQ(seen, std::vector<std::string>{"loaded"});
    ASSERT_TRUE(ads->IsLoaded());
    ads->Show();
    // Showing uses up the loaded video at once, not when it closes.
    EXPECT_FALSE(ads->IsLoaded());
    Frames(121);
    EXPECT_EQ(seen.back(), "closed finished");
    Frames(61);
    EXPECT_EQ(seen.back(), "loaded");  // auto-caching loads the next one

    ads->faults.Fail("show");
    ads->Show();
    Frames(1);
    EXPECT_EQ(seen.back(), "show failed");
    ads->faults.Fail("load");
    ads->Expire();
    // Covers the expiry and then the one-second delay of the load that auto-caching starts again,
    // which is the load the fault hits. Hence "expired" first and "load failed" last.
    Frames(62);
    EXPECT_EQ(seen[seen.size() - 2], "expired");
    EXPECT_EQ(seen.back(), "load failed");
    EXPECT_FALSE(ads->IsLoaded());
}

}  // namespace
