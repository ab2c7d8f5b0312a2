#pragma once
// An offline bot match, as the runner plays it headless: from the menu into an arena through the
// scene loader, the arena's test room filled from the command line, the local player's character
// under AI control, fixed frames without sleeping, a kill feed and the score board read back.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace VDR {

class ActorData;
class GameModeData;
class SceneData;

namespace runner {

// A mode by id or by name ("deathmatch", "team-deathmatch", "domination", "royal-hunt", "waves";
// any letter case, '_' for '-'); none when nothing matches.
const GameModeData* FindMode(std::string_view text);
// A match scene by id or name ("colosseum", "ArenaColosseum"); none for the menu or no match.
const SceneData* FindArena(std::string_view text);
// The name FindMode takes, from the mode's director ("DirectorRoyalHunt" gives "royal-hunt").
std::string ModeName(const GameModeData& mode);
// The --mode and --arena flags (empty: deathmatch in the colosseum) as a mode the arena plays;
// otherwise the line naming the flag that is wrong.
std::string ResolveMatch(const std::string& modeFlag, const std::string& arenaFlag, const GameModeData*& mode,
                         const SceneData*& arena);

// Before the start scene loads: the process's (offline) multiplayer client reads the engine's
// frame clock instead of the wall clock, so that a match stepped faster than real time times its
// respawns and calls in simulated seconds, and one seed gives one match.
void UseSimulatedClock();

// Steps frames after Boot::LoadStartScene until the starter has loaded the menu; false when it
// does not get there (the start-up failed, or 10 s of frames went by).
bool ReachMenu(double frameTime);

struct MatchSetup {
    const GameModeData* mode = nullptr;
    const SceneData* arena = nullptr;
    int bots = 7;
    int maxScore = -1;  // -1: the mode's own for bots + 1 players
    double frameTime = 1.0 / 60.0;
};

struct KillLine {
    double matchTime = 0;  // simulated seconds since the arena loaded
    std::string killer, victim;
    int killerPlayerId = 0, victimPlayerId = 0, victimTeamId = 0;
    int victimActorType = 0;  // ActorData::ActorType
    // The type of the actor whose hit killed, when it carries the killer's player id; -1 when
    // unknown. Chests and the red king's side kill under the one neutral player id.
    int killerActorType = -1;
    bool afterGameOver = false;  // the whistle had gone here: no board counts it
};

// One row of the score board as it shows it.
struct TableRow {
    int team = -1;  // -1 on the one board of individual modes
    std::string place, name, level, score, kills, deaths;
};

struct MatchEnd {
    bool gameOver = false;
    bool teamMode = false;
    int winnerTeamId = 0;     // the team the game-over call named
    bool winnerFlag = false;  // that team won (true) or lost (false)
    std::vector<TableRow> rows;
    std::string redScore, blueScore;  // the team panels' score texts, team modes only
    std::string winner;               // a name, "red", "blue", "players", "enemies" or "time limit"
};

class OfflineMatch {
public:
    explicit OfflineMatch(const MatchSetup& setup);
    ~OfflineMatch();
    OfflineMatch(const OfflineMatch&) = delete;
    OfflineMatch& operator=(const OfflineMatch&) = delete;

    // From the menu: loads the arena; its game manager's test room takes the setup. False (with
    // the reason in error()) when the arena did not load.
    bool Start();
    // Follows the arena's loads and the kills without loading anything (online, the joined
    // room loads the arena); `aiDriven`: the local character fights as the bots do.
    void Listen(bool aiDriven = true);
    // Called with each kill as it happens.
    std::function<void(const KillLine&)> onKill;
    void Step();
    // Steps until game over, the cap of simulated seconds or `stop`; true at game over.
    bool RunUntilGameOver(double capSeconds, const std::function<bool()>& stop = {});

    double MatchTime() const;
    bool IsGameOver() const;
    const std::vector<KillLine>& feed() const { return feed_; }
    const std::string& error() const { return error_; }

    // The score board opened and read, and who won.
    MatchEnd ReadEnd();
    static std::string FormatKill(const KillLine& line);
    static std::string FormatEnd(const MatchEnd& end);

private:
    void OnSceneLoaded(const std::string& sceneName);
    void OnActorKilled(ActorData& victim, int killerPlayerId);

    MatchSetup setup_;
    std::vector<KillLine> feed_;
    std::string error_;
    double loadedAt_ = 0;
    int sceneToken_ = -1;
    bool listening_ = false;
};

}  // namespace runner
}  // namespace VDR
