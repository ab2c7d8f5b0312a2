/*
 * Keeps the player's progress in cloud snapshots through a chain of asynchronous steps. A request
 * marks stale exports, waits a frame and opens the autosave; on the first pass its record is
 * merged into the local stores before a new one is committed, and a daily backup then gets the
 * same bytes. Steps set cloudBusy before calling the service and clear it in the answer. A request
 * made meanwhile sets savePending, which leads to another pass after the commit. A conflict
 * repeats the step a limited number of times, and other failures of the autosave end the chain.
 */
#include "game/services/GPGSManager.h"

#include <ctime>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "game/core/EventsManager.h"
#include "game/core/GameUtils.h"
#include "game/core/SaveScrambler.h"
#include "game/core/Session.h"
#include "game/data/DataServices.h"
#include "game/data/ItemsUnlocksContainer.h"
#include "game/data/SceneData.h"
#include "game/localization/LocalizationDataReferences.h"
#include "game/services/OnlineServices.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/AtomicFile.h"
#include "platform/engine/system/BoundedJson.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"
#include "platform/engine/system/Prefs.h"

namespace VDR {

using services::RequestStatus;
using services::SnapshotMetadata;

namespace {
constexpr double kCommitPlayStep = 60;  // each commit plays one minute longer
// This is 1,048,576 bytes; a record of exactly that size is still accepted.
constexpr std::size_t kMaxRecordBytes = 1u << 20;
// Commits refused in a row because another device committed first, before the chain gives up
// until the next request.
constexpr int kMaxConflictRetries = 8;

// The constant exists so that the registration runs at static initialisation. These statics
// outlive any one manager, and a busy flag left over from an interrupted step would make later
// requests queue without ever starting.
const bool kStateReset = engine::Runtime::OnReset([] {
    GPGSManager::cloudBusy = false;
    GPGSManager::signingIn = false;
    GPGSManager::clock = nullptr;
});

void Problem(const std::string& message) {
    engine::Debug::LogAlways(engine::LogType::Error, "cloud save: " + message);
}

// The service answered: a refused commit (another device's came first) is no lost connection.
bool Reached(RequestStatus status) {
    return status == RequestStatus::Success || status == RequestStatus::Conflict;
}

bool InMenu() {
    // Having no active scene counts as being outside the menu, so a request is deferred then.
    const SceneData* scene = Session::ActiveSceneData();
    return scene && scene->id == 0;
}

std::tm LocalNow() {
    // A `clock` that is set replaces the system time in backup names and descriptions.
    const auto now = GPGSManager::clock ? GPGSManager::clock() : std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

std::string Format(const char* pattern) {
    const std::tm tm = LocalNow();
    // A pattern must give at most 63 characters, because strftime leaves the buffer's contents
    // undefined when the text does not fit.
    char buffer[64];
    std::strftime(buffer, sizeof buffer, pattern, &tm);
    return buffer;
}

// The cache's plain text when it is fresh, else a new export kept scrambled with the run's key.
std::string CachedExport(bool& dirty, std::string& cache, const std::function<std::string()>& source) {
    // The key must exist before the cache is read or written. A cache that does not decrypt is
    // treated like a stale one and exported anew.
    GameUtils::EnsureRunKey();
    if (!dirty && !cache.empty())
        if (auto plain = SaveScrambler::DecryptString(cache, GameUtils::runKey())) return *plain;
    // A hook that is not set gives an empty text, which ApplySaveData skips when the record is
    // read back.
    std::string text = source ? source() : std::string();
    cache = SaveScrambler::EncryptString(text, GameUtils::runKey());
    dirty = false;
    return text;
}
}  // namespace

// Wraps a method as a service callback that checks whether the manager still exists, so an answer
// arriving after its end is dropped. The return type is deduced, so this definition has to stand
// above its uses.
template <class... A>
auto GPGSManager::Bound(void (GPGSManager::*fn)(A...)) {
    return [self = engine::Ref<GPGSManager>(this), fn](auto&&... args) {
        if (GPGSManager* m = self.TryGet()) (m->*fn)(std::forward<decltype(args)>(args)...);
    };
}

void GPGSManager::SetCloudBusy(bool busy) {
    // Written before the event, so a listener that reads the flag directly sees the value it is
    // passed.
    cloudBusy = busy;
    EventsManager::RaiseCloudSyncBusyChanged(busy);
}

void GPGSManager::SetSigningIn(bool on) {
    signingIn = on;
    EventsManager::RaiseCloudSignInBusyChanged(on);
}

bool GPGSManager::IsAuthenticated() {
    return OnlineServices::Games().IsAuthenticated();
}

void GPGSManager::Awake() {
    KeptInstance<GPGSManager>() = this;
    // The game data asks for syncs and the sign-in through its own hooks (unless a test holds them).
    if (!DataServices::isAuthenticated) DataServices::isAuthenticated = [] { return IsAuthenticated(); };
    // The hook looks the manager up at each call and is not tied to the object that installed it.
    if (!DataServices::requestCloudSync)
        DataServices::requestCloudSync = [](int reason, bool signIn) {
            Instance()->RequestCloudSync(reason, signIn);
        };
}

void GPGSManager::OnDisable() {
    // Its routines stop with it; a waiting sync must not block every later one.
    delayedSyncWaiting = false;
}

void GPGSManager::TryAutoSignIn() {
    // With nothing stored the value is 1, so a new player is signed in without asking; SignOut
    // stores the 0 that stops it.
    if (engine::Prefs::GetInt(GameConstants::GPGS_AUTO_SIGN_IN_KEY, 1) > 0) SignIn();
}

void GPGSManager::SignIn() {
    GPGSUtils::Init();
    if (IsAuthenticated() || signingIn) return;
    // Set before the call: if the service answered inside it, setting the flag afterwards would
    // leave it on for good.
    SetSigningIn(true);
    OnlineServices::Games().Authenticate(Bound(&GPGSManager::HandleAuthenticated));
}

void GPGSManager::HandleAuthenticated(bool success) {
    SetSigningIn(false);
    // The next record then exports the levels anew, and that rebuild is also what sends them to
    // the leaderboards, which needs a signed-in player.
    unlocksDirty = classLevelsDirty = true;
    EventsManager::RaiseCloudConnectionChanged(success);
    // A chain already running is left alone, since the two would share one busy flag.
    if (success && !cloudBusy) OpenAutosave();
    if (!success && ServiceHooks::showNotification) {
        const LocalizationData* text = LocalizationDataReferences::GetInstance()->signInFailedLD;
        ServiceHooks::showNotification(7, 0, text ? text->TranslatedName().value_or("") : "");
    }
    // A failed sign-in tries again at the next start; only signing out stops that.
    engine::Prefs::SetInt(GameConstants::GPGS_AUTO_SIGN_IN_KEY, 1);
    engine::Prefs::Save();
}

void GPGSManager::SignOut() {
    OnlineServices::Games().SignOut();
    EventsManager::RaiseCloudConnectionChanged(false);
    engine::Prefs::SetInt(GameConstants::GPGS_AUTO_SIGN_IN_KEY, 0);
    engine::Prefs::Save();
    // Comes after the service has signed out, so the sign-in button redraws from the new state,
    // and is raised even when no attempt was running.
    SetSigningIn(false);
}

// Passes a request through its gates in order: in the menu, not busy, signed in, not already
// waiting. The exports are marked stale before the busy check, so that a queued pass still picks
// up the new data.
void GPGSManager::RequestCloudSync(int reason, bool signInIfNeeded) {
    lastSyncReason = reason;
    if (!InMenu()) {
        // There is one slot for whatever is asked outside the menu, so the reason is widened to
        // cover several requests.
        deferredReason = static_cast<int>(CloudDataKind::All);
        return;
    }
    switch (static_cast<CloudDataKind>(reason)) {
        case CloudDataKind::All:
            unlocksDirty = classLevelsDirty = true;
            break;
        case CloudDataKind::Unlocks:
            unlocksDirty = true;
            break;
        case CloudDataKind::ClassLevels:
            classLevelsDirty = true;
            break;
        case CloudDataKind::EquipmentSets:
            equipmentSetsDirty = true;
            break;
        case CloudDataKind::Wallet:
            // Nothing to mark: BuildSaveData asks for the balance afresh each time and keeps no
            // cache of it.
            break;
    }
    if (cloudBusy) {
        // Several requests during one operation collapse into a single further pass.
        savePending = true;
        return;
    }
    if (!IsAuthenticated()) {
        // No chain is running that would pick up the queued save, and a successful sign-in opens
        // the autosave by itself.
        savePending = false;
        if (signInIfNeeded) SignIn();
        return;
    }
    // Further requests before the next frame join the waiting routine; their marks still count,
    // because the record is built later.
    if (!delayedSyncWaiting) StartCoroutine(DelayedSync());
}

void GPGSManager::RunDeferredCloudSync() {
    if (!InMenu() || !deferredReason) return;
    // Copied out first, as the reset destroys the value the optional holds.
    const int reason = *deferredReason;
    deferredReason.reset();
    RequestCloudSync(reason, true);
}

engine::Coroutine GPGSManager::DelayedSync() {
    delayedSyncWaiting = true;
    co_await engine::NextFrame{};
    delayedSyncWaiting = false;
    // A step in flight would commit the same snapshot twice; the chain runs again after it.
    if (cloudBusy)
        savePending = true;
    else
        OpenAutosave();
}

// Ends the chain: the queued save is dropped and the conflict count starts afresh. Caches and
// stale marks stay as they are for the next request.
void GPGSManager::StepFailed() {
    savePending = false;
    conflictRetries = 0;
}

bool GPGSManager::RetryAfterConflict(const std::string& snapshot) {
    // With a limit of 8, the first eight conflicts in a row return true and the ninth gives up,
    // hence the nine commits in the message. Autosave and backup share the counter, and a
    // successful commit of either resets it.
    if (++conflictRetries > kMaxConflictRetries) {
        Problem("snapshot '" + snapshot + "' was changed by another device before each of " +
                std::to_string(kMaxConflictRetries + 1) + " commits; the next save tries again");
        StepFailed();
        return false;
    }
    engine::Debug::Log("cloud save: snapshot '" + snapshot +
                       "' was changed by another device; merging it and committing again");
    return true;
}

void GPGSManager::OpenAutosave() {
    // The player may have signed out since the request was accepted.
    if (!IsAuthenticated()) return;
    SetCloudBusy(true);
    OnlineServices::Games().Open(OnlineServices::Config().autosaveName,
                                 Bound(&GPGSManager::OnAutosaveOpened));
}

void GPGSManager::OnAutosaveOpened(RequestStatus status, const SnapshotMetadata& meta) {
    // Cleared between steps and set again by the next one, so listeners see the busy state switch
    // off and on along the chain.
    SetCloudBusy(false);
    EventsManager::RaiseCloudConnectionChanged(status == RequestStatus::Success);
    if (status != RequestStatus::Success) return StepFailed();
    // The answer to a read carries bytes alone, so the snapshot's metadata is kept here for the
    // commit that follows it.
    lastAutosave = meta;
    // The first pass merges the cloud record before writing, or a fresh device would overwrite the
    // player's progress with its own. Once merged, later passes commit directly.
    if (autosaveLoaded)
        CommitAutosave(meta);
    else
        ReadAutosave(meta);
    // Runs beside the read or commit just started; the scores are merged as they arrive and do not
    // touch the busy flag.
    LoadClassLeaderboards();
}

void GPGSManager::ReadAutosave(const SnapshotMetadata& meta) {
    SetCloudBusy(true);
    OnlineServices::Games().Read(meta, Bound(&GPGSManager::OnAutosaveRead));
}

void GPGSManager::OnAutosaveRead(RequestStatus status, std::vector<std::uint8_t> bytes) {
    EventsManager::RaiseCloudConnectionChanged(status == RequestStatus::Success);
    SetCloudBusy(false);
    if (status != RequestStatus::Success) return StepFailed();
    // A record that does not read is kept aside and never committed over.
    if (!ApplySaveData(bytes)) {
        KeepAside(lastAutosave.fileName, bytes);
        EventsManager::RaiseCloudConnectionChanged(false);
        // autosaveLoaded is still false, so the next pass reads the snapshot again before any
        // commit.
        return StepFailed();
    }
    autosaveLoaded = true;
    CommitAutosave(lastAutosave);
}

// Shared by autosave and backup, which differ in description, bytes and the step that takes the
// answer. The metadata in that answer is dropped, because each pass opens its snapshot again.
void GPGSManager::Commit(const SnapshotMetadata& meta, std::string description,
                         std::vector<std::uint8_t> bytes, void (GPGSManager::*done)(RequestStatus)) {
    SetCloudBusy(true);
    services::SnapshotUpdate update;
    // A snapshot opened with 600 played seconds is committed with 660, whatever time was really
    // played.
    update.playedSeconds = meta.playedSeconds + kCommitPlayStep;
    update.description = std::move(description);
    OnlineServices::Games().Commit(
        meta, update, std::move(bytes),
        [bound = Bound(done)](RequestStatus s, const SnapshotMetadata&) { bound(s); });
}

void GPGSManager::CommitAutosave(const SnapshotMetadata& meta) {
    // The record is built at this late point, so changes marked during the open and the read are
    // in it. Building it also fills saveBytes for the backup.
    Commit(meta, "AUTOSAVE", BuildSaveData(), &GPGSManager::OnAutosaveCommitted);
}

void GPGSManager::OnAutosaveCommitted(RequestStatus status) {
    EventsManager::RaiseCloudConnectionChanged(Reached(status));
    SetCloudBusy(false);
    if (status == RequestStatus::Conflict) {
        // Read and merged again, so the other device's progress is in what this one commits.
        if (!RetryAfterConflict(lastAutosave.fileName)) return;
        // Left true, the flag would send OnAutosaveOpened straight to the commit and skip that
        // merge.
        autosaveLoaded = false;
        return OpenAutosave();
    }
    if (status != RequestStatus::Success) return StepFailed();
    conflictRetries = 0;
    // A queued save goes before the backup, which waits for a pass that ends with nothing queued.
    if (savePending) {
        savePending = false;
        OpenAutosave();
    } else {
        WriteBackup();
    }
}

std::string GPGSManager::BackupName() {
    // Local day, month and year make one name per day, so the backups of a day go to the same
    // snapshot.
    return "Backup" + Format("%d%m%Y");
}

void GPGSManager::WriteBackup() {
    if (!IsAuthenticated()) return;
    // Kept for the conflict message. A retry computes the name again, so one that runs past
    // midnight goes to the new day's backup.
    backupName = BackupName();
    SetCloudBusy(true);
    OnlineServices::Games().Open(backupName, Bound(&GPGSManager::OnBackupOpened));
}

void GPGSManager::OnBackupOpened(RequestStatus status, const SnapshotMetadata& meta) {
    EventsManager::RaiseCloudConnectionChanged(status == RequestStatus::Success);
    SetCloudBusy(false);
    if (status == RequestStatus::Success)
        CommitBackup(meta);
    else
        StepFailed();
}

void GPGSManager::CommitBackup(const SnapshotMetadata& meta) {
    // The backup holds the bytes of the autosave commit before it; the record is not rebuilt.
    Commit(meta, Format("%c"), saveBytes, &GPGSManager::OnBackupCommitted);
}

void GPGSManager::OnBackupCommitted(RequestStatus status) {
    EventsManager::RaiseCloudConnectionChanged(Reached(status));
    SetCloudBusy(false);
    // The day's backup holds the later save: opened again and written over what came first.
    if (status == RequestStatus::Conflict) {
        if (RetryAfterConflict(backupName)) WriteBackup();
        return;
    }
    // Other failures do not go through StepFailed here: the autosave is already stored, and a
    // queued save should still run.
    if (status == RequestStatus::Success) conflictRetries = 0;
    // A save asked for meanwhile runs as a full pass on the autosave.
    if (savePending) {
        savePending = false;
        OpenAutosave();
    }
}

void GPGSManager::ShowSavedGamesChooser() {
    OnlineServices::Games().ShowChooser(
        "Select saved game", 10, false, true,
        [self = engine::Ref<GPGSManager>(this)](services::SelectStatus status, const SnapshotMetadata& meta) {
            // Closing the chooser without a choice changes nothing.
            if (GPGSManager* m = self.TryGet(); m && status == services::SelectStatus::Selected)
                m->OpenChosenGame(meta);
        });
}

// Opens the chosen snapshot and then reads it. lastAutosave and autosaveLoaded are left alone, so
// loading an older save does not change which snapshot later passes commit to.
void GPGSManager::OpenChosenGame(const SnapshotMetadata& chosen) {
    if (!IsAuthenticated()) return;
    SetCloudBusy(true);
    OnlineServices::Games().Open(chosen.fileName, [self = engine::Ref<GPGSManager>(this)](
                                                      RequestStatus status, const SnapshotMetadata& meta) {
        GPGSManager* m = self.TryGet();
        if (!m) return;
        EventsManager::RaiseCloudConnectionChanged(status == RequestStatus::Success);
        SetCloudBusy(false);
        if (status != RequestStatus::Success) return m->StepFailed();
        SetCloudBusy(true);
        OnlineServices::Games().Read(
            meta, [self, name = meta.fileName](RequestStatus s, std::vector<std::uint8_t> b) {
                if (GPGSManager* mm = self.TryGet()) {
                    // Stored for KeepAside, which needs a file name if the bytes turn out
                    // unreadable.
                    mm->chosenName = name;
                    mm->OnChosenGameRead(s, std::move(b));
                }
            });
    });
}

// Merges the chosen record into the local stores and commits nothing itself; the merged result
// goes to the cloud with a later sync, for which ApplySaveData has marked the exports stale.
void GPGSManager::OnChosenGameRead(RequestStatus status, std::vector<std::uint8_t> bytes) {
    EventsManager::RaiseCloudConnectionChanged(status == RequestStatus::Success);
    SetCloudBusy(false);
    if (status != RequestStatus::Success) return StepFailed();
    if (!ApplySaveData(bytes)) {
        KeepAside(chosenName, bytes);
        EventsManager::RaiseCloudConnectionChanged(false);
        return StepFailed();
    }
    LoadClassLeaderboards();
    UnlockAchievement(Achievement::Welcome);
}

void GPGSManager::DeleteSavedGame(const std::string& name) {
    if (cloudBusy || deleting) {
        Problem("'" + name + "' not deleted: another cloud operation is running");
        return;
    }
    deleting = true;
    SetCloudBusy(true);
    // Deleting takes the snapshot's metadata, which opening it by name provides.
    OnlineServices::Games().Open(
        name, [self = engine::Ref<GPGSManager>(this)](RequestStatus status, const SnapshotMetadata& meta) {
            if (status == RequestStatus::Success) OnlineServices::Games().Delete(meta);
            if (GPGSManager* m = self.TryGet()) m->deleting = false;
            // Works on static state, so the flag is cleared even when the manager is gone by then.
            SetCloudBusy(false);
        });
}

void GPGSManager::KeepAside(const std::string& snapshot, std::span<const std::uint8_t> bytes) {
    // The time count keeps an earlier file of the same snapshot from being overwritten. It comes
    // from the system clock and not from `clock`, which may stand still.
    const auto path = engine::Paths::DataDir() /
                      ("cloud-unreadable-" + snapshot + "-" +
                       std::to_string(std::chrono::system_clock::now().time_since_epoch().count()) + ".bin");
    std::string why;
    if (engine::WriteFileAtomic(path, std::string(bytes.begin(), bytes.end()), &why))
        Problem("snapshot '" + snapshot + "' is not a save record; kept as " + path.string() +
                ", nothing applied");
    else
        Problem("snapshot '" + snapshot + "' is not a save record and could not be kept aside: " + why);
}

std::string GPGSManager::GetUnlocksExport() {
    return CachedExport(unlocksDirty, cachedUnlocks,
                        [] { return ItemsUnlocksContainer::GetInstance()->ExportCloudData(); });
}

std::string GPGSManager::GetClassLevelsExport() {
    // Has to be read first, since CachedExport clears the mark and fills the cache.
    const bool rebuilt = classLevelsDirty || cachedClassLevels.empty();
    std::string text = CachedExport(classLevelsDirty, cachedClassLevels, ServiceHooks::exportLevels);
    // Leaderboards hear of the levels exactly when their export is rebuilt.
    if (rebuilt) PushAllClassLevels();
    return text;
}

std::string GPGSManager::GetEquipmentSetsExport() {
    return CachedExport(equipmentSetsDirty, cachedEquipmentSets, ServiceHooks::exportSets);
}

std::vector<std::uint8_t> GPGSManager::BuildSaveData() {
    const std::string u = GetUnlocksExport();
    const std::string l = GetClassLevelsExport();
    const std::string c = ServiceHooks::exportBalance ? ServiceHooks::exportBalance() : std::string("0");
    const std::string s = GetEquipmentSetsExport();
    // Each member is a text, the balance included, because ApplySaveData refuses a record where
    // one is not. Invalid UTF-8 is replaced when the record is written out, where the library's
    // default would throw.
    nlohmann::ordered_json record = {{"u", u}, {"l", l}, {"c", c}, {"s", s}};
    // ASCII throughout: characters beyond it travel as \u escapes and read back unchanged.
    const std::string text = record.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    // The member stays behind for CommitBackup, while the caller gets a copy it may move away.
    saveBytes.assign(text.begin(), text.end());
    return saveBytes;
}

// Returns false when the record as a whole is unusable, on which the callers keep it aside and
// stop. Those checks come before the first import, so a refused record has changed nothing. A part
// that its store refuses does not make the result false.
bool GPGSManager::ApplySaveData(std::span<const std::uint8_t> bytes) {
    // A newly created snapshot holds no bytes: there is nothing to merge, and the first commit may
    // follow.
    if (bytes.empty()) return true;
    if (bytes.size() > kMaxRecordBytes) {
        Problem("the save record is larger than " + std::to_string(kMaxRecordBytes) + " bytes");
        return false;
    }
    nlohmann::ordered_json record;
    try {
        record = engine::ParseOrderedJson(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), 2);
    } catch (const std::exception& e) {
        Problem(std::string("the save record is not JSON: ") + e.what());
        return false;
    }
    if (!record.is_object()) {
        Problem("the save record is not a JSON object");
        return false;
    }
    // A missing member is accepted, but one of another type refuses the record: a good 'u' beside
    // a 'c' stored as the number 5 is not imported either.
    for (const char* key : {"u", "l", "c", "s"}) {
        if (auto it = record.find(key); it != record.end() && !it->is_string()) {
            Problem(std::string("the save record's '") + key + "' is not a text");
            return false;
        }
    }
    // An absent member reads as an empty text, and both are skipped below. The loop above has
    // ruled out other types, on which value() would throw.
    auto member = [&](const char* key) { return record.value(key, std::string()); };
    // The stores' writes reach the disk together, once the whole record is merged.
    engine::Prefs::Batch batch;
    // Each store merges its own part and names what it refuses; one bad part spoils no other.
    try {
        const std::string u = member("u");
        if (!u.empty()) ItemsUnlocksContainer::GetInstance()->ImportCloudData(u);
    } catch (const std::exception& e) {
        Problem(std::string("unlocks 'u' not merged: ") + e.what());
    }
    if (const std::string l = member("l"); !l.empty() && ServiceHooks::importLevels)
        ServiceHooks::importLevels(l);
    if (const std::string c = member("c"); !c.empty() && ServiceHooks::importBalance)
        ServiceHooks::importBalance(c);
    if (const std::string s = member("s"); !s.empty() && ServiceHooks::importSets)
        ServiceHooks::importSets(s);
    // The merged stores are exported afresh for the next record, never from caches made before.
    unlocksDirty = classLevelsDirty = equipmentSetsDirty = true;
    return true;
}

// Called after the export hook has run, because the list of levels comes from the last export.
void GPGSManager::PushAllClassLevels() {
    classLevels =
        ServiceHooks::lastLevelsExport ? ServiceHooks::lastLevelsExport() : std::vector<CloudLevelNode>{};
    for (const CloudLevelNode& node : classLevels) PushLevelsToTheLeaderboards(node.classId, node.level);
}

void GPGSManager::PushLevelsToTheLeaderboards(int classId, float level) {
    // Nothing is lost by returning: a sign-in marks the levels stale, so the next record built
    // sends them again.
    if (!IsAuthenticated()) return;
    const auto id = GPGSUtils::GetLeaderboardId(classId);
    if (!id || id->empty()) return;
    OnlineServices::Games().ReportScore(GPGSUtils::LevelToScore(level), *id, nullptr);
}

void GPGSManager::LoadClassLeaderboards() {
    // Tries class ids 0 to 9 and passes over those without a leaderboard. The answers are
    // independent and may come in any order.
    for (int classId = 0; classId < 10; ++classId) {
        const auto id = GPGSUtils::GetLeaderboardId(classId);
        if (!id) continue;
        OnlineServices::Games().LoadPlayerScore(
            *id, [self = engine::Ref<GPGSManager>(this)](const services::LeaderboardResult& r) {
                if (GPGSManager* m = self.TryGet()) m->OnClassLeaderboardLoaded(r);
            });
    }
}

void GPGSManager::OnClassLeaderboardLoaded(const services::LeaderboardResult& result) {
    // No score, or a negative one, gives no level to merge.
    if (!result.playerScore || *result.playerScore < 0) return;
    // The answer names its leaderboard and not the class, so the id is mapped back; a negative
    // result means no class matches.
    const int classId = GPGSUtils::GetLeaderboardClass(result.leaderboardId);
    if (classId < 0) return;
    if (ServiceHooks::mergeClassLevel)
        ServiceHooks::mergeClassLevel(classId, GPGSUtils::ScoreToLevel(*result.playerScore));
}

void GPGSManager::UnlockAchievement(Achievement achievement) {
    const auto id = GPGSUtils::GetAchievementId(achievement);
    if (!id || id->empty()) return;
    // The 100.0 is a percentage and reports the achievement as complete; with no callback, the
    // outcome is not followed.
    OnlineServices::Games().ReportAchievement(*id, 100.0, nullptr);
}

VDR_COMPONENT(GPGSManager);

}  // namespace VDR
