// The match's consumable picker on the local character of an offline match: one button per held
// consumable at every opening, a click that announces the choice before the screen hides, and an
// empty list once the character is dead.
#include <vector>

#include "game/combat/abilities/Ability.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/core/EventsManager.h"
#include "game/data/ItemData.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/session/Timer.h"
#include "game/ui/ObjectFinder.h"
#include "game/ui/armory/UISingleScreenAbilitySelection.h"
#include "game/ui/input/ButtonAbility.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/ui/Button.h"
#include "tests/game/match/SpawnRig.h"

namespace abilityselectiontest {
namespace {

using namespace spawnrig;

// Sets up an offline match, waits for the local character and builds the picker by hand, so the
// test controls its template and its list. OnSelected runs inside the announcement and records
// what the screen looked like at that moment.
class AbilitySelection : public SpawnRig {
protected:
    struct Choice {
        ItemType type;
        int id, slot;
        // Sampled inside the callback. After the click has returned the screen is already hidden,
        // so this flag is what tells "announced, then hidden" from the reverse order.
        bool screenShown;
    };
    void SetUp() override {
        SpawnRig::SetUp();
        Room(4);
        GameManager::SetLocalPlayerId(0);
        GameManager::SetLocalTeamId(0);
        Points({{0, 0, 0}});
        Timer::Instance()->autoRespawnDelay = 0;
        auto* spawner = Spawner<PlayerSpawner>("PlayerSpawner");
        spawner->PrepareLocalPlayer();
        Timer::Instance()->StartRespawnCooldown(0.1f);
        // Stops as soon as the character exists. The bound of 20 turns a failed spawn into a
        // failed assertion in the test instead of an endless loop.
        for (int i = 0; i < 20 && !PlayerSpawner::LocalCharacter(); ++i) Quarter();
        Frames(3);  // started, with its stored consumables
        EventsManager::AddAbilitySelectedListener({this, &AbilitySelection::OnSelected});

        GameObject* go = GameObject::Create("AbilitySelection", std::make_unique<engine::RectTransform>());
        // Switched off before the components go on. The template and the list container are
        // assigned while it is still off, and Open shows the screen once both are there.
        go->SetActive(false);
        go->AddComponent<engine::Canvas>();
        go->AddComponent<engine::CanvasGroup>();
        screen = go->AddComponent<UISingleScreenAbilitySelection>();
        screen->buttonTemplate = engine::Resources::LoadOrThrow("AbilitySelectionButton");
        GameObject* list = GameObject::Create("List", std::make_unique<engine::RectTransform>());
        list->transform()->SetParent(go->transform(), false);
        screen->buttonContainer = static_cast<engine::RectTransform*>(list->transform());
    }
    void TearDown() override {
        // The same pair of object and method as in SetUp. It has to come off here because the
        // fixture object is destroyed after its test.
        EventsManager::RemoveAbilitySelectedListener({this, &AbilitySelection::OnSelected});
        SpawnRig::TearDown();
    }
    void OnSelected(ItemType type, int id, int slot) {
        choices.push_back({type, id, slot, screen->IsShown()});
    }
    void Open(ItemType type, int slot) {
        // The request goes in before the screen is shown. The type travels as a plain int, which
        // lets the test below pass a number of its own.
        screen->Configure(static_cast<int>(type), slot);
        screen->Show();
        Frames(1);
    }

public:
    // The consumables the character holds as abilities, in table order.
    static std::vector<int> Held(ActorAbilitiesManager& abilities) {
        // Walks the item table and not the character's abilities, so the ids come out in the order
        // the buttons are expected in. Public and static because the arena test further down has
        // another base class and calls it too.
        std::vector<int> ids;
        for (const ItemData* item : ItemsStatsContainer::GetItemsOfType(ItemType::Consumable))
            if (abilities.GetAbility(item->itemId, false)) ids.push_back(item->itemId);
        return ids;
    }

    UISingleScreenAbilitySelection* screen = nullptr;
    std::vector<Choice> choices;
};

TEST_F(AbilitySelection, ListsHeldConsumablesAndAnnouncesTheChoiceBeforeHiding) {
    ActorData* local = PlayerSpawner::LocalPlayer();
    ASSERT_NE(local, nullptr);
    ActorAbilitiesManager& abilities = *local->components->abilitiesManager;
    // One consumable more than the character started with, one table entry left unheld.
    const auto& table = ItemsStatsContainer::GetItemsOfType(ItemType::Consumable);
    ASSERT_GE(table.size(), 2u);
    for (const ItemData* item : table)
        if (!abilities.GetAbility(item->itemId, false)) {
            abilities.AddAbility(dynamic_cast<const ItemDataAbility*>(item), 1, true);
            break;
        }
    const std::vector<int> held = Held(abilities);
    ASSERT_FALSE(held.empty());
    ASSERT_LT(held.size(), table.size() + 1);

    Open(ItemType::Ability, 2);
    // Opening, hiding and opening again checks that the list is rebuilt and not added to: with
    // three held consumables the second opening must show three buttons, not six.
    screen->Hide();
    Frames(20);
    Open(ItemType::Ability, 2);
    ASSERT_EQ(screen->abilityButtons.size(), held.size());
    ASSERT_EQ(screen->spawnedButtons.size(), held.size());
    for (size_t i = 0; i < held.size(); ++i) EXPECT_EQ(screen->abilityButtons[i]->ability->itemId, held[i]);

    // A later request on the open screen is the one a click answers.
    screen->Configure(14, 1);
    // The last button is pressed, so the answer must carry held.back(). Type 14 and slot 1 come
    // from the second Configure. An answer with Ability and slot 2 would mean the opening request
    // was still in force.
    screen->spawnedButtons.back()->GetComponent<engine::Button>()->onClick.Invoke();
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(static_cast<int>(choices[0].type), 14);
    EXPECT_EQ(choices[0].id, held.back());
    EXPECT_EQ(choices[0].slot, 1);
    // Read together with the next line: shown during the callback, hidden once the click has
    // returned.
    EXPECT_TRUE(choices[0].screenShown);
    EXPECT_FALSE(screen->IsShown());

    // Dead: nothing to choose from.
    Frames(20);
    // The previous opening left buttons behind, so empty lists below also prove that those were
    // cleared.
    local->statsManager->Die();
    Open(ItemType::Consumable, 0);
    EXPECT_TRUE(screen->abilityButtons.empty());
    EXPECT_TRUE(screen->spawnedButtons.empty());
}

}  // namespace
}  // namespace abilityselectiontest

namespace abilityselectiontest {
namespace {

// The Colosseum as a player starts it: its game manager opens an offline match and spawns the
// local character; a request on the event bus opens the scene's own picker.
class ArenaAbilitySelection : public actortest::ActorTest {
public:
    void OnSelected(ItemType type, int id, int slot) { choices.push_back({type, id, slot}); }
    struct Choice {
        ItemType type;
        int id, slot;
    };
    std::vector<Choice> choices;
};

TEST_F(ArenaAbilitySelection, TheArenasPickerListsTheLocalCharactersConsumables) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("ArenaColosseum"));
    // Leaves the loop on the frame the local player appears. 3000 frames is just the limit for a
    // scene that never spawns one.
    for (int i = 0; i < 3000 && !PlayerSpawner::LocalPlayer(); ++i) Frames(1);
    ActorData* local = PlayerSpawner::LocalPlayer();
    ASSERT_NE(local, nullptr);
    Frames(5);
    auto* screen = ObjectFinder::Instance()->abilitySelectionScreen.TryGet();
    ASSERT_NE(screen, nullptr);
    ActorAbilitiesManager& abilities = *local->components->abilitiesManager;
    // Adds the first table entry the character lacks, and does so before the request, because the
    // buttons are compared with what is held when the picker opens.
    for (const ItemData* item : ItemsStatsContainer::GetItemsOfType(ItemType::Consumable))
        if (!abilities.GetAbility(item->itemId, false)) {
            abilities.AddAbility(dynamic_cast<const ItemDataAbility*>(item), 1, true);
            break;
        }
    const std::vector<int> held = AbilitySelection::Held(abilities);
    ASSERT_FALSE(held.empty());

    EventsManager::AddAbilitySelectedListener({this, &ArenaAbilitySelection::OnSelected});
    // The test does not call Configure or Show itself: the scene's own wiring has to turn this
    // event into an open screen, and the type and slot given here must come back in the answer.
    EventsManager::RaiseAbilitySelectionRequested(ItemType::Consumable, 1);
    Frames(1);
    EXPECT_TRUE(screen->IsShown());
    ASSERT_EQ(screen->abilityButtons.size(), held.size());
    screen->spawnedButtons.front()->GetComponent<engine::Button>()->onClick.Invoke();
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].type, ItemType::Consumable);
    EXPECT_EQ(choices[0].id, held.front());
    EXPECT_EQ(choices[0].slot, 1);
    EventsManager::RemoveAbilitySelectedListener({this, &ArenaAbilitySelection::OnSelected});
}

}  // namespace
}  // namespace abilityselectiontest
