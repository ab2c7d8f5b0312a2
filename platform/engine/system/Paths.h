#pragma once
// Where the game keeps the player's files and where it reads its design data from.
#include <filesystem>

namespace engine {

class Paths {
public:
    // The data folder (prefs, saves). Default: $XDG_DATA_HOME/valdrune, else
    // $HOME/.local/share/valdrune, as the environment says at the call. Created on first use.
    static std::filesystem::path DataDir();
    static void SetDataDir(std::filesystem::path dir);

    // $VDR_CONTENT_DIR when set, else the folder given to SetContentDir, else ./content.
    static std::filesystem::path ContentDir();
    static void SetContentDir(std::filesystem::path dir);

    // Forgets both folders set from code.
    static void Reset();
};

}  // namespace engine
