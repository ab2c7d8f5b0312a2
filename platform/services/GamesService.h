#pragma once
// The platform games service: sign-in, saved games (snapshots) in a cloud folder, leaderboards and
// achievements. Every answer comes on the main thread on a later frame; every operation can be
// told to fail. The local stand-in keeps the player's account in a folder: two game data folders
// on one cloud folder are two devices of one player, and their commits never cross (each is
// checked against the state it was made on and written under the folder's lock).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/ServiceQueue.h"

namespace services {

// Conflict: the snapshot changed after it was opened (another device committed); open, read and
// merge again before committing.
enum class RequestStatus { Success = 1, Failed = -1, NotAuthorized = -3, BadName = -4, Conflict = -5 };
enum class SelectStatus { Selected = 1, Cancelled = -1, Failed = -2 };

struct SnapshotMetadata {
    std::string fileName;
    std::string description;
    double playedSeconds = 0;
    bool isOpen = false;
    // The stored state the snapshot was opened on ("" for one never written); a commit is
    // refused unless the snapshot still holds it.
    std::string version;
};

// What a commit changes beside the bytes; an empty member keeps the snapshot's value.
struct SnapshotUpdate {
    std::optional<std::string> description;
    std::optional<double> playedSeconds;
};

struct LeaderboardResult {
    std::string leaderboardId;
    std::optional<std::int64_t> playerScore;
};

// Operation names for FaultInjector: "authenticate", "open", "read", "commit", "delete",
// "chooser", "reportScore", "loadScores", "achievement".
class IGamesService {
public:
    virtual ~IGamesService() = default;

    virtual void Authenticate(std::function<void(bool)> done) = 0;
    virtual bool IsAuthenticated() const = 0;
    virtual void SignOut() = 0;

    // Opens by name; the metadata is open for one read and one commit.
    virtual void Open(const std::string& name, std::function<void(RequestStatus, SnapshotMetadata)> done) = 0;
    // The snapshot's bytes; empty for a snapshot never written. A damaged file fails.
    virtual void Read(const SnapshotMetadata& open,
                      std::function<void(RequestStatus, std::vector<std::uint8_t>)> done) = 0;
    // Writes bytes and update at once (atomically) when the snapshot still holds the state it was
    // opened on, else answers Conflict and writes nothing; the answer describes the committed
    // snapshot.
    virtual void Commit(const SnapshotMetadata& open, const SnapshotUpdate& update,
                        std::vector<std::uint8_t> bytes,
                        std::function<void(RequestStatus, SnapshotMetadata)> done) = 0;
    virtual void Delete(const SnapshotMetadata& open) = 0;
    virtual void ShowChooser(const std::string& title, int maxShown, bool allowCreate, bool allowDelete,
                             std::function<void(SelectStatus, SnapshotMetadata)> done) = 0;

    virtual void ReportScore(std::int64_t score, const std::string& leaderboardId,
                             std::function<void(bool)> done) = 0;
    virtual void LoadPlayerScore(const std::string& leaderboardId,
                                 std::function<void(LeaderboardResult)> done) = 0;
    virtual void ReportAchievement(const std::string& achievementId, double percent,
                                   std::function<void(bool)> done) = 0;

    FaultInjector faults;
};

struct LocalGamesServiceConfig {
    std::filesystem::path cloudDir;
    // The scripted chooser: given the snapshots shown, the one the player picks (none: closed).
    std::function<std::optional<std::string>(const std::vector<SnapshotMetadata>&)> chooser;
};

std::unique_ptr<IGamesService> CreateLocalGamesService(LocalGamesServiceConfig config);

// A snapshot name maps to a file of the cloud folder: letters, digits, '_', '-' and '.', 1 to 64
// characters, not starting with '.'; anything else would name another place and is refused.
bool IsValidSnapshotName(const std::string& name);

}  // namespace services
