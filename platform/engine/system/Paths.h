#pragma once
// Where the game keeps the player's files and where it reads its design data from.
#include <filesystem>
#include <string>

namespace engine {

class Paths {
public:
    // The data folder (prefs, saves). Default: $XDG_DATA_HOME/valdrune, else
    // $HOME/.local/share/valdrune, as the environment says at the call. Created on first use.
    static std::filesystem::path DataDir();
    static void SetDataDir(std::filesystem::path dir);
    // Holds the data folder for the rest of this process (a lock on its kClaimFile, which the
    // system lets go when the process ends, however it ends): a second game on it would save its
    // stale copy of the progress over this one's. Empty when held; else a line naming the folder
    // and the process holding it. Only a folder another process holds is refused; one that cannot
    // hold the lock (read-only, no locks) is said and the game goes on unguarded.
    static std::string ClaimDataDir();
    static constexpr const char* kClaimFile = "in-use.lock";

    // $VDR_CONTENT_DIR when set, else the folder given to SetContentDir, else ./content.
    static std::filesystem::path ContentDir();
    static void SetContentDir(std::filesystem::path dir);

    // Forgets both folders set from code.
    static void Reset();
};

}  // namespace engine
