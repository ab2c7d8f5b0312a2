// One device of the two-device cloud test, on a cloud folder it shares with the other:
//   vdr_cloud_peer a|b ROOT ROUNDS
// For each round r it waits for ROOT/round-r/start, starts as a fresh installation (data folder
// ROOT/round-r/ROLE, cloud folder ROOT/round-r/cloud) with progress of its own, signs in and runs
// the cloud chain until it is idle, then says "round r done conflicts N". On even rounds its first
// autosave commit says "round r committing" and waits for ROOT/round-r/commit, so that both
// devices have read the cloud before either commits and both commits start at once.
// Exits 0 after the last round, 1 when a round hung.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game/core/Session.h"
#include "game/data/ItemsUnlocksContainer.h"
#include "game/data/SceneData.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/progress/LightBakingManager.h"
#include "game/progress/PhysicsStaticManager.h"
#include "game/services/GPGSManager.h"
#include "game/services/OnlineServices.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Paths.h"
#include "platform/services/ServiceQueue.h"
#include "tests/support/Poll.h"

using namespace VDR;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
// Ends a hung run; nothing the test checks depends on it.
constexpr auto kHung = std::chrono::seconds(60);

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int Hung(const std::string& round) {
    Say("round " + round + " hung");
    return 1;
}

template <class Pred>
bool Until(Pred done) {
    const auto start = Clock::now();
    while (!done()) {
        if (Clock::now() - start > kHung) return false;
        testsupport::PollPause();
    }
    return true;
}

// The device's games service, holding its first autosave commit at the round's barrier and
// counting the commits another device's came before.
class BarrierGames final : public services::IGamesService {
public:
    BarrierGames(std::unique_ptr<services::IGamesService> inner, std::string round, fs::path barrier)
        : inner_(std::move(inner)), round_(std::move(round)), barrier_(std::move(barrier)) {}
    int conflicts = 0;
    bool hung = false;

    void Authenticate(std::function<void(bool)> done) override { inner_->Authenticate(std::move(done)); }
    bool IsAuthenticated() const override { return inner_->IsAuthenticated(); }
    void SignOut() override { inner_->SignOut(); }
    void Open(const std::string& name,
              std::function<void(services::RequestStatus, services::SnapshotMetadata)> done) override {
        inner_->Open(name, std::move(done));
    }
    void Read(const services::SnapshotMetadata& m,
              std::function<void(services::RequestStatus, std::vector<std::uint8_t>)> done) override {
        inner_->Read(m, std::move(done));
    }
    void Commit(const services::SnapshotMetadata& m, const services::SnapshotUpdate& u,
                std::vector<std::uint8_t> b,
                std::function<void(services::RequestStatus, services::SnapshotMetadata)> done) override {
        if (!barrier_.empty() && m.fileName == OnlineServices::Config().autosaveName) {
            Say("round " + round_ + " committing");
            hung = !Until([&] { return fs::exists(barrier_); });
            barrier_.clear();
        }
        inner_->Commit(
            m, u, std::move(b),
            [this, done = std::move(done)](services::RequestStatus s, services::SnapshotMetadata meta) {
                conflicts += s == services::RequestStatus::Conflict;
                if (done) done(s, meta);
            });
    }
    void Delete(const services::SnapshotMetadata& m) override { inner_->Delete(m); }
    void ShowChooser(const std::string& t, int n, bool c, bool d,
                     std::function<void(services::SelectStatus, services::SnapshotMetadata)> done) override {
        inner_->ShowChooser(t, n, c, d, std::move(done));
    }
    void ReportScore(std::int64_t s, const std::string& id, std::function<void(bool)> done) override {
        inner_->ReportScore(s, id, std::move(done));
    }
    void LoadPlayerScore(const std::string& id,
                         std::function<void(services::LeaderboardResult)> done) override {
        inner_->LoadPlayerScore(id, std::move(done));
    }
    void ReportAchievement(const std::string& id, double p, std::function<void(bool)> done) override {
        inner_->ReportAchievement(id, p, std::move(done));
    }

private:
    std::unique_ptr<services::IGamesService> inner_;
    std::string round_;
    fs::path barrier_;
};

SceneData menu;
const SceneData* Menu() {
    return &menu;
}

// This device's own progress in round r: a class level, a weapon unlocked, a balance and a
// character in a slot of its own.
void MakeProgress(bool a, int r) {
    LightBakingManager* levels = LightBakingManager::Instance();
    const int classId = a ? 0 : 1;
    const float level = a ? 3.25f + static_cast<float>(r % 5) : 2.5f + static_cast<float>(r % 4);
    levels->SetClassXp(classId, levels->GetXpForFractionalLevel(level), false);
    ItemsUnlocksContainer::UnlockItem(ItemType::Weapon, a ? 4 : 22);
    PhysicsStaticManager::Instance()->SetBalance((a ? 100 : 300) + r);
    EquipmentSetsContainer::SelectSet(a ? 1 : 2);
    EquipmentSetsContainer::CreateCharacter(a, a ? 1 : 2);
}

bool Busy() {
    return GPGSManager::cloudBusy || GPGSManager::signingIn || GPGSManager::Instance()->delayedSyncWaiting ||
           services::ServiceQueue::pending() > 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string role = argc == 4 ? argv[1] : "";
    if (role != "a" && role != "b") {
        std::fprintf(stderr, "usage: vdr_cloud_peer a|b ROOT ROUNDS\n");
        return 2;
    }
    const fs::path root = argv[2];
    const int rounds = std::atoi(argv[3]);
    setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
    menu.id = 0;
    for (int r = 0; r < rounds; ++r) {
        const std::string name = std::to_string(r);
        const fs::path dir = root / ("round-" + name);
        if (!Until([&] { return fs::exists(dir / "start"); })) return Hung(name);
        engine::Paths::SetDataDir(dir / role);
        OnlineServices::SetCloudDir(dir / "cloud");
        engine::Runtime::Reset();
        Session::ActiveSceneData.Set(&Menu);
        auto games =
            std::make_unique<BarrierGames>(services::CreateLocalGamesService({dir / "cloud", nullptr}), name,
                                           r % 2 == 0 ? dir / "commit" : fs::path());
        BarrierGames* counted = games.get();
        OnlineServices::SetGames(std::move(games));
        MakeProgress(role == "a", r);
        GPGSManager::Instance()->SignIn();
        const auto start = Clock::now();
        do {
            engine::Runtime::Step(1.0 / 60);
            if (Clock::now() - start > kHung || counted->hung) return Hung(name);
        } while (Busy());
        Say("round " + name + " done conflicts " + std::to_string(counted->conflicts));
    }
    engine::Runtime::Reset();
    return 0;
}
