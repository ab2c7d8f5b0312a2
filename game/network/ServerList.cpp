/*
 * Turns the room reports into rows on screen. UpdateRoomCache only edits the cache; a refresh or a
 * sort click calls StartRebuild, which copies the usable rooms into snapshots, and Update then
 * drives StepRebuild through sorting, merging and filling, one step a frame. The steps share
 * step_, rowIndex_ and hostDataCount and read the snapshots, not the cache, so reports that arrive
 * in between cannot disturb them. FinishRebuild ends the run and starts the cooldown. A click on a
 * row goes through its owner to SelectRow, which passes the room to the launcher.
 */
#include "game/network/ServerList.h"

#include <algorithm>
#include <cctype>

#include "game/audio/SoundsContainer.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/core/ObjectPool.h"
#include "game/core/Session.h"
#include "game/core/StoredValues.h"
#include "game/data/DifficultyDataContainer.h"
#include "game/data/GameModeDataContainer.h"
#include "game/data/SceneData.h"
#include "game/match/RelationsManager.h"
#include "game/network/NetworkLauncher.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/progress/LightBakingManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Prefs.h"
#include "platform/engine/system/Utf8.h"
#include "platform/engine/ui/UiTheme.h"

namespace VDR {

namespace {
// The first `n` code points of a UTF-8 name (all of it when shorter), as a byte count.
std::size_t PrefixBytes(std::string_view text, std::size_t n) {
    // Bytes of the form 10xxxxxx continue a character, so they are taken along with the byte that
    // began it and a cut never splits one. For "é1é" and n = 2 the result is 3: two bytes for "é",
    // one for "1".
    std::size_t i = 0;
    for (std::size_t points = 0; i < text.size() && points < n; ++points) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

// Whether `needle` occurs in `haystack`, ASCII case ignored.
bool ContainsIgnoringCase(std::string_view haystack, std::string_view needle) {
    if (needle.size() > haystack.size()) return false;
    for (std::size_t at = 0; at + needle.size() <= haystack.size(); ++at) {
        std::size_t i = 0;
        // The casts keep bytes of 0x80 and above from reaching tolower as negative values, for
        // which it is undefined.
        while (i < needle.size() && std::tolower(static_cast<unsigned char>(haystack[at + i])) ==
                                        std::tolower(static_cast<unsigned char>(needle[i])))
            ++i;
        if (i == needle.size()) return true;
    }
    return false;
}

// Same keys in the same order: the values are assigned where they are, keeping their storage.
void AssignRoom(net::RoomInfo& into, const net::RoomInfo& from) {
    into.name = from.name;
    into.isOpen = from.isOpen;
    into.isVisible = from.isVisible;
    into.removedFromList = from.removedFromList;
    into.playerCount = from.playerCount;
    into.maxPlayers = from.maxPlayers;
    // The loop at the end walks both maps in step and pairs values by position alone, so it is
    // right only when every key agrees. A property added, removed or renamed makes the whole map
    // be copied instead.
    const bool sameKeys =
        into.customProperties.size() == from.customProperties.size() &&
        std::equal(into.customProperties.begin(), into.customProperties.end(), from.customProperties.begin(),
                   [](const auto& a, const auto& b) { return a.first == b.first; });
    if (!sameKeys) {
        into.customProperties = from.customProperties;
        return;
    }
    auto src = from.customProperties.begin();
    for (auto& [key, value] : into.customProperties) value = (src++)->second;
}

template <class T>
const T* Typed(const net::Properties& props, std::string_view key) {
    // The keys are short: no allocation for the lookup.
    auto it = props.find(std::string(key));
    return it == props.end() ? nullptr : it->second.TryGet<T>();
}

// A translated name, "?" for an entry this build lacks.
std::string NameOr(const GameData* data) {
    return data ? data->TranslatedName().value_or("") : ServerListElement::kUnknown;
}
}  // namespace

// ---- the row ----

void ServerListElement::Start() {
    // The row is looked up through a Ref at the click rather than held as a raw pointer, so a
    // click with no row or no owning list does nothing.
    if (engine::Button* b = button.TryGet())
        b->onClick.AddListener([ref = engine::Ref<ServerListElement>(this)] {
            ServerListElement* row = ref.TryGet();
            if (ServerList* list = row ? row->owner.TryGet() : nullptr) list->SelectRow(row);
        });
}

// Only lowercase digits count: "00ff00ff00ff00ff" is taken as made by the service, while
// "00FF00FF00FF00FF" or a name of 15 characters is shown as a name.
bool ServerListElement::IsServiceMadeName(std::string_view name) {
    return name.size() == 16 && name.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::string ServerListElement::ShownName(std::string_view name, std::int16_t roomId) {
    // A room made by name shows its name; one the service named (16 hex digits) its number.
    return IsServiceMadeName(name) ? std::to_string(roomId) : engine::ShownName(name, kShownNameLength);
}

// Rows are pooled and refilled for other rooms, so each call must set everything a previous room
// may have left behind, including empty marks and colours. The name, version, password and level
// label are also kept as fields, because SelectRow reads them from the row when it is chosen.
void ServerListElement::SetRow(bool versionMatches, const std::string& name, std::int16_t roomVersion,
                               const std::string& roomPassword, std::int16_t roomId,
                               const std::string& players, std::uint8_t sceneId, std::uint8_t modeId,
                               std::uint8_t difficulty, std::uint8_t levelCapId, bool levelFits, bool bots,
                               bool knockouts) {
    password = roomPassword;
    hasPassword = !roomPassword.empty();
    roomName = name;
    version = roomVersion;
    if (!colorsCached) {
        // The toolkit's colour scheme: a row's background and its highlight.
        primaryColor = engine::UiTheme::Active().primary;
        highlightColor = engine::UiTheme::Active().secondary;
        colorsCached = true;
    }
    // Setting the background to the normal colour also clears a highlight left from the row's
    // previous room; FillNextRow selects the row again afterwards if it holds the chosen room.
    normalColor = versionMatches ? primaryColor : inactiveColor;
    if (engine::Image* bg = backgroundImage.TryGet()) bg->SetColor(normalColor);
    levelCapFits = levelFits;
    auto mark = [](const engine::Ref<engine::Text>& t, bool on) {
        if (engine::Text* text = t.TryGet()) text->SetText(on ? kCheckMark : "");
    };
    mark(lockedText, hasPassword);
    mark(botsText, bots);
    mark(knockoutsText, knockouts);
    if (engine::Text* t = roomIdText.TryGet()) t->SetText(ShownName(name, roomId));
    if (engine::Text* t = playersText.TryGet()) t->SetText(players);
    if (engine::Text* t = mapText.TryGet()) t->SetText(NameOr(Session::SceneDataById(sceneId)));
    if (engine::Text* t = modeText.TryGet()) {
        const GameModeDataContainer* modes = GameModeDataContainer::Instance();
        // The id comes from the room's properties, so it is checked against the table's size
        // before it is used as an index; an id past the end becomes nullptr and shows as "?".
        t->SetText(NameOr(modes && modeId < modes->gameModes.size() ? modes->gameModes[modeId] : nullptr));
    }
    if (engine::Text* t = difficultyText.TryGet()) {
        const DifficultyDataContainer* table = DifficultyDataContainer::Instance();
        t->SetText(NameOr(table && difficulty < table->difficulties.size() ? table->difficulties[difficulty]
                                                                           : nullptr));
    }
    levelLimitLabel = std::string(GameUtils::LevelBracketLabel(levelCapId));
    if (engine::Text* t = levelLimitText.TryGet()) {
        t->SetText(levelLimitLabel);
        const engine::Text* bots = botsText.TryGet();
        // A fitting level takes the colour of the bots text, or white without one, which also
        // undoes a warning colour from the row's earlier use.
        t->SetColor(levelFits ? (bots ? bots->color() : engine::Color::white) : warningColor);
    }
    if (engine::RectTransform* r = skulls.TryGet()) {
        const float h = r->sizeDelta().y;
        // The width is one height per skull, with one skull for difficulty 0: at difficulty 2 and
        // height 20 the size becomes 60 by 20.
        r->SetSizeDelta({h * (static_cast<float>(difficulty) + 1), h});
    }
}

void ServerListElement::SetHighlighted(bool on) {
    if (engine::Image* bg = backgroundImage.TryGet()) bg->SetColor(on ? highlightColor : normalColor);
}

// ---- the list ----

void ServerList::Awake() {
    launcher = GetComponent<NetworkLauncher>();
    if (serverListElementPrefab) ObjectPool::CreatePool(PoolTemplate(serverListElementPrefab), 1);
    if (engine::GameObject* go = cooldownPanel.TryGet()) go->SetActive(false);
}

// Takes over the active rows already lying under the panel, so that a rebuild refills them instead
// of spawning more. Each gets this list as its owner, without which its click would reach nobody.
void ServerList::OnEnable() {
    engine::Transform* parent = panel.TryGet();
    if (!parent) return;
    for (int i = 0; i < parent->childCount(); ++i) {
        engine::GameObject* child = parent->GetChild(i)->gameObject();
        ServerListElement* row = child->activeSelf() ? child->GetComponent<ServerListElement>() : nullptr;
        // A row kept from an earlier enable is listed once.
        if (!row || std::any_of(rows.begin(), rows.end(), [row](const auto& r) { return r.TryGet() == row; }))
            continue;
        row->owner = this;
        rows.emplace_back(row);
    }
}

void ServerList::Start() {
    if (engine::Button* b = buttonRefresh.TryGet())
        b->onClick.AddListener([ref = engine::Ref<ServerList>(this)] {
            // Not forced, so a click during a rebuild or its cooldown is ignored while busy is
            // set.
            if (ServerList* l = ref.TryGet()) l->RequestRefresh(false);
        });
    if (engine::Button* b = buttonJoin.TryGet())
        b->onClick.AddListener([] {
            if (NetworkLauncher* l = NetworkLauncher::Instance()) l->TryJoinSelectedRoom();
        });
    sortColumn = StoredValues::Int(GameConstants::ROOM_LIST_SORT_BY_FIELD_ID, 0, 0, kSortColumns - 1);
    // A button's position in the vector is its column number, so the order must match the cases in
    // SortList and the header images.
    for (std::size_t i = 0; i < sortModeButtons.size(); ++i)
        if (engine::Button* b = sortModeButtons[i].TryGet())
            b->onClick.AddListener(
                [ref = engine::Ref<ServerList>(this), column = static_cast<std::int32_t>(i)] {
                    if (ServerList* l = ref.TryGet()) l->SetSortColumn(column);
                    if (SoundsContainer* sounds = SoundsContainer::GetInstance()) sounds->PlayClick(false);
                });
    ColorSortHeaders();
}

void ServerList::OnDisable() {
    // Drops an unfinished rebuild: the rows stay where they are and nothing resumes on the next
    // enable. Clearing busy below lets the next unforced refresh through.
    step_ = Step::Idle;
    // The cooldown stops with the rebuild; the next rebuild starts its own.
    coolingDown = false;
    if (engine::GameObject* go = cooldownPanel.TryGet()) go->SetActive(false);
    busy = false;
}

void ServerList::ColorSortHeaders() {
    for (std::size_t i = 0; i < sortModeImages.size(); ++i)
        if (engine::Image* image = sortModeImages[i].TryGet())
            image->SetColor(static_cast<std::int32_t>(i) == sortColumn ? activeSortFieldColor
                                                                       : inactiveSortFieldColor);
}

// The reports are changes, not a full list: a room not mentioned stays cached, and one reported
// closed, hidden or removed is erased. The rows do not change until the next rebuild.
void ServerList::UpdateRoomCache(const std::vector<net::RoomInfo>& rooms) {
    for (const net::RoomInfo& room : rooms) {
        if (room.isOpen && room.isVisible && !room.removedFromList) {
            auto [it, added] = roomCache.try_emplace(room.name);
            // A new entry is copied whole; a known one goes through AssignRoom, which reuses its
            // storage.
            if (added)
                it->second = room;
            else
                AssignRoom(it->second, room);
        } else if (auto it = roomCache.find(room.name); it != roomCache.end()) {
            roomCache.erase(it);
        }
    }
}

void ServerList::RequestRefresh(bool force) {
    if (force || !busy) StartRebuild();
}

void ServerList::SetSortColumn(std::int32_t column) {
    // A second click on the same column only flips the direction, which is not stored. Another
    // column starts ascending and is saved. Either way the rebuild starts even while busy is set.
    if (column == sortColumn) {
        sortDescending = !sortDescending;
    } else {
        sortColumn = column;
        sortDescending = false;
        ColorSortHeaders();
        engine::Prefs::SetInt(GameConstants::ROOM_LIST_SORT_BY_FIELD_ID, sortColumn);
        engine::Prefs::Save();
    }
    StartRebuild();
}

// Walks all rows so that the earlier choice loses its highlight in the same pass. The chosen row
// must already be in rows, or nothing is selected.
void ServerList::SelectRow(ServerListElement* chosen) {
    for (auto& ref : rows) {
        ServerListElement* row = ref.TryGet();
        if (!row) continue;
        if (row != chosen) {
            row->SetHighlighted(false);
            continue;
        }
        // The choice is remembered as a piece of the name, since the row itself may hold another
        // room after the next rebuild. "Arena of Kings" is kept as "Arena of K", its first 10 code
        // points.
        selectedRoomKey.assign(row->roomName, 0, PrefixBytes(row->roomName, kSelectionKeyLength));
        if (NetworkLauncher* l = launcher.TryGet())
            l->SetSelectedRoom(row->version, row->roomName, row->password, row->levelLimitLabel,
                               row->levelCapFits);
        row->SetHighlighted(true);
    }
}

void ServerList::RecycleAllRows() {
    for (auto& ref : rows)
        if (ServerListElement* row = ref.TryGet()) ObjectPool::Recycle(row->gameObject());
    rows.clear();
}

// Does all the reading of shared data within one call, then leaves sorting and row filling to
// later frames. Every counter and flag of the previous run is reset here, so it may be called at
// any step.
void ServerList::StartRebuild() {
    // A new rebuild replaces a running one, so the rows end up as the last one made them.
    RelationsManager::PruneBans();
    busy = true;
    hostDataCount = 0;
    rowsInFrame = 0;
    previouslySelectedRoomFind = false;
    accessibleLevelCaps.clear();
    // Bracket 0 is there from the start, so the list is never empty.
    accessibleLevelCaps.push_back(0);
    const LightBakingManager* levels = LightBakingManager::Instance();
    for (std::int32_t b = 0; b < EquipmentSetsContainer::kSlots; ++b) {
        const EquipmentSet& set = EquipmentSetsContainer::GetSetByIndex(b);
        // The first set counts whatever its unl; the others count only when it is 2. Sets that
        // fall in the same bracket add it once.
        if (b != 0 && set.unl != 2) continue;
        const std::uint8_t cap = GameUtils::LevelToBracket(levels ? levels->GetStoredValue(set.cl) : 0);
        if (std::find(accessibleLevelCaps.begin(), accessibleLevelCaps.end(), cap) ==
            accessibleLevelCaps.end())
            accessibleLevelCaps.push_back(cap);
    }
    // With no rooms there is nothing to spread over frames, so the rows go back to the pool and
    // the run ends here, still starting the cooldown.
    if (roomCache.empty()) {
        RecycleAllRows();
        FinishRebuild();
        return;
    }
    if (engine::GameObject* go = cooldownPanel.TryGet()) go->SetActive(true);
    // The rows are parked, not recycled: FillNextRow refills them by index, and moving them back
    // in order at the end gives the panel its display order.
    if (engine::Transform* bin = trashBin.TryGet())
        for (auto& ref : rows)
            if (ServerListElement* row = ref.TryGet()) row->transform()->SetParent(bin, false);
    // The resize must come before the loop below, because matchingRooms and otherVersionRooms hold
    // pointers into this vector and growing it would leave them dangling. The cache size is
    // enough, as each room uses at most one snapshot.
    if (snapshots_.size() < roomCache.size()) snapshots_.resize(roomCache.size());
    matchingRooms.clear();
    otherVersionRooms.clear();
    matchingRooms.reserve(roomCache.size());
    otherVersionRooms.reserve(roomCache.size());
    std::size_t used = 0;
    for (const auto& [name, room] : roomCache) {
        if (!room.isOpen || RelationsManager::IsRoomBanned(name)) continue;
        const net::Properties& p = room.customProperties;
        const auto* v = Typed<std::int16_t>(p, NetworkLauncher::ROOM_PROPS_VERSION);
        const auto* pw = Typed<std::string>(p, NetworkLauncher::ROOM_PROPS_PASSWORD);
        const auto* n = Typed<std::int16_t>(p, NetworkLauncher::ROOM_PROPS_ROOM_ID);
        const auto* s = Typed<std::uint8_t>(p, NetworkLauncher::ROOM_PROPS_SCENE_ID);
        const auto* m = Typed<std::uint8_t>(p, NetworkLauncher::ROOM_PROPS_MODE_ID);
        const auto* d = Typed<std::uint8_t>(p, NetworkLauncher::ROOM_PROPS_DIFFICULTY);
        const auto* l = Typed<std::uint8_t>(p, NetworkLauncher::ROOM_PROPS_LEVEL_CAP_ID);
        const auto* b = Typed<bool>(p, NetworkLauncher::ROOM_PROPS_BOTS);
        const auto* k = Typed<bool>(p, NetworkLauncher::ROOM_PROPS_KNOCKOUTS);
        // A room lacking even one of the nine properties is left out, so everything after this
        // line can dereference them freely. No snapshot has been taken yet, so the skipped room
        // leaves no gap.
        if (!v || !pw || !n || !s || !m || !d || !l || !b || !k) continue;
        ServerListElementSortable& snap = snapshots_[used++];
        snap.actualVersion = *v == NetworkLauncher::NETWORK_VERSION;
        snap.roomName.assign(name);
        snap.roomVersion = *v;
        snap.roomPassword.assign(*pw);
        // Sorting by 0 or 1 puts rooms without a password first when ascending, without comparing
        // the password texts.
        snap.roomPasswordByte = pw->empty() ? 0 : 1;
        snap.roomId = *n;
        snap.playerCount = static_cast<std::uint8_t>(room.playerCount);
        snap.maxPlayers = static_cast<std::uint8_t>(room.maxPlayers);
        snap.roomSceneId = *s;
        snap.roomModeId = *m;
        snap.roomDifficulty = *d;
        snap.roomLevelCapId = *l;
        snap.roomBots = *b;
        snap.roomKnockouts = *k;
        (snap.actualVersion ? matchingRooms : otherVersionRooms).push_back(&snap);
    }
    step_ = Step::SortMatching;
    // Recording this frame makes Update wait for a later one before the first sort, so the
    // snapshot work and the sort do not share a frame.
    stepFrame_ = engine::Time::frameCount();
}

// Sorts pointers by one field, so the snapshots themselves do not move. std::sort is not stable,
// so rooms with equal values, such as two with 4 players, may come out in either order.
void ServerList::SortList(std::vector<ServerListElementSortable*>& list) const {
    auto by = [&list](auto field) {
        std::sort(list.begin(), list.end(),
                  [field](const ServerListElementSortable* a, const ServerListElementSortable* b) {
                      return a->*field < b->*field;
                  });
    };
    using S = ServerListElementSortable;
    switch (sortColumn) {
        case 0:
            by(&S::roomPasswordByte);
            break;
        case 1:
            by(&S::roomId);
            break;
        case 2:
            by(&S::playerCount);
            break;
        case 3:
            by(&S::roomSceneId);
            break;
        case 4:
            by(&S::roomModeId);
            break;
        case 5:
            by(&S::roomDifficulty);
            break;
        case 6:
            by(&S::roomLevelCapId);
            break;
        case 7:
            by(&S::roomBots);
            break;
        case 8:
            by(&S::roomKnockouts);
            break;
        default:
            // A column without a case keeps the order in which the snapshots were taken, which is
            // the cache's order by name.
            break;
    }
    // Descending is the ascending result turned round. Each of the two lists is reversed on its
    // own before the merge, so this build's rooms stay on top in both directions.
    if (sortDescending) std::reverse(list.begin(), list.end());
}

void ServerList::Update() {
    // The rebuild and the cooldown advance separately. If a step ends the rebuild in this call,
    // StartCooldown has just set coolFrame_ to this frame, so the same frame's time is not counted
    // twice.
    const long long frame = engine::Time::frameCount();
    if (step_ != Step::Idle && frame > stepFrame_) {
        stepFrame_ = frame;
        StepRebuild();
    }
    if (coolingDown && frame > coolFrame_) {
        coolFrame_ = frame;
        if (coolDownTime < kRefreshCooldown) {
            coolDownTime += engine::Time::deltaTime();
        } else {
            coolingDown = false;
            busy = false;
        }
    }
}

void ServerList::StepRebuild() {
    switch (step_) {
        case Step::SortMatching:
            SortList(matchingRooms);
            step_ = Step::SortOther;
            return;
        case Step::SortOther:
            SortList(otherVersionRooms);
            step_ = Step::Merge;
            return;
        case Step::Merge:
            // From here matchingRooms holds every room to show, whatever its version, and
            // rowIndex_ walks it.
            matchingRooms.insert(matchingRooms.end(), otherVersionRooms.begin(), otherVersionRooms.end());
            rowIndex_ = 0;
            step_ = Step::Rows;
            return;
        case Step::Rows:
            // Leaves after three rows and continues next frame from rowIndex_. Seven rooms take
            // three frames, with 3, 3 and 1 rows, and the last of these also does the clean-up
            // below.
            while (FillNextRow())
                if (rowsInFrame >= kRowsPerFrame) {
                    rowsInFrame = 0;
                    return;
                }
            // Surplus rows go back to the pool, last first; the rest show in the sorted order.
            while (static_cast<std::int32_t>(rows.size()) > hostDataCount) {
                if (ServerListElement* row = rows.back().TryGet()) ObjectPool::Recycle(row->gameObject());
                rows.pop_back();
            }
            if (engine::Transform* shown = panel.TryGet())
                for (auto& ref : rows)
                    if (ServerListElement* row = ref.TryGet(); row && row->transform()->parent() != shown)
                        row->transform()->SetParent(shown, false);
            FinishRebuild();
            return;
        case Step::Idle:
            return;
    }
}

// Returns false only when no room is left, which ends the loop in StepRebuild. The room's position
// decides the row: an existing row at that index is refilled, and a new one is spawned only where
// there is none.
bool ServerList::FillNextRow() {
    if (rowIndex_ >= matchingRooms.size()) return false;
    current_.CopyFrom(*matchingRooms[rowIndex_++]);
    ++rowsInFrame;
    const std::size_t index = static_cast<std::size_t>(hostDataCount++);
    ServerListElement* row = index < rows.size() ? rows[index].TryGet() : nullptr;
    if (!row) {
        // A new row starts in the bin with the others and reaches the panel only when all are
        // filled, so a half-built list is not shown.
        engine::GameObject* go = ObjectPool::Spawn(PoolTemplate(serverListElementPrefab), trashBin.TryGet());
        row = go ? go->GetComponent<ServerListElement>() : nullptr;
        // No row could be obtained for this room; true lets the loop go on to the next one.
        if (!row) return true;
        row->owner = this;
        if (index < rows.size())
            rows[index] = row;
        else
            rows.emplace_back(row);
    }
    // A room with cap 0 fits everyone; any other needs its bracket among those gathered in
    // StartRebuild.
    const bool fits =
        current_.roomLevelCapId == 0 || std::find(accessibleLevelCaps.begin(), accessibleLevelCaps.end(),
                                                  current_.roomLevelCapId) != accessibleLevelCaps.end();
    playersText_ = std::to_string(current_.playerCount) + "/" + std::to_string(current_.maxPlayers);
    row->SetRow(current_.actualVersion, current_.roomName, current_.roomVersion, current_.roomPassword,
                current_.roomId, playersText_, current_.roomSceneId, current_.roomModeId,
                current_.roomDifficulty, current_.roomLevelCapId, fits, current_.roomBots,
                current_.roomKnockouts);
    // Looks for the room's own first 10 code points inside the remembered key, ignoring case, so
    // "ARENA OF KINGS" matches "Arena of K". The first match in display order takes the selection
    // and the flag stops the search. SelectRow runs after SetRow so that the launcher gets the
    // row's fresh version and password.
    if (!previouslySelectedRoomFind && !selectedRoomKey.empty() &&
        ContainsIgnoringCase(selectedRoomKey,
                             std::string_view(current_.roomName)
                                 .substr(0, PrefixBytes(current_.roomName, kSelectionKeyLength)))) {
        previouslySelectedRoomFind = true;
        SelectRow(row);
    }
    return true;
}

void ServerList::FinishRebuild() {
    step_ = Step::Idle;
    if (engine::GameObject* go = cooldownPanel.TryGet()) go->SetActive(false);
    busy = false;
    // A cooldown already running, as after a sort click, goes on from where it was instead of
    // starting over.
    if (!coolingDown) StartCooldown();
}

void ServerList::StartCooldown() {
    busy = true;
    coolingDown = true;
    // Starts with the current frame's time, and Update adds one frame at a time until 3 seconds
    // are reached. At 0.5 s a frame it goes 0.5, 1.0 and so on to 3.0, and the frame after that
    // clears busy.
    coolDownTime = engine::Time::deltaTime();
    coolFrame_ = engine::Time::frameCount();
}

VDR_COMPONENT(ServerListElement, button, lockedText, roomIdText, playersText, mapText, modeText,
              difficultyText, levelLimitText, botsText, knockoutsText, skulls, backgroundImage, inactiveColor,
              warningColor);
VDR_COMPONENT(ServerList, serverListElementPrefab, cooldownPanel, panel, trashBin, buttonRefresh, buttonJoin,
              sortModeButtons, sortModeImages, inactiveSortFieldColor, activeSortFieldColor);

}  // namespace VDR
