/*
 * Lets a test play several installations in turn within one process and look at what each leaves
 * in the shared cloud folder. UseDevice switches the data folder, resets the runtime and hands
 * OnlineServices a new CountingGames around a local games service on that folder. The cloud
 * manager's calls then pass through the wrapper, which counts, arms faults and can hold a commit
 * back. Answers arrive over engine frames, so a test makes a request, calls Settle, and only then
 * checks counts, progress or CloudRecord.
 */
#pragma once
// Devices of one player: each a data folder of its own, all on one cloud folder, with the menu
// scene active. The games service is wrapped to count its calls and to fail the n-th call of an
// operation.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "game/core/Session.h"
#include "game/data/SceneData.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/progress/LightBakingManager.h"
#include "game/progress/PhysicsStaticManager.h"
#include "game/services/GPGSManager.h"
#include "game/services/OnlineServices.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Paths.h"
#include "platform/engine/system/Prefs.h"
#include "platform/services/ServiceQueue.h"
#include "tests/game/data/DataFixture.h"
#include "tests/support/TempDir.h"

namespace VDR::test {

// Sign-out, deletion, the chooser and score loading are forwarded uncounted, so a failAt entry for
// them has no effect.
class CountingGames : public services::IGamesService {
public:
    explicit CountingGames(std::unique_ptr<services::IGamesService> inner) : inner_(std::move(inner)) {}
    std::map<std::string, int> calls;
    // Operation name to the call (1-based) that fails.
    std::map<std::string, int> failAt;
    // Runs before a commit goes on (`commit`), e.g. another device's commit coming first.
    std::function<void(const services::SnapshotMetadata&, std::function<void()> commit)> beforeCommit;

    void Authenticate(std::function<void(bool)> done) override {
        Count("authenticate");
        inner_->Authenticate(std::move(done));
    }
    bool IsAuthenticated() const override { return inner_->IsAuthenticated(); }
    void SignOut() override { inner_->SignOut(); }
    void Open(const std::string& name,
              std::function<void(services::RequestStatus, services::SnapshotMetadata)> done) override {
        Count("open");
        inner_->Open(name, std::move(done));
    }
    void Read(const services::SnapshotMetadata& m,
              std::function<void(services::RequestStatus, std::vector<std::uint8_t>)> done) override {
        Count("read");
        inner_->Read(m, std::move(done));
    }
    void Commit(const services::SnapshotMetadata& m, const services::SnapshotUpdate& u,
                std::vector<std::uint8_t> b,
                std::function<void(services::RequestStatus, services::SnapshotMetadata)> done) override {
        Count("commit");
        // The bytes and the callback are moved out when this runs, so a hook may call it only
        // once. It also holds `this`, so it must run while the wrapper lives.
        auto commit = [this, m, u, b = std::move(b), done = std::move(done)]() mutable {
            inner_->Commit(m, u, std::move(b), std::move(done));
        };
        // The call is already counted here. With a hook set, nothing reaches the inner service
        // until the hook runs `commit`.
        if (beforeCommit)
            beforeCommit(m, std::move(commit));
        else
            commit();
    }
    void Delete(const services::SnapshotMetadata& m) override { inner_->Delete(m); }
    void ShowChooser(const std::string& t, int n, bool c, bool d,
                     std::function<void(services::SelectStatus, services::SnapshotMetadata)> done) override {
        inner_->ShowChooser(t, n, c, d, std::move(done));
    }
    void ReportScore(std::int64_t s, const std::string& id, std::function<void(bool)> done) override {
        Count("reportScore");
        inner_->ReportScore(s, id, std::move(done));
    }
    void LoadPlayerScore(const std::string& id,
                         std::function<void(services::LeaderboardResult)> done) override {
        inner_->LoadPlayerScore(id, std::move(done));
    }
    void ReportAchievement(const std::string& id, double p, std::function<void(bool)> done) override {
        Count("achievement");
        inner_->ReportAchievement(id, p, std::move(done));
    }
    services::IGamesService& inner() { return *inner_; }

private:
    // Runs before the call is forwarded, so the fault is armed in time for that same call. With
    // failAt["open"] = 2, the first open gives n = 1 and passes, the second matches and fails, and
    // the third passes again.
    void Count(const std::string& op) {
        const int n = ++calls[op];
        if (auto it = failAt.find(op); it != failAt.end() && it->second == n) inner_->faults.Fail(op);
    }
    std::unique_ptr<services::IGamesService> inner_;
};

class CloudFixture : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        // The cloud folder has to exist before UseDevice, which builds the service from cloudDir_.
        cloudDir_ = cloudTemp_.emplace("vdr-cloud").path();
        OnlineServices::SetCloudDir(cloudDir_);
        savedHook_ = Session::ActiveSceneData.Get();
        Session::ActiveSceneData.Set([] { return activeScene; });
        menu.id = 0;
        match.id = 1;
        activeScene = &menu;
        UseDevice("A");
    }
    void TearDown() override {
        // The hook and the cloud folder setting outlive the test, so both are put back before the
        // temp folder goes.
        Session::ActiveSceneData.Set(savedHook_);
        OnlineServices::SetCloudDir({});
        DataFixture::TearDown();
        cloudTemp_.reset();
    }
    // The device's data folder becomes the game's; the world starts clean, signed out.
    void UseDevice(const std::string& name) {
        // Flushed while the old data folder is still set, so that the previous device's prefs land
        // in its own folder. Using a name again returns to that installation with its files, but
        // with counts, failAt and beforeCommit fresh.
        engine::Prefs::Flush();
        engine::Paths::SetDataDir(dataDir() / name);
        engine::Runtime::Reset();
        auto counting = std::make_unique<CountingGames>(services::CreateLocalGamesService(
            {cloudDir_, [this](const std::vector<services::SnapshotMetadata>&) { return chooserPick; }}));
        // Taken before the move, as OnlineServices owns the wrapper afterwards. The pointer is
        // good until the next UseDevice replaces it.
        games = counting.get();
        OnlineServices::SetGames(std::move(counting));
    }
    static GPGSManager* Cloud() { return GPGSManager::Instance(); }
    // Frames until no cloud step is in flight or waiting (bounded, only to end a hung run).
    static int Settle() {
        int frames = 0;
        do {
            // One frame runs before the first check, so work that a request has only queued gets a
            // chance to start. The limit of 600 frames is ten seconds of game time; reaching it
            // ends the loop without a failure, so tests check the state themselves.
            engine::Runtime::Step(1.0 / 60);
            ++frames;
        } while ((GPGSManager::cloudBusy || GPGSManager::signingIn || Cloud()->delayedSyncWaiting ||
                  services::ServiceQueue::pending() > 0) &&
                 frames < 600);
        return frames;
    }
    void SignInAndSettle() {
        Cloud()->SignIn();
        Settle();
    }
    static float Level(int classId) {
        LightBakingManager* m = LightBakingManager::Instance();
        return m->GetFractionalLevel(m->LoadClassXp(classId));
    }
    // Goes through XP and back, so tests compare the level read with a tolerance.
    static void SetLevel(int classId, float level) {
        LightBakingManager* m = LightBakingManager::Instance();
        m->SetClassXp(classId, m->GetXpForFractionalLevel(level), false);
    }
    static int Balance() { return PhysicsStaticManager::Instance()->GetBalance(); }
    std::filesystem::path Snapshot(const std::string& name) const {
        return cloudDir_ / "snapshots" / (name + ".snap");
    }
    // The autosave's bytes (or another snapshot's) as another device reads them.
    std::string CloudRecord(const std::string& name = "AUTO_SAVE_NAME") {
        return CloudRecordIn(cloudDir_, name);
    }
    static std::string CloudRecordIn(const std::filesystem::path& cloud,
                                     const std::string& name = "AUTO_SAVE_NAME") {
        // A service of its own, so reading the record changes no counts in `games` and triggers
        // none of its faults.
        auto reader = services::CreateLocalGamesService({cloud, nullptr});
        std::string out;
        reader->Authenticate(nullptr);
        // Stepping moves the whole runtime, so work the current device has pending may advance
        // too.
        engine::Runtime::Step(1.0 / 60);
        reader->Open(name, [&](services::RequestStatus, services::SnapshotMetadata m) {
            reader->Read(m, [&](services::RequestStatus, std::vector<std::uint8_t> b) {
                out.assign(b.begin(), b.end());
            });
        });
        // The read starts only in the open's answer, so several frames are needed. Both callbacks
        // hold locals by reference and must finish before the return; if no bytes came, the result
        // is empty.
        for (int i = 0; i < 3; ++i) engine::Runtime::Step(1.0 / 60);
        return out;
    }
    const std::filesystem::path& cloudDir() const { return cloudDir_; }
    // Searches everything logged since `logs` was last cleared, so clear it before the step under
    // test.
    bool Logged(const std::string& part) const {
        for (const auto& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    // Static because the scene hook is a plain function pointer, and its lambda can capture
    // nothing.
    static inline SceneData menu, match;
    static inline const SceneData* activeScene = nullptr;
    CountingGames* games = nullptr;
    std::optional<std::string> chooserPick;

private:
    std::optional<testsupport::TempDir> cloudTemp_;
    std::filesystem::path cloudDir_;
    const SceneData* (*savedHook_)() = nullptr;
};

}  // namespace VDR::test
