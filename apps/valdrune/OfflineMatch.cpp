#include "apps/valdrune/OfflineMatch.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include "apps/valdrune/ConsoleText.h"

#include "game/actor/ActorData.h"
#include "game/actor/ActorStatsManager.h"
#include "game/core/EventsManager.h"
#include "game/core/GameConstants.h"
#include "game/data/GameDatabase.h"
#include "game/data/GameModeData.h"
#include "game/data/GameModeDataContainer.h"
#include "game/data/SceneData.h"
#include "game/match/Director.h"
#include "game/match/ScoreCounter.h"
#include "game/match/ScoreTable.h"
#include "game/match/ScoreTableManager.h"
#include "game/match/ScoreTableRow.h"
#include "game/network/NetworkLauncher.h"
#include "game/session/Boot.h"
#include "game/session/GameManager.h"
#include "game/session/SceneLoader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/system/Application.h"
#include "platform/engine/ui/Text.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkSession.h"
#include "platform/net/NetworkClient.h"

namespace VDR::runner {

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A whole decimal number, else nothing.
bool ParseId(std::string_view text, int& id) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, id);
    return !text.empty() && ec == std::errc() && ptr == end;
}

bool IsMatchScene(const SceneData& scene) {
    return (scene.multiplayer || scene.singleplayer) &&
           scene.sceneFileName != SceneLoader::GetMenuSceneName();
}

std::string TextOf(const engine::Ref<engine::Text>& text) {
    const engine::Text* t = text.TryGet();
    return t ? t->text() : "";
}

// Who the game-over call named: a player in individual modes, a team in team modes, else the
// players against the waves.
std::string WinnerOf(const Director& director, const GameModeData& mode) {
    const int team = director.gameOverTeamId;
    if (mode.teamBasedGameMode) {
        const int won = director.gameOverWinnerFlag ? team : 1 - team;
        return won == GameConstants::TEAM_RED_TEAM_ID ? "red" : "blue";
    }
    if (mode.individualBasedGameMode) {
        for (const engine::Ref<ScoreCounter>& r : ScoreCounter::allCounters)
            if (const ScoreCounter* c = r.TryGet(); c && c->teamId == team) return c->playerName;
        return "player " + std::to_string(team);
    }
    return director.gameOverWinnerFlag && team == 0 ? "players" : "enemies";
}

std::string TeamColour(int teamId) {
    return teamId == GameConstants::TEAM_RED_TEAM_ID    ? "red"
           : teamId == GameConstants::TEAM_BLUE_TEAM_ID ? "blue"
                                                        : "team " + std::to_string(teamId);
}

bool IsKing(const ActorData& a) {
    return a.actorType == ActorType::King;
}

// Chests stand under the neutral ids (as a red king's player id is): they are no fighters, so the
// feed neither names them nor tells of their breaking.
bool IsFighter(const ActorData& a) {
    return IsKing(a) || a.teamId != GameConstants::NEUTRAL_TEAM_ID;
}

std::string NameOfPlayer(int playerId) {
    if (const ScoreCounter* c = ScoreCounter::FindByPlayerId(playerId)) return c->playerName;
    for (const engine::Ref<ActorData>& r : ActorData::allActors)
        if (const ActorData* a = r.TryGet();
            a && IsFighter(*a) && a->playerId == playerId && !a->displayName.empty())
            // A king's minions kill under its player id: the feed cannot tell which of them did.
            return IsKing(*a) ? TeamColour(a->teamId) + " king's side" : a->displayName;
    if (playerId == GameConstants::ENEMY_PLAYER_ID) return "enemies";
    if (playerId == GameConstants::NEUTRAL_PLAYER_ID) return "the arena";
    return "player " + std::to_string(playerId);
}

}  // namespace

std::string ModeName(const GameModeData& mode) {
    std::string_view director = mode.directorTemplate;
    if (director.starts_with("Director")) director.remove_prefix(8);
    std::string out;
    for (char c : director) {
        if (std::isupper(static_cast<unsigned char>(c)) && !out.empty()) out += '-';
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

const GameModeData* FindMode(std::string_view text) {
    int id = 0;
    const bool byId = ParseId(text, id);
    const std::string name = Lower(text);
    for (const GameModeData* m : GameDatabase::Get().gameModes)
        if (byId ? m->id == id : ModeName(*m) == name) return m;
    return nullptr;
}

const SceneData* FindArena(std::string_view text) {
    int id = 0;
    const bool byId = ParseId(text, id);
    const std::string name = Lower(text);
    for (const SceneData* s : GameDatabase::Get().scenes) {
        if (!IsMatchScene(*s)) continue;
        const std::string file = Lower(s->sceneFileName);
        if (byId ? s->id == id : file == name || (file.starts_with("arena") && file.substr(5) == name))
            return s;
    }
    return nullptr;
}

std::string ResolveMatch(const std::string& modeFlag, const std::string& arenaFlag, const GameModeData*& mode,
                         const SceneData*& arena) {
    mode = FindMode(modeFlag.empty() ? "deathmatch" : modeFlag);
    if (!mode)
        return "--mode '" + TerminalSafe(modeFlag) +
               "' is not a game mode (an id or a name such as deathmatch)";
    arena = FindArena(arenaFlag.empty() ? "colosseum" : arenaFlag);
    if (!arena)
        return "--arena '" + TerminalSafe(arenaFlag) +
               "' is not an arena (an id or a name such as colosseum)";
    if (!arena->IsGameModeSupported(mode->id))
        return "--mode '" + ModeName(*mode) + "' is not played in --arena '" + arena->sceneFileName + "'";
    return "";
}

void UseSimulatedClock() {
    net::ClientSettings settings;
    // The unscaled frame clock: like the wall clock it runs on while the game is paused.
    settings.clock = [] { return static_cast<double>(engine::Time::realtimeSinceStartup()); };
    multiplayer::Network::Configure(std::move(settings)).client().SetOfflineMode(true);
}

bool ReachMenu(double frameTime) {
    const std::string menu = SceneLoader::GetMenuSceneName();
    for (double t = 0; t < 10 && Boot::failure().empty(); t += frameTime) {
        if (engine::SceneManager::GetActiveScene().name() == menu && !SceneLoader::isLoading()) return true;
        engine::Runtime::Step(frameTime);
    }
    return false;
}

OfflineMatch::OfflineMatch(const MatchSetup& setup) : setup_(setup) {}

OfflineMatch::~OfflineMatch() {
    if (sceneToken_ >= 0) engine::SceneManager::UnsubscribeSceneLoaded(sceneToken_);
    if (listening_) EventsManager::RemoveActorKilledListener({this, &OfflineMatch::OnActorKilled});
}

bool OfflineMatch::Start() {
    if (!setup_.mode || !setup_.arena) {
        error_ = "no mode or arena";
        return false;
    }
    Listen();
    GameModeDataContainer::SetActiveGameMode(setup_.mode);
    SceneLoader::LoadScene(setup_.arena->sceneFileName, setup_.mode);
    // The loader covers the screen and loads on a later frame; a refusal shows at once.
    if (!SceneLoader::isLoading() && !SceneLoader::lastLoadError().empty()) {
        error_ = SceneLoader::lastLoadError();
        return false;
    }
    for (int i = 0; i < 600 && SceneLoader::isLoading(); ++i) Step();
    if (engine::SceneManager::GetActiveScene().name() != setup_.arena->sceneFileName) {
        error_ = "the arena '" + setup_.arena->sceneFileName + "' did not load" +
                 (SceneLoader::lastLoadError().empty() ? "" : ": " + SceneLoader::lastLoadError());
        return false;
    }
    return Boot::failure().empty();
}

void OfflineMatch::Listen(bool aiDriven) {
    if (listening_) return;
    // Headless, the local player's character fights as the bots do; in a window a person plays it.
    GameConstants::TEST_MODE = aiDriven;
    sceneToken_ = engine::SceneManager::SubscribeSceneLoaded(
        [this](engine::Scene scene, engine::LoadSceneMode) { OnSceneLoaded(scene.name()); });
    EventsManager::AddActorKilledListener({this, &OfflineMatch::OnActorKilled});
    listening_ = true;
}

void OfflineMatch::OnSceneLoaded(const std::string& sceneName) {
    if (sceneName != setup_.arena->sceneFileName) return;
    loadedAt_ = engine::Time::timeAsDouble();
    // Only the first load builds the test room; a restart reloads the arena in that same room.
    if (multiplayer::Network::Client().InRoom()) return;
    GameManager* manager = GameManager::GetInstance();
    if (!manager) return;
    const int players = setup_.bots + 1;
    manager->gameModeDataTest = setup_.mode->id;
    manager->playersCountTest = players;
    manager->spawnBotsTest = true;
    // As the offline create screen makes a room: capped at the selected character's level bracket,
    // so the bots are drawn near its level rather than from every level.
    manager->levelsGradeTest = NetworkLauncher::SelectedLevelCap();
    manager->maxScoreTest =
        setup_.maxScore >= 0 ? static_cast<std::int16_t>(setup_.maxScore) : setup_.mode->GetMaxScore(players);
}

void OfflineMatch::OnActorKilled(ActorData& victim, int killerPlayerId) {
    if (!IsFighter(victim)) return;
    KillLine line;
    line.matchTime = MatchTime();
    line.killerPlayerId = killerPlayerId;
    line.victimPlayerId = victim.playerId;
    line.victimTeamId = victim.teamId;
    line.victimActorType = static_cast<int>(victim.actorType);
    const Director* director = Director::Instance();
    // The victim's game's word, which every game of a room takes alike.
    const ActorStatsManager* stats = victim.statsManager.TryGet();
    line.afterGameOver = stats ? stats->DiedAfterGameOver() : director && director->gameOverHandled;
    const ActorData* by = stats ? ActorData::FindByActorId(stats->GetLastAttackerActorId()) : nullptr;
    if (by && by->playerId == killerPlayerId) line.killerActorType = static_cast<int>(by->actorType);
    // Which actor struck may be known to the victim's game only: in a room every game names the
    // kill by the killer's player id alone, so that their feeds agree.
    const auto& client = multiplayer::Network::Client();
    const bool online = client.InRoom() && !client.OfflineMode();
    const bool chest = line.killerActorType == Director::kChestActorType && !online;
    line.killer = chest ? std::string("a chest") : NameOfPlayer(killerPlayerId);
    line.victim = victim.displayName.empty() ? NameOfPlayer(victim.playerId) : victim.displayName;
    if (const ScoreCounter* c = ScoreCounter::FindByPlayerId(victim.playerId)) line.victim = c->playerName;
    // Kings and their unnamed minions share a player id: each is named for what it is.
    if (IsKing(victim))
        line.victim = TeamColour(victim.teamId) + " king";
    else if (victim.displayName.empty() && victim.actorArchetype != ActorArchetype::Player)
        line.victim = TeamColour(victim.teamId) + " minion";
    feed_.push_back(std::move(line));
    if (onKill) onKill(feed_.back());
}

void OfflineMatch::Step() {
    engine::Runtime::Step(setup_.frameTime);
}

double OfflineMatch::MatchTime() const {
    return engine::Time::timeAsDouble() - loadedAt_;
}

bool OfflineMatch::IsGameOver() const {
    // Over once the game-over call has run here: it names the winner and starts the restart.
    const Director* director = Director::Instance();
    return engine::SceneManager::GetActiveScene().name() == setup_.arena->sceneFileName && director &&
           director->gameOverHandled;
}

bool OfflineMatch::RunUntilGameOver(double capSeconds, const std::function<bool()>& stop) {
    const double end = engine::Time::timeAsDouble() + capSeconds;
    while (!IsGameOver() && Boot::failure().empty() && !engine::Application::quitRequested() &&
           engine::Time::timeAsDouble() + setup_.frameTime / 2 < end && !(stop && stop()))
        Step();
    return IsGameOver();
}

MatchEnd OfflineMatch::ReadEnd() {
    MatchEnd end;
    end.teamMode = setup_.mode->teamBasedGameMode;
    // The board is the score table screen's: opening it fills its rows from the counters.
    ScoreTableManager* board = engine::FindObjectOfType<ScoreTableManager>(true);
    if (board) {
        board->gameObject()->SetActive(true);
        board->VisualizeScores();
        const auto read = [&](const engine::Ref<ScoreTable>& ref, int team) {
            const ScoreTable* panel = ref.TryGet();
            if (!panel) return std::string();
            for (int i = 0; i < panel->shownCount && i < static_cast<int>(panel->rows.size()); ++i) {
                const ScoreTableRow* row = panel->rows[i].TryGet();
                if (!row) continue;
                end.rows.push_back({team, TextOf(row->positionText), TextOf(row->nameText),
                                    TextOf(row->rankText), TextOf(row->scoreText), TextOf(row->killsText),
                                    TextOf(row->deathsText)});
            }
            return TextOf(panel->teamScoreText);
        };
        if (end.teamMode) {
            end.redScore = read(board->scoreVisualizerPanelRed, GameConstants::TEAM_RED_TEAM_ID);
            end.blueScore = read(board->scoreVisualizerPanelBlue, GameConstants::TEAM_BLUE_TEAM_ID);
        } else {
            read(board->scoreVisualizerPanelDefault, -1);
        }
    }
    const Director* director = Director::Instance();
    end.gameOver = IsGameOver() && director;
    if (end.gameOver) {
        end.winnerTeamId = director->gameOverTeamId;
        end.winnerFlag = director->gameOverWinnerFlag;
        end.winner = WinnerOf(*director, *setup_.mode);
    } else {
        end.winner = "time limit";
    }
    return end;
}

std::string OfflineMatch::FormatKill(const KillLine& line) {
    char time[32];
    std::snprintf(time, sizeof time, "%7.2f", line.matchTime);
    return std::string("kill ") + time + " s  " + TerminalSafe(line.killer) + " killed " +
           TerminalSafe(line.victim) + (line.afterGameOver ? "  (after game over)\n" : "\n");
}

std::string OfflineMatch::FormatEnd(const MatchEnd& end) {
    std::string out = "final table\n";
    const auto rows = [&](int team) {
        // Names are the players' own and the bots' (CJK among them): padded by display width.
        for (const TableRow& r : end.rows) {
            if (r.team != team) continue;
            out += "  " + PadToWidth(TerminalSafe(r.place), 4) + " " + PadToWidth(TerminalSafe(r.name), 26) +
                   " " + PadToWidth(TerminalSafe(r.level), 8) + " score " +
                   PadToWidth(TerminalSafe(r.score), 5) + " kills " + PadToWidth(TerminalSafe(r.kills), 4) +
                   " deaths " + TerminalSafe(r.deaths) + "\n";
        }
    };
    if (end.teamMode) {
        out += "team red  score " + end.redScore + "\n";
        rows(GameConstants::TEAM_RED_TEAM_ID);
        out += "team blue  score " + end.blueScore + "\n";
        rows(GameConstants::TEAM_BLUE_TEAM_ID);
    } else {
        rows(-1);
    }
    out += "winner: " + TerminalSafe(end.winner) + "\n";
    return out;
}

}  // namespace VDR::runner
