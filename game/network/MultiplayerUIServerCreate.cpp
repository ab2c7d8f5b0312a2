/*
 * Fills the create-server controls from stored choices, keeps those choices up to date as the
 * player changes them, and hands the result to NetworkLauncher. Initialize runs one time and
 * builds the lists in order: the map decides which modes are listed, and map and mode together
 * decide the player limit. The change handlers follow the same chain, then write the new choice to
 * the preferences. CreateServer sends the held choices, while CreateRandomRoom draws its own mode
 * and map and leaves the selected ones alone. The level cap list has its own entry point, because
 * it depends on the equipment sets.
 */
#include "game/network/MultiplayerUIServerCreate.h"

#include <algorithm>
#include <limits>

#include "game/core/GameUtils.h"
#include "game/core/StoredValues.h"
#include "game/data/DifficultyDataContainer.h"
#include "game/data/GameDatabase.h"
#include "game/data/GameModeDataContainer.h"
#include "game/localization/LocalizationRecords.h"
#include "game/network/NetworkLauncher.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/progress/LightBakingManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Prefs.h"
#include "platform/engine/system/ProtectedStore.h"

namespace VDR {

namespace {
const std::vector<const SceneData*>& AllScenes() {
    return GameDatabase::Get().scenes;
}

// A null entry or one without a translated name gives an empty text, so the option lists keep one
// text per entry and their positions still match.
std::string NameOf(const GameData* data) {
    return data ? data->TranslatedName().value_or("") : "";
}

using CreateCall = void (NetworkLauncher::*)(std::uint8_t, const std::string&, std::int16_t, std::uint8_t,
                                             std::uint8_t, std::uint8_t, std::int16_t, std::uint8_t, bool,
                                             bool);

// Clamps before narrowing, so a value out of range lands on the nearest end instead of wrapping:
// 300 becomes 255, not 44, and -1 becomes 0.
std::uint8_t Byte(std::int32_t v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}
}  // namespace

std::int16_t MultiplayerUIServerCreate::MaxScoreFor(const GameModeData& mode, std::int32_t players) {
    // The clamp runs on 32 bits before the cast, so 40000 becomes 32767 rather than a negative
    // score, and 0 becomes 1.
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(mode.GetMaxScore(players), 1, kMaxScoreLimit));
}

void MultiplayerUIServerCreate::Store(const std::string& key, int value) {
    // Saved at once, so a choice does not depend on a later save to outlive the session.
    engine::Prefs::SetInt(key, value);
    engine::Prefs::Save();
}

void MultiplayerUIServerCreate::Select(engine::Dropdown& dropdown, int index) {
    dropdown.SetValue(index);
    // The caption is refreshed even if the index is the same as before, because the option texts
    // behind it may just have been replaced.
    dropdown.RefreshShownValue();
}

void MultiplayerUIServerCreate::OnEnable() {
    if (offlineMode) InitializeLevelCapDropdown();
}

void MultiplayerUIServerCreate::Start() {
    Initialize();
}

void MultiplayerUIServerCreate::Initialize() {
    // Start and CreateRandomRoom both call this, and quick play may come first. A second pass
    // would add the key suffix twice and register the button and toggle handlers again.
    if (initialized) return;
    // The suffix goes on before the reads below, so they use the offline entries: "ServerMap"
    // becomes "ServerMapOffline".
    if (offlineMode)
        for (std::string* key :
             {&passwordKey, &mapKey, &modeKey, &difficultyKey, &maxPlayersKey, &levelCapKey, &botsKey})
            *key += "Offline";
    const LocalizationData* label =
        playersLabel.empty() ? nullptr : LocalizationRecords::Get().Find(playersLabel);
    // A label text of "Players" with a count of 8 is shown as "Players: 8". With no label found,
    // the prefix is just ": ".
    playersLabelPrefix = (label ? label->TranslatedName().value_or("") : "") + ": ";
    // The handlers hold this Ref instead of a bare pointer and resolve it on each call, so a late
    // event does nothing once the component can't be found.
    const engine::Ref<MultiplayerUIServerCreate> self(this);
    if (engine::Button* b = buttonNewRoomId.TryGet())
        b->onClick.AddListener([self] {
            if (auto* s = self.TryGet()) s->GenerateRoomId();
        });
    if (engine::InputField* input = passwordInput.TryGet()) {
        // Kept in the protected store, never in the preferences.
        if (std::optional<std::string> stored = engine::ProtectedStore::Get(passwordKey)) {
            serverPassword = *stored;
            // Set without notifying, because the text has just come from the store and needs no
            // writing back.
            input->SetTextWithoutNotify(serverPassword);
        }
        // Clears handlers already on the field, so OnPasswordChanged is the one that runs when
        // editing ends.
        input->onEndEdit = {};
        input->onEndEdit.AddListener([self](std::string text) {
            if (auto* s = self.TryGet()) s->OnPasswordChanged(text);
        });
    }
    // Offline starts with bots on whatever was stored, and the preference isn't even read. Online
    // falls back to on when nothing is stored.
    bots = offlineMode || StoredValues::Flag(botsKey, true);
    if (engine::Toggle* t = botsToggle.TryGet()) {
        t->onValueChanged.AddListener([self](bool on) {
            if (auto* s = self.TryGet()) s->OnBotsChanged(on);
        });
        t->SetIsOn(bots);
    }
    knockouts = StoredValues::Flag(knockoutsKey, true);
    if (engine::Toggle* t = knockoutsToggle.TryGet()) {
        t->onValueChanged.AddListener([self](bool on) {
            if (auto* s = self.TryGet()) s->OnKnockoutsChanged(on);
        });
        t->SetIsOn(knockouts);
    }
    // The order matters: the mode list is filtered by selectedScene, which the map step sets, and
    // the player limit further down needs the gameModeId that the mode step settles.
    InitializeMapDropdown();
    InitializeModeDropdown();
    InitializeDifficultyDropdown();
    if (playersSlider) {
        // 1 to 255 is just the range a byte-sized count can have. UpdatePlayersSlider then narrows
        // it to what the mode and map allow.
        playersCount = StoredValues::Int(maxPlayersKey, 8, 1, 255);
        UpdatePlayersSlider();
    }
    if (engine::Button* b = buttonCreate.TryGet())
        b->onClick.AddListener([self] {
            if (auto* s = self.TryGet()) s->CreateServer();
        });
    initialized = true;
}

void MultiplayerUIServerCreate::GenerateRoomId() {
    engine::Text* text = roomIdText.TryGet();
    // Without a text to show it in, no new number is drawn and roomId keeps its value.
    if (!text) return;
    // Both bounds fit std::int16_t, the type the launcher takes, so the cast loses nothing.
    roomId = static_cast<std::int16_t>(engine::Random::Range(0, 32767));
    text->SetText(std::to_string(roomId));
}

void MultiplayerUIServerCreate::InitializeMapDropdown() {
    engine::Dropdown* dropdown = mapDropdown.TryGet();
    if (!dropdown) return;
    mapScenes.clear();
    for (const SceneData* scene : AllScenes())
        if (scene && scene->multiplayer) mapScenes.push_back(scene);
    // The stored map is a position in mapScenes, not a scene id; CreateServer turns it into
    // scene->id. The inner max keeps the upper bound at 0 when no map is listed, where size - 1
    // would be -1.
    serverMapSelectedId =
        StoredValues::Int(mapKey, 0, 0, std::max(0, static_cast<int>(mapScenes.size()) - 1));
    optionTexts.clear();
    for (const SceneData* scene : mapScenes) optionTexts.push_back(NameOf(scene));
    dropdown->ClearOptions();
    dropdown->AddOptions(optionTexts);
    if (serverMapSelectedId < 0 || serverMapSelectedId >= static_cast<int>(dropdown->options().size()))
        serverMapSelectedId = 0;
    // Null when no map is listed. The mode list then stays empty, and PlayerLimit falls back to
    // the unknown-map limit.
    selectedScene = mapScenes.empty() ? nullptr : mapScenes[static_cast<std::size_t>(serverMapSelectedId)];
    // The listener id doubles as a flag, so filling the list again doesn't add a second handler.
    if (!mapListener_) {
        const engine::Ref<MultiplayerUIServerCreate> self(this);
        mapListener_ = dropdown->onValueChanged.AddListener([self](int i) {
            if (auto* s = self.TryGet()) s->OnMapChanged(i);
        });
    }
    Select(*dropdown, serverMapSelectedId);
}

void MultiplayerUIServerCreate::InitializeModeDropdown() {
    engine::Dropdown* dropdown = modeDropdown.TryGet();
    if (!dropdown) return;
    // Unlike the map, the mode is held by its id, because its position in the list changes with
    // the selected map.
    gameModeId = StoredValues::Int(modeKey, 0, 0, std::numeric_limits<std::int16_t>::max());
    optionTexts.clear();
    dropdown->ClearOptions();
    listedModes.clear();
    if (const GameModeDataContainer* modes = GameModeDataContainer::Instance())
        for (const GameModeData* mode : modes->gameModes)
            if (mode && mode->multiplayer && selectedScene && selectedScene->IsGameModeSupported(mode->id)) {
                // Text and mode are pushed together, so a dropdown position can be used directly
                // as an index into listedModes.
                optionTexts.push_back(NameOf(mode));
                listedModes.push_back(mode);
            }
    dropdown->AddOptions(optionTexts);
    // Registered once: the list is rebuilt on every change of map.
    if (!modeListener_) {
        const engine::Ref<MultiplayerUIServerCreate> self(this);
        modeListener_ = dropdown->onValueChanged.AddListener([self](int i) {
            if (auto* s = self.TryGet()) s->OnModeChanged(i);
        });
    }
    // Keeps the chosen mode if the new map supports it, at whatever position it now has.
    auto it = std::find_if(listedModes.begin(), listedModes.end(),
                           [this](const GameModeData* m) { return m->id == gameModeId; });
    if (it != listedModes.end()) {
        Select(*dropdown, static_cast<int>(it - listedModes.begin()));
    } else {
        // Otherwise the first listed mode takes over: with mode 5 held and modes 1 and 3 listed,
        // gameModeId becomes 1. With an empty list the held id stays.
        if (!listedModes.empty()) gameModeId = listedModes.front()->id;
        Select(*dropdown, 0);
    }
}

void MultiplayerUIServerCreate::InitializeDifficultyDropdown() {
    engine::Dropdown* dropdown = difficultyDropdown.TryGet();
    if (!dropdown) return;
    const DifficultyDataContainer* table = DifficultyDataContainer::Instance();
    const int n = table ? static_cast<int>(table->difficulties.size()) : 0;
    // The default is 1, but the outer clamp brings it to 0 when the table has a single entry or
    // none, so the index stays within a filled table.
    difficultyId =
        std::clamp(StoredValues::Int(difficultyKey, 1, 0, std::max(0, n - 1)), 0, std::max(0, n - 1));
    optionTexts.clear();
    difficultyIds.clear();
    for (int i = 0; i < n; ++i) {
        optionTexts.push_back(NameOf(table->difficulties[static_cast<std::size_t>(i)]));
        difficultyIds.push_back(i);
    }
    dropdown->ClearOptions();
    dropdown->AddOptions(optionTexts);
    if (!difficultyListener_) {
        const engine::Ref<MultiplayerUIServerCreate> self(this);
        difficultyListener_ = dropdown->onValueChanged.AddListener([self](int i) {
            if (auto* s = self.TryGet()) s->OnDifficultyChanged(i);
        });
    }
    Select(*dropdown, difficultyId);
}

void MultiplayerUIServerCreate::InitializeLevelCapDropdown() {
    engine::Dropdown* dropdown = levelCapDropdown.TryGet();
    if (!dropdown) return;
    optionTexts.clear();
    levelCapIds.clear();
    levelCapSeen.clear();
    dropdown->ClearOptions();
    currentLevelCapId = StoredValues::Int(levelCapKey, 0, 0, 255);
    for (std::int32_t i = 0; i < EquipmentSetsContainer::kSlots; ++i) {
        // Goes through the equipment slots and collects the level caps of those whose unl is at
        // least 2. A cap shared by several slots is listed once.
        const EquipmentSet set = EquipmentSetsContainer::GetSet(i);
        if (set.unl < 2) continue;
        const std::int32_t cap = NetworkLauncher::LevelCapOf(set);
        // insert reports whether the cap was new, so slots with caps 30, 10 and 30 give 30 and 10,
        // which the sort turns into 10 and 30.
        if (levelCapSeen.insert(cap).second) levelCapIds.push_back(cap);
    }
    std::sort(levelCapIds.begin(), levelCapIds.end());
    // Labels are made after the sort, so option i belongs to levelCapIds[i]. OnLevelCapChanged
    // relies on that.
    for (std::int32_t cap : levelCapIds) optionTexts.emplace_back(GameUtils::LevelBracketLabel(Byte(cap)));
    // Without a created character the held id stays the stored one.
    if (!levelCapIds.empty() && !levelCapSeen.count(currentLevelCapId))
        currentLevelCapId = levelCapIds.front();
    dropdown->AddOptions(optionTexts);
    if (!levelCapListener_) {
        const engine::Ref<MultiplayerUIServerCreate> self(this);
        levelCapListener_ = dropdown->onValueChanged.AddListener([self](int i) {
            if (auto* s = self.TryGet()) s->OnLevelCapChanged(i);
        });
    }
    const auto it = std::find(levelCapIds.begin(), levelCapIds.end(), currentLevelCapId);
    // With no caps listed, find returns end, and position 0 is used instead of a meaningless
    // offset.
    Select(*dropdown, it == levelCapIds.end() ? 0 : static_cast<int>(it - levelCapIds.begin()));
}

// The tighter of the mode's and the map's limits: a mode for 12 on a map for 8 gives 8. Offline
// matches use the map's single-player limit.
int MultiplayerUIServerCreate::PlayerLimit(const GameModeData& mode, const SceneData* scene) const {
    const int map = scene ? (offlineMode ? scene->maxPlayersSingleplayer : scene->maxPlayersMultiplayer)
                          : NetworkLauncher::kUnknownMapPlayerLimit;
    return std::min(mode.maxPlayers, map);
}

void MultiplayerUIServerCreate::ShowPlayers() {
    if (engine::Text* t = playersText.TryGet()) t->SetText(playersLabelPrefix + std::to_string(playersCount));
}

void MultiplayerUIServerCreate::UpdatePlayersSlider() {
    gameModeSelectedData = GameModeDataContainer::GetGameModeData(gameModeId);
    if (!gameModeSelectedData) return;
    // Held for CreateServer, which reads it to decide whether the chosen difficulty counts.
    difficultyIndependent = gameModeSelectedData->difficultyIndependent;
    const int limit = PlayerLimit(*gameModeSelectedData, selectedScene);
    if (playersCount < 2)
        playersCount = 2;
    else if (playersCount > limit)
        playersCount = limit;
    // In a team mode the slider counts players per team, while playersCount stays the total for
    // both.
    const bool team = gameModeSelectedData->teamBasedGameMode;
    engine::Slider* slider = playersSlider.TryGet();
    if (slider) {
        // Bounds set with the handler off, so a forced value change stores nothing.
        if (sliderListener_) slider->onValueChanged.RemoveListener(sliderListener_);
        slider->SetMinValue(team ? 1.0f : 2.0f);
        // With a limit of 8, a team mode gets a slider from 1 to 4 and other modes one from 2 to
        // 8.
        slider->SetMaxValue(static_cast<float>(team ? limit / 2 : limit));
        const engine::Ref<MultiplayerUIServerCreate> self(this);
        sliderListener_ = slider->onValueChanged.AddListener([self](float v) {
            if (auto* s = self.TryGet()) s->OnPlayersSliderChanged(v);
        });
        // A total of 6 puts the slider at 3 in a team mode. OnPlayersSliderChanged does the
        // reverse.
        slider->SetValue(static_cast<float>(team ? playersCount / 2 : playersCount));
    }
    ShowPlayers();
}

void MultiplayerUIServerCreate::OnPlayersSliderChanged(float value) {
    gameModeSelectedData = GameModeDataContainer::GetGameModeData(gameModeId);
    const bool team = gameModeSelectedData && gameModeSelectedData->teamBasedGameMode;
    // Turns the slider position back into a total: position 3 means 6 players in a team mode and 3
    // otherwise. The total is what gets stored, so it can be read without knowing the mode.
    playersCount = static_cast<std::int32_t>(value) * (team ? 2 : 1);
    ShowPlayers();
    Store(maxPlayersKey, playersCount);
}

void MultiplayerUIServerCreate::OnModeChanged(int) {
    const engine::Dropdown* dropdown = modeDropdown.TryGet();
    // The position is read from the dropdown itself, and the handler's argument is unused. A
    // position outside listedModes leaves gameModeId as it was.
    const int at = dropdown ? dropdown->value() : 0;
    if (at >= 0 && at < static_cast<int>(listedModes.size()))
        gameModeId = listedModes[static_cast<std::size_t>(at)]->id;
    // A new mode can change both the limit and the team halving, so the slider is rebuilt and
    // playersCount may drop.
    UpdatePlayersSlider();
    Store(modeKey, gameModeId);
}

void MultiplayerUIServerCreate::OnMapChanged(int index) {
    // An index outside the list changes nothing and stores nothing.
    if (index < 0 || index >= static_cast<int>(mapScenes.size())) return;
    serverMapSelectedId = index;
    // selectedScene has to change before the two calls below: the mode list is filtered by it, and
    // the slider then needs both the new map and the mode that list settled on.
    selectedScene = mapScenes[static_cast<std::size_t>(index)];
    InitializeModeDropdown();
    UpdatePlayersSlider();
    Store(mapKey, serverMapSelectedId);
}

void MultiplayerUIServerCreate::OnDifficultyChanged(int) {
    const engine::Dropdown* dropdown = difficultyDropdown.TryGet();
    const int at = dropdown ? dropdown->value() : 0;
    // Goes through difficultyIds, so the position shown and the id stored need not be the same
    // number.
    if (at >= 0 && at < static_cast<int>(difficultyIds.size()))
        difficultyId = difficultyIds[static_cast<std::size_t>(at)];
    Store(difficultyKey, difficultyId);
}

void MultiplayerUIServerCreate::OnLevelCapChanged(int index) {
    // An index outside the list falls back to cap 0 instead of keeping the previous one.
    currentLevelCapId = index >= 0 && index < static_cast<int>(levelCapIds.size())
                            ? levelCapIds[static_cast<std::size_t>(index)]
                            : 0;
    Store(levelCapKey, currentLevelCapId);
}

void MultiplayerUIServerCreate::OnPasswordChanged(const std::string& text) {
    serverPassword = text;
    // An empty password removes the entry, so Initialize finds nothing to restore next time.
    if (text.empty())
        engine::ProtectedStore::Delete(passwordKey);
    else
        engine::ProtectedStore::Set(passwordKey, text);
}

void MultiplayerUIServerCreate::OnBotsChanged(bool on) {
    bots = on;
    // The preferences take an integer here; Initialize reads it back as a flag.
    Store(botsKey, on ? 1 : 0);
}

void MultiplayerUIServerCreate::OnKnockoutsChanged(bool on) {
    knockouts = on;
    Store(knockoutsKey, on ? 1 : 0);
}

void MultiplayerUIServerCreate::CreateServer() {
    NetworkLauncher* launcher = NetworkLauncher::Instance();
    // The index is checked again before use, as an empty map list still leaves serverMapSelectedId
    // at 0.
    if (mapScenes.empty() || serverMapSelectedId < 0 ||
        serverMapSelectedId >= static_cast<int>(mapScenes.size())) {
        engine::Debug::LogAlways(engine::LogType::Error, "create server: no multiplayer map is listed");
        return;
    }
    const SceneData* scene = mapScenes[static_cast<std::size_t>(serverMapSelectedId)];
    gameModeSelectedData = GameModeDataContainer::GetGameModeData(gameModeId);
    if (!launcher || !gameModeSelectedData) return;
    const GameModeData& mode = *gameModeSelectedData;
    maxScore = MaxScoreFor(mode, playersCount);
    playersCount = std::min(playersCount, PlayerLimit(mode, selectedScene));
    // A mode that ignores difficulty is created with entry 0, whatever the dropdown shows.
    if (difficultyIndependent) difficultyId = 0;
    // The player's wish and the mode's support must both be true, so the toggle can't force
    // knockouts on a mode without them.
    const bool knockoutsValue = knockouts && mode.knockouts;
    // The cast to CreateCall picks the overload that takes single values; CreateRoomOnline also
    // has one taking a RoomSettings.
    const CreateCall create = offlineMode ? CreateCall(&NetworkLauncher::CreateRoomOffline)
                                          : CreateCall(&NetworkLauncher::CreateRoomOnline);
    (launcher->*create)(Byte(playersCount), serverPassword, roomId, Byte(scene->id), Byte(mode.id),
                        Byte(difficultyId), maxScore, Byte(currentLevelCapId), bots, knockoutsValue);
}

void MultiplayerUIServerCreate::CreateRandomRoom(std::uint8_t levelCapId) {
    // Quick play can get here before Start has run, and listedModes below is filled by this call.
    Initialize();
    NetworkLauncher* launcher = NetworkLauncher::Instance();
    // Starts at 10000, so a random room's number has five digits.
    const std::int16_t number = static_cast<std::int16_t>(engine::Random::Range(10000, 32767));
    // Without a mode list on the screen, every multiplayer mode some multiplayer map supports.
    std::vector<const GameModeData*> modes = listedModes;
    if (modes.empty())
        if (const GameModeDataContainer* table = GameModeDataContainer::Instance())
            for (const GameModeData* mode : table->gameModes)
                if (mode && mode->multiplayer &&
                    std::any_of(AllScenes().begin(), AllScenes().end(), [mode](const SceneData* s) {
                        return s && s->multiplayer && s->IsGameModeSupported(mode->id);
                    }))
                    modes.push_back(mode);
    // The mode is drawn first and then a map from those that support it, so the pair always fits.
    // Range must leave out its upper bound, or the index could equal the size.
    const GameModeData* mode =
        modes.empty()
            ? nullptr
            : modes[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(modes.size())))];
    randomScenes.clear();
    if (mode)
        for (const SceneData* scene : AllScenes())
            if (scene && scene->multiplayer && scene->IsGameModeSupported(mode->id))
                randomScenes.push_back(scene);
    if (!mode || randomScenes.empty()) {
        engine::Debug::LogAlways(engine::LogType::Error,
                                 "quick play: no multiplayer map and mode to make a random room with");
        // No room call follows on this path, so the indicator is switched off here.
        if (launcher) launcher->SetIndicator(false);
        return;
    }
    const bool knockoutsValue = gameModeSelectedData ? gameModeSelectedData->knockouts : mode->knockouts;
    const SceneData* scene = randomScenes[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(randomScenes.size())))];
    const std::uint8_t players = Byte(PlayerLimit(*mode, scene));
    // Uses the player count already cut to a byte, so the score matches the count sent with it.
    const std::int16_t score = MaxScoreFor(*mode, players);
    if (!launcher) return;
    const CreateCall create = offlineMode ? CreateCall(&NetworkLauncher::CreateRoomOffline)
                                          : CreateCall(&NetworkLauncher::CreateRoomOnline);
    (launcher->*create)(players, "", number, Byte(scene->id), Byte(mode->id), 0, score, levelCapId, true,
                        knockoutsValue);
}

VDR_COMPONENT(MultiplayerUIServerCreate, offlineMode, buttonNewRoomId, buttonCreate, roomIdText,
              passwordInput, playersSlider, playersText, botsToggle, knockoutsToggle, mapDropdown,
              modeDropdown, difficultyDropdown, levelCapDropdown, playersLabel);
// Just the create button is listed here. The other references are tested with TryGet before use,
// so a screen can leave controls out.
VDR_REQUIRED_REFS(MultiplayerUIServerCreate, buttonCreate);

}  // namespace VDR
