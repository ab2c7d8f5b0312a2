#pragma once
// The games-service manager: signs the player in (by itself at start unless they signed out),
// keeps the cloud autosave in step with the progress on the device (open, read once a run and
// merge, commit; read and merged again when another device committed first), writes a dated
// backup after each save, reports class levels to leaderboards and
// loads a saved game the player picks. Its state goes out as CloudConnectionChanged,
// CloudSyncBusyChanged and CloudSignInBusyChanged.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/core/GameConstants.h"
#include "game/core/GameEnums.h"
#include "game/core/ServiceHooks.h"
#include "game/core/Singleton.h"
#include "game/services/GPGSUtils.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/services/GamesService.h"

namespace VDR {

class GPGSManager : public engine::Behaviour {
public:
    static GPGSManager* Instance() {
        if (GPGSManager* m = FindSingleton(KeptInstance<GPGSManager>())) return m;
        KeptInstance<GPGSManager>() = CreateKeptObject<GPGSManager>("GPGSManager");
        return KeptInstance<GPGSManager>().Get();
    }

    static inline bool cloudBusy = false;
    static inline bool signingIn = false;
    static void SetCloudBusy(bool busy);
    static void SetSigningIn(bool on);
    static bool IsAuthenticated();
    // The clock backups are dated by (local time); tests put their own in.
    static inline std::function<std::chrono::system_clock::time_point()> clock;

    void Awake() override;
    void OnDisable() override;

    // Signs in unless the stored "GPGS_AUTO_SIGN_IN" is 0 or less (1 when absent).
    void TryAutoSignIn();
    void SignIn();
    void SignOut();
    // Reasons are CloudDataKind values.
    void RequestCloudSync(int reason, bool signInIfNeeded);
    // A synchronisation asked for away from the menu waits for the next menu load.
    void DeferCloudSync(int reason) { deferredReason = reason; }
    // Called by the scene loader after a later load of the menu scene, and after an armory step back.
    void RunDeferredCloudSync();
    void ShowSavedGamesChooser();
    // Refused while a cloud operation runs.
    void DeleteSavedGame(const std::string& name);

    // The record's bytes: u, l, c, s as ASCII JSON (other characters \u-escaped).
    std::vector<std::uint8_t> BuildSaveData();
    // False, changing nothing, for bytes that are not a record.
    bool ApplySaveData(std::span<const std::uint8_t> bytes);
    std::string GetUnlocksExport();
    std::string GetClassLevelsExport();
    std::string GetEquipmentSetsExport();

    void PushLevelsToTheLeaderboards(int classId, float level);
    void PushAllClassLevels();
    void LoadClassLeaderboards();
    void OnClassLeaderboardLoaded(const services::LeaderboardResult& result);
    void UnlockAchievement(Achievement achievement);

    // "Backup" and the local date as ddMMyyyy.
    static std::string BackupName();

    bool autosaveLoaded = false;
    bool savePending = false;
    bool delayedSyncWaiting = false;
    bool deleting = false;
    // Commits in a row refused because another device had committed first.
    int conflictRetries = 0;
    // The deferred request's reason (the sync waits while it holds one).
    std::optional<int> deferredReason;
    // The reason of the last request, as it came.
    std::optional<int> lastSyncReason;
    services::SnapshotMetadata lastAutosave;
    std::vector<std::uint8_t> saveBytes;
    std::string backupName;
    std::string chosenName;
    bool unlocksDirty = false, classLevelsDirty = false, equipmentSetsDirty = false;
    std::string cachedUnlocks, cachedClassLevels, cachedEquipmentSets;
    std::vector<CloudLevelNode> classLevels;

private:
    void HandleAuthenticated(bool success);
    engine::Coroutine DelayedSync();
    void OpenAutosave();
    void OnAutosaveOpened(services::RequestStatus status, const services::SnapshotMetadata& meta);
    void ReadAutosave(const services::SnapshotMetadata& meta);
    void OnAutosaveRead(services::RequestStatus status, std::vector<std::uint8_t> bytes);
    // One commit: a minute more of play time, the description, the bytes; `done` hears the status.
    void Commit(const services::SnapshotMetadata& meta, std::string description,
                std::vector<std::uint8_t> bytes, void (GPGSManager::*done)(services::RequestStatus));
    void CommitAutosave(const services::SnapshotMetadata& meta);
    void OnAutosaveCommitted(services::RequestStatus status);
    void WriteBackup();
    void OnBackupOpened(services::RequestStatus status, const services::SnapshotMetadata& meta);
    void CommitBackup(const services::SnapshotMetadata& meta);
    void OnBackupCommitted(services::RequestStatus status);
    void OpenChosenGame(const services::SnapshotMetadata& meta);
    void OnChosenGameRead(services::RequestStatus status, std::vector<std::uint8_t> bytes);
    // A failed step: the chain stops, and the next request starts it again.
    void StepFailed();
    // Whether to merge and commit again after a commit another device's came before; false, the
    // chain stopped, after too many in a row.
    bool RetryAfterConflict(const std::string& snapshot);
    // Keeps an unreadable snapshot's bytes in the data folder, so nothing of it is lost.
    void KeepAside(const std::string& snapshot, std::span<const std::uint8_t> bytes);
    // Runs `fn` on this manager when it still exists.
    template <class... A>
    auto Bound(void (GPGSManager::*fn)(A...));
};

}  // namespace VDR
