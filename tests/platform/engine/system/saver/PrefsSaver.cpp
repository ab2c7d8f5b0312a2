// vdr_prefs_saver DATA_DIR wait|nowait ROUNDS
// Goes on from the round its data folder holds. "wait": each round waits for the one before to
// be on disk, says "saving N", stores round N and saves, so a kill leaves round N or N-1.
// "nowait": saves ROUNDS rounds back to back and returns, leaving the writer to finish at exit.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/engine/system/Paths.h"
#include "platform/engine/system/Prefs.h"
#include "tests/platform/engine/system/saver/PrefsSaver.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: vdr_prefs_saver DATA_DIR wait|nowait ROUNDS\n");
        return 2;
    }
    const std::string mode = argv[2];
    const int rounds = std::atoi(argv[3]);
    engine::Paths::SetDataDir(argv[1]);
    const int from = engine::Prefs::GetInt("round");
    for (int round = from + 1; round <= from + rounds; ++round) {
        if (mode == "wait") {
            engine::Prefs::Wait();
            std::printf("saving %d\n", round);
            std::fflush(stdout);
        }
        engine::Prefs::SetInt("round", round);
        engine::Prefs::SetString("payload", engine::saver::Payload(round));
        engine::Prefs::SetFloat("fraction", engine::saver::Fraction(round));
        engine::Prefs::SetInt("check", engine::saver::Check(round));
        engine::Prefs::Save();
    }
    return 0;
}
