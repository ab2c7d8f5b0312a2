/*
 * Keeps a player's snapshots, scores and achievements as files in a cloud folder that several
 * devices may share. Open notes the version of the stored file, Read fetches its bytes, and Commit
 * writes only if that version is still there. Writers hold FolderLock from their check to their
 * write, while plain reads take no lock. File work is done inside the call itself; the result is
 * then posted to ServiceQueue. Snapshot operations need a sign-in first, and reads and commits
 * need metadata that came from Open.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <system_error>
#include <thread>

#include "platform/engine/system/AtomicFile.h"
#include "platform/engine/system/BoundedJson.h"
#include "platform/engine/system/Debug.h"
#include "platform/services/GamesService.h"

namespace services {
namespace fs = std::filesystem;

namespace {
// 4 MiB (4194304 bytes) of payload. Commit refuses more, and a read allows this plus the header
// limit for the whole file.
constexpr std::size_t kMaxSnapshotBytes = 4u << 20;
constexpr std::size_t kMaxHeaderBytes = 4096;
constexpr const char* kMagic = "VDRSNAP1";

void Problem(const std::string& message) {
    engine::Debug::LogAlways(engine::LogType::Error, "games service: " + message);
}

template <class Bytes>
std::uint64_t Fnv1a(const Bytes& bytes) {
    // Each byte is mixed in before the multiplication, so order counts; the product wraps at 64
    // bits. The cast makes a string of char and a vector of bytes with the same content hash
    // alike.
    std::uint64_t h = 1469598103934665603ull;
    for (auto b : bytes) h = (h ^ static_cast<std::uint8_t>(b)) * 1099511628211ull;
    return h;
}

// A snapshot's version is the hash of its whole file; every commit's header carries a random
// number of its own, so two commits of the same bytes are still two versions.
std::string VersionOf(const std::string& raw) {
    // Sixteen hexadecimal digits and the closing zero. Padding keeps the length fixed (a hash of
    // 0x1f gives 000000000000001f), so no stored file has the empty version of a snapshot never
    // written.
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(Fnv1a(raw)));
    return out;
}

std::uint64_t CommitNumber() {
    // Seeded once per process; the process number is mixed in so that two devices started together
    // are less likely to draw the same numbers.
    static std::mt19937_64 rng{(static_cast<std::uint64_t>(std::random_device{}()) << 32) ^
                               std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
    return rng();
}

// Commits, deletions and moves on one cloud folder hold its lock file, so that the check of what a
// snapshot holds and the write after it are one step for every device on the folder. The lock
// goes with the process holding it, however it ends.
class FolderLock {
public:
    FolderLock(const fs::path& dir, std::string& why) {
        // A failure here is not looked at: without the folder the open below fails and says why.
        std::error_code ec;
        fs::create_directories(dir, ec);
        const fs::path file = dir / ".lock";
        // O_NOFOLLOW refuses a link in place of the lock file. O_CLOEXEC matters because flock
        // belongs to the open file: a started program that inherited the descriptor would keep the
        // folder locked.
        fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
        struct stat st {};
        if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            // Built before Release, which resets the fd_ that the message depends on.
            why = file.string() + (fd_ < 0 ? std::string(" cannot be opened: ") + std::strerror(errno)
                                           : std::string(" is not a regular file"));
            Release();
            return;
        }
        // Another device's commit holds it for a few milliseconds; one that holds it for
        // seconds is stuck, and this commit fails rather than hang the game.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Polls with LOCK_NB, since a blocking flock could not keep the deadline. Two FolderLock
        // objects exclude each other even within one process, so code that holds one must not make
        // another on the same folder: it would wait ten seconds and fail.
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            // Copied at once, because the calls below may change errno.
            const int err = errno;
            if (err == EINTR) continue;
            if (err != EWOULDBLOCK || std::chrono::steady_clock::now() > deadline) {
                why = file.string() + (err == EWOULDBLOCK ? std::string(" stayed locked by another device")
                                                          : std::string(": ") + std::strerror(err));
                Release();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // A copy would close the same descriptor twice and drop the lock while the other object still
    // counted on it.
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() { Release(); }
    bool held() const { return fd_ >= 0; }

private:
    void Release() {
        // Closing the descriptor gives up the lock. The lock file itself stays: if it were
        // removed, one device could hold the old file and another a new one, both believing they
        // had the folder.
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
};

// Both ends are allowed. Commit and ReadSnapshotFile share this test, so a played time that was
// accepted for writing is accepted again on reading.
bool ValidPlayed(double s) {
    return std::isfinite(s) && s >= 0 && s <= 1e12;
}

// A snapshot file: one JSON header line, then the bytes it counts and hashes.
struct SnapshotFile {
    SnapshotMetadata meta;
    std::vector<std::uint8_t> bytes;
};

// Damaged also covers a file that is there but could not be read, not just one with wrong content.
enum class FileState { Missing, Ok, Damaged };

// Fills `out` step by step, so its contents count only when the answer is Ok. The file name and
// isOpen are left for the caller to set.
FileState ReadSnapshotFile(const fs::path& path, SnapshotFile& out, std::string& why) {
    std::string raw;
    const auto st = engine::ReadWholeFile(path, raw, &why, kMaxSnapshotBytes + kMaxHeaderBytes);
    if (st == engine::ReadStatus::Missing) return FileState::Missing;
    if (st == engine::ReadStatus::Failed) return FileState::Damaged;
    // Taken over header and payload together, so a commit that changes only the description is a
    // new version too.
    out.meta.version = VersionOf(raw);
    const auto nl = raw.find('\n');
    // The comma sets `why` first and then returns the state; the checks below use the same form.
    if (nl == std::string::npos || nl > kMaxHeaderBytes) return why = "no header line", FileState::Damaged;
    try {
        const nlohmann::json h = engine::ParseJson(std::string_view(raw).substr(0, nl), 2);
        if (!h.is_object() || h.value("magic", "") != kMagic)
            return why = "not a snapshot", FileState::Damaged;
        // at() throws when a field is absent and get() when it is of the wrong kind, such as text
        // for a number; the catch below turns both into Damaged.
        const auto size = h.at("size").get<std::uint64_t>();
        const auto hash = h.at("fnv").get<std::uint64_t>();
        const double played = h.at("playedSeconds").get<double>();
        // What follows the newline must be exactly the counted bytes: a file of 130 bytes with its
        // newline at index 119 holds 130 - 119 - 1 = 10. A file cut short fails here.
        if (size != raw.size() - nl - 1) return why = "its size does not match", FileState::Damaged;
        if (!ValidPlayed(played)) return why = "its played time is out of range", FileState::Damaged;
        out.bytes.assign(raw.begin() + static_cast<std::ptrdiff_t>(nl) + 1, raw.end());
        if (Fnv1a(out.bytes) != hash) return why = "its bytes do not match their hash", FileState::Damaged;
        out.meta.description = h.at("description").get<std::string>();
        out.meta.playedSeconds = played;
        return FileState::Ok;
    } catch (const std::exception& e) {
        why = std::string("its header does not read: ") + e.what();
        return FileState::Damaged;
    }
}

class LocalGamesService final : public IGamesService {
public:
    explicit LocalGamesService(LocalGamesServiceConfig config) : config_(std::move(config)) {}

    void Authenticate(std::function<void(bool)> done) override {
        const bool ok = !faults.ShouldFail("authenticate");
        ServiceQueue::Post([alive = std::weak_ptr<bool>(alive_), this, ok, done = std::move(done)] {
            if (alive.expired()) return;
            // A failed attempt does not sign out a player who is already signed in. The flag
            // changes when the answer runs, so IsAuthenticated does not turn true inside
            // Authenticate.
            signedIn_ = ok || signedIn_;
            if (done) done(ok);
        });
    }
    bool IsAuthenticated() const override { return signedIn_; }
    void SignOut() override { signedIn_ = false; }

    void Open(const std::string& name, std::function<void(RequestStatus, SnapshotMetadata)> done) override {
        SnapshotMetadata meta;
        meta.fileName = name;
        RequestStatus status = Check("open", name);
        if (status == RequestStatus::Success) {
            SnapshotFile file;
            // A missing or damaged file leaves the default metadata, whose version is empty. If
            // Read then moves a damaged file aside, Commit finds no file, and empty matches empty.
            std::string why;
            // A damaged file still opens; its read or a commit moves it aside (see SetAside).
            if (ReadSnapshotFile(PathOf(name), file, why) == FileState::Ok) meta = file.meta;
            // Set again because file.meta, copied above, carries no file name.
            meta.fileName = name;
            meta.isOpen = true;
        }
        Answer(std::move(done), status, meta);
    }

    void Read(const SnapshotMetadata& open,
              std::function<void(RequestStatus, std::vector<std::uint8_t>)> done) override {
        RequestStatus status = CheckOpen("read", open);
        std::vector<std::uint8_t> bytes;
        if (status == RequestStatus::Success) {
            SnapshotFile file;
            std::string why;
            // Reads what is stored now, without comparing it with open.version. If another device
            // has committed since the open, its bytes come back and a later Commit on this
            // metadata answers Conflict.
            FileState state = ReadSnapshotFile(PathOf(open.fileName), file, why);
            // Declared out here so that the lock, once taken, is held through the second look and
            // the move aside.
            std::optional<FolderLock> lock;
            std::string lockWhy;
            // A damaged file is looked at again under the lock before it is moved: another
            // device may have just committed over it, and a good snapshot never goes aside.
            if (state == FileState::Damaged && lock.emplace(config_.cloudDir, lockWhy).held())
                state = ReadSnapshotFile(PathOf(open.fileName), file, why);
            // A missing file matches neither branch: the status stays Success and the bytes stay
            // empty.
            if (state == FileState::Ok) {
                bytes = std::move(file.bytes);
            } else if (state == FileState::Damaged) {
                // SetAside does its move while this message is being built, so the call is more
                // than logging. `lock` has a value whenever the state is still Damaged, because
                // the second look above went through emplace.
                Problem("snapshot '" + open.fileName + "' is damaged (" + why + "); not read, " +
                        (lock->held() ? SetAside(open.fileName) : "left in place: " + lockWhy));
                status = RequestStatus::Failed;
            }
        }
        // Mutable so that the bytes can be moved out to `done` instead of copied.
        ServiceQueue::Post([status, bytes = std::move(bytes), done = std::move(done)]() mutable {
            if (done) done(status, std::move(bytes));
        });
    }

    void Commit(const SnapshotMetadata& open, const SnapshotUpdate& update, std::vector<std::uint8_t> bytes,
                std::function<void(RequestStatus, SnapshotMetadata)> done) override {
        RequestStatus status = CheckOpen("commit", open);
        SnapshotMetadata meta = open;
        if (status == RequestStatus::Success) {
            // Members the update leaves empty come from the opened metadata. When the versions
            // match, those are the values on disk.
            meta.description = update.description.value_or(open.description);
            meta.playedSeconds = update.playedSeconds.value_or(open.playedSeconds);
            status = CommitLocked(open, meta, bytes);
        }
        Answer(std::move(done), status, meta);
    }

    void Delete(const SnapshotMetadata& open) override {
        if (CheckOpen("delete", open) != RequestStatus::Success) return;
        std::string why;
        FolderLock lock(config_.cloudDir, why);
        if (!lock.held()) {
            Problem("snapshot '" + open.fileName + "' not deleted: " + why);
            return;
        }
        std::error_code ec;
        // Removing a file that is already gone is no error, so a second delete passes quietly. A
        // device that had opened the deleted snapshot gets Conflict when it commits.
        fs::remove(PathOf(open.fileName), ec);
        if (ec) Problem("snapshot '" + open.fileName + "' could not be deleted: " + ec.message());
    }

    void ShowChooser(const std::string&, int maxShown, bool, bool,
                     std::function<void(SelectStatus, SnapshotMetadata)> done) override {
        SelectStatus status = SelectStatus::Cancelled;
        SnapshotMetadata chosen;
        if (faults.ShouldFail("chooser")) {
            status = SelectStatus::Failed;
        } else {
            std::vector<SnapshotMetadata> shown = List();
            // List puts the longest played first, so the cut drops the least played. A negative
            // maxShown shows all, and zero shows none.
            if (maxShown >= 0 && shown.size() > static_cast<std::size_t>(maxShown)) shown.resize(maxShown);
            if (config_.chooser)
                if (auto name = config_.chooser(shown))
                    for (const auto& m : shown)
                        if (m.fileName == *name) status = SelectStatus::Selected, chosen = m;
        }
        ServiceQueue::Post([status, chosen, done = std::move(done)] {
            if (done) done(status, chosen);
        });
    }

    void ReportScore(std::int64_t score, const std::string& id, std::function<void(bool)> done) override {
        bool ok = signedIn_ && !faults.ShouldFail("reportScore") && !id.empty();
        // The service keeps the player's best score.
        if (ok)
            ok = UpdateTable("leaderboards.json", [&](nlohmann::json& board) {
                if (board.contains(id) && board[id].is_number_integer() &&
                    board[id].get<std::int64_t>() >= score)
                    return false;
                board[id] = score;
                return true;
            });
        PostBool(std::move(done), ok);
    }

    void LoadPlayerScore(const std::string& id, std::function<void(LeaderboardResult)> done) override {
        // playerScore stays empty when signed out, on a failure and when no score is stored, so
        // the callback sees these cases alike.
        LeaderboardResult result{id, std::nullopt};
        bool ok = signedIn_ && !faults.ShouldFail("loadScores");
        if (ok) {
            const nlohmann::json board = ReadTable("leaderboards.json", ok);
            if (ok && board.contains(id) && board[id].is_number_integer())
                result.playerScore = board[id].get<std::int64_t>();
        }
        ServiceQueue::Post([result, done = std::move(done)] {
            if (done) done(result);
        });
    }

    void ReportAchievement(const std::string& id, double percent, std::function<void(bool)> done) override {
        // NaN has to be stopped here: std::max would return it, and JSON has no number to store it
        // as.
        bool ok = signedIn_ && !faults.ShouldFail("achievement") && !id.empty() && std::isfinite(percent);
        if (ok)
            ok = UpdateTable("achievements.json", [&](nlohmann::json& table) {
                // Progress never goes down and stays within 0 to 100: with 60 stored, 40 keeps 60
                // and 150 gives 100; with nothing stored, -5 gives 0.
                table[id] = std::clamp(std::max(percent, table.value(id, 0.0)), 0.0, 100.0);
                return true;
            });
        PostBool(std::move(done), ok);
    }

private:
    // The commit's check and write, one step under the folder's lock; `meta` becomes the
    // committed snapshot's.
    RequestStatus CommitLocked(const SnapshotMetadata& open, SnapshotMetadata& meta,
                               const std::vector<std::uint8_t>& bytes) {
        const std::string& name = open.fileName;
        // Tested before the lock is taken, so a commit that cannot succeed does not wait for the
        // folder.
        if (!ValidPlayed(meta.playedSeconds) || bytes.size() > kMaxSnapshotBytes) {
            Problem("commit of '" + name + "' refused: played time or size out of range");
            return RequestStatus::Failed;
        }
        std::string why;
        FolderLock lock(config_.cloudDir, why);
        if (!lock.held()) {
            Problem("commit of '" + name + "' refused: " + why);
            return RequestStatus::Failed;
        }
        // No other commit on this folder runs now: every temp file of a snapshot is a killed one's.
        RemoveKilledCommitsTemps();
        SnapshotFile onDisk;
        // The file is read again under the lock, because what Open saw may be out of date by now.
        switch (ReadSnapshotFile(PathOf(name), onDisk, why)) {
            case FileState::Missing:
                // An empty version matches only metadata opened when there was no good file. If
                // the snapshot was deleted after a good open, the comparison below gives Conflict.
                onDisk.meta.version.clear();
                break;
            case FileState::Ok:
                break;
            case FileState::Damaged: {
                // Nobody's progress: it goes aside whole, and the commit takes its place.
                Problem("snapshot '" + name + "' was damaged (" + why + "); " + SetAside(name));
                std::error_code ec;
                // If it cannot be told whether the file is gone, it counts as still there, so the
                // write below never replaces damaged data that was not kept.
                if (fs::exists(PathOf(name), ec) || ec) {
                    Problem("commit of '" + name + "' refused: the damaged file is still in its place");
                    return RequestStatus::Failed;
                }
                // Makes the comparison below pass: damage is not another device's progress, so
                // there is nothing to merge.
                onDisk.meta.version = open.version;
                break;
            }
        }
        // Two devices open version A and the first commits, giving B. The second still carries A,
        // so it is refused and B stays untouched.
        if (onDisk.meta.version != open.version) {
            // Another device committed after this one opened: what it wrote is to be merged first.
            engine::Debug::Log("games service: snapshot '" + name +
                               "' changed since it was opened; commit refused");
            return RequestStatus::Conflict;
        }
        auto version = WriteSnapshot(name, meta, bytes);
        if (!version) return RequestStatus::Failed;
        meta.version = *version;
        // The answer's metadata must be opened again before another commit. The caller's older
        // copy still says open, but its version no longer matches, so reusing it gives Conflict.
        meta.isOpen = false;
        return RequestStatus::Success;
    }

    fs::path SnapshotDir() const { return config_.cloudDir / "snapshots"; }
    // The name goes into the path as it is, so it must have passed IsValidSnapshotName first;
    // slot1 becomes snapshots/slot1.snap.
    fs::path PathOf(const std::string& name) const { return SnapshotDir() / (name + ".snap"); }

    // Under the folder's lock: the temp files that commits killed before their rename left, of
    // snapshot files only (a cloud folder may hold anything else beside them).
    void RemoveKilledCommitsTemps() const {
        // A set, since several killed commits may have left temp files for one snapshot. The names
        // are gathered first so that nothing is removed while the folder is being walked.
        std::set<std::string> names;
        std::error_code ec;
        for (fs::directory_iterator it(SnapshotDir(), ec), end; !ec && it != end; it.increment(ec)) {
            const std::string file = it->path().filename().string();
            // slot1.snap.tmp-42 gives slot1. The last match is used because a valid name may
            // itself contain this text.
            const auto at = file.rfind(".snap.tmp-");
            if (at != std::string::npos && IsValidSnapshotName(file.substr(0, at)))
                names.insert(file.substr(0, at));
        }
        int removed = 0;
        for (const std::string& name : names)
            removed += engine::RemoveStaleTemps(PathOf(name), std::chrono::seconds(0));
        if (removed > 0)
            engine::Debug::Log("games service: removed " + std::to_string(removed) +
                               " temp files of commits that did not finish");
    }

    RequestStatus Check(const char* op, const std::string& name) {
        // The name comes first, so a bad one answers BadName even when signed out, and no path is
        // ever built from it.
        if (!IsValidSnapshotName(name)) {
            Problem(std::string(op) + " refused: snapshot name '" + name + "' is not a plain file name");
            return RequestStatus::BadName;
        }
        if (!signedIn_) return RequestStatus::NotAuthorized;
        if (faults.ShouldFail(op)) return RequestStatus::Failed;
        return RequestStatus::Success;
    }
    RequestStatus CheckOpen(const char* op, const SnapshotMetadata& open) {
        const RequestStatus s = Check(op, open.fileName);
        // Metadata that did not come from a successful Open, such as the chooser's, stops here.
        if (s == RequestStatus::Success && !open.isOpen) return RequestStatus::Failed;
        return s;
    }

    static void Answer(std::function<void(RequestStatus, SnapshotMetadata)> done, RequestStatus s,
                       SnapshotMetadata m) {
        // Captures nothing of the service, so the answer still arrives if the service is destroyed
        // before the queue runs.
        ServiceQueue::Post([s, m = std::move(m), done = std::move(done)] {
            if (done) done(s, m);
        });
    }
    static void PostBool(std::function<void(bool)> done, bool ok) {
        ServiceQueue::Post([ok, done = std::move(done)] {
            if (done) done(ok);
        });
    }

    // Moves a damaged snapshot into the cloud folder's "damaged" folder under a name of its own,
    // so it is neither read nor overwritten nor lost; the next open of the name starts afresh.
    // Says where it went, or why it stayed.
    std::string SetAside(const std::string& name) const {
        // Expects the caller to hold the FolderLock: the search for a free name and the rename
        // have to be one step.
        const fs::path from = PathOf(name);
        const fs::path folder = config_.cloudDir / "damaged";
        std::error_code ec;
        fs::create_directories(folder, ec);
        const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
        // Files set aside in the same second get a counter: with stamp 1000, slot1-1000.snap and
        // then slot1-1000-1.snap, up to a hundred names. Any error ends the loop.
        for (int k = 0; k < 100 && !ec; ++k) {
            const fs::path to =
                folder / (name + "-" + std::to_string(stamp) + (k ? "-" + std::to_string(k) : "") + ".snap");
            // A rename would replace an existing file, and with it a snapshot kept earlier.
            if (fs::exists(to, ec)) continue;
            fs::rename(from, to, ec);
            if (!ec) return "kept as " + to.string();
        }
        return "left in place (it could not be moved aside: " +
               (ec ? ec.message() : std::string("no free name")) + ")";
    }

    // The new version, or none when the file was not written.
    std::optional<std::string> WriteSnapshot(const std::string& name, const SnapshotMetadata& meta,
                                             const std::vector<std::uint8_t>& bytes) {
        const nlohmann::json header = {{"magic", kMagic},
                                       {"description", meta.description},
                                       {"playedSeconds", meta.playedSeconds},
                                       {"size", bytes.size()},
                                       {"fnv", Fnv1a(bytes)},
                                       {"commit", CommitNumber()}};
        // No indentation, and line breaks in the description are escaped, so the header is one
        // line and the first newline in the file is its end. ReadSnapshotFile splits there.
        std::string out = header.dump(-1, ' ', true) + '\n';
        out.append(bytes.begin(), bytes.end());
        std::error_code ec;
        fs::create_directories(SnapshotDir(), ec);
        std::string why;
        if (!engine::WriteFileAtomic(PathOf(name), out, &why)) {
            Problem("snapshot '" + name + "' not written: " + why);
            return std::nullopt;
        }
        // Hashes the very text handed to the write, so it equals the version that the next Open
        // works out from the file.
        return VersionOf(out);
    }

    std::vector<SnapshotMetadata> List() const {
        std::vector<SnapshotMetadata> out;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(config_.cloudDir / "snapshots", ec)) {
            // A temp file such as slot1.snap.tmp-42 has the extension .tmp-42 and is passed over.
            if (!entry.is_regular_file() || entry.path().extension() != ".snap") continue;
            const std::string name = entry.path().stem().string();
            SnapshotFile file;
            std::string why;
            if (!IsValidSnapshotName(name) || ReadSnapshotFile(entry.path(), file, why) != FileState::Ok)
                continue;
            file.meta.fileName = name;
            out.push_back(file.meta);
        }
        // Longest played first; equal times go by name, so the order does not depend on how the
        // folder is walked.
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
            return a.playedSeconds != b.playedSeconds ? a.playedSeconds > b.playedSeconds
                                                      : a.fileName < b.fileName;
        });
        return out;
    }

    nlohmann::json ReadTable(const char* file, bool& ok) const {
        std::string raw, why;
        const auto st = engine::ReadWholeFile(config_.cloudDir / file, raw, &why, 1u << 20);
        // No file yet means an empty table, and `ok` is left as it was. The function only ever
        // clears `ok`, so the caller sets it beforehand.
        if (st == engine::ReadStatus::Missing) return nlohmann::json::object();
        try {
            if (st == engine::ReadStatus::Ok) {
                nlohmann::json j = engine::ParseJson(raw, 2);
                if (j.is_object()) return j;
                why = "not an object";
            }
        } catch (const std::exception& e) {
            why = e.what();
        }
        // A damaged table is left for the player to see, not overwritten.
        Problem(std::string(file) + " does not read (" + why + ")");
        ok = false;
        return nlohmann::json::object();
    }
    // Read, changed and written back under the folder's lock, so no device's entry is lost to
    // another's write; `change` says whether there is anything to write.
    template <class Change>
    bool UpdateTable(const char* file, Change change) const {
        std::string why;
        // Held until the return, so `change` runs under it and must not take the lock itself.
        FolderLock lock(config_.cloudDir, why);
        if (!lock.held()) {
            Problem(std::string(file) + " not written: " + why);
            return false;
        }
        engine::RemoveStaleTemps(config_.cloudDir / file, std::chrono::seconds(0));
        bool ok = true;
        nlohmann::json table = ReadTable(file, ok);
        // Answers false for a table that does not read and true when `change` had nothing to
        // write; neither touches the file.
        if (!ok || !change(table)) return ok;
        if (engine::WriteFileAtomic(config_.cloudDir / file, table.dump(), &why)) return true;
        Problem(std::string(file) + " not written: " + why);
        return false;
    }

    LocalGamesServiceConfig config_;
    bool signedIn_ = false;
    // Goes away with the service; Authenticate's queued answer checks it before setting signedIn_.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
}  // namespace

bool IsValidSnapshotName(const std::string& name) {
    if (name.empty() || name.size() > 64 || name.front() == '.') return false;
    // Plain ranges instead of isalnum, whose answer can vary with the locale. Bytes of non-ASCII
    // letters fail, and so does a slash.
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.';
    });
}

std::unique_ptr<IGamesService> CreateLocalGamesService(LocalGamesServiceConfig config) {
    return std::make_unique<LocalGamesService>(std::move(config));
}

}  // namespace services
