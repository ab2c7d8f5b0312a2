/*
 * Tests how scene objects are looked up: the current finder and the UI manager it selects, the
 * cached main camera, and the weapon sockets of an actor. The first two depend on object lifetime,
 * so the tests destroy objects at once and expect the next lookup to notice. The socket test fills
 * a table of transforms and compares each type with it.
 */
#include "CoreTest.h"
#include "game/actor/ComponentFinder.h"
#include "game/ui/ObjectFinder.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIManagerGame.h"
#include "game/ui/framework/UIManagerMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/render/Camera.h"

using namespace VDR;
using engine::GameObject;

namespace {

class ObjectFinderTest : public coretest::CoreTest {};

TEST_F(ObjectFinderTest, FindsTheCurrentScenesFinderAndItsUIManager) {
    EXPECT_EQ(ObjectFinder::Instance(), nullptr);
    // A missing finder is a plain null when asked for directly, but an error when its UI manager
    // is requested.
    EXPECT_THROW(ObjectFinder::GetUIManager(), engine::MissingReferenceError);

    GameObject* menuScene = GameObject::Create("Menu");
    auto* first = menuScene->AddComponent<ObjectFinder>();
    first->menuUIManager = menuScene->AddComponent<UIManagerMenu>();
    EXPECT_EQ(ObjectFinder::Instance(), first);
    EXPECT_EQ(ObjectFinder::GetUIManager(), first->menuUIManager.Get());

    // Next scene: the old finder is gone and the new one is found.
    engine::DestroyImmediate(menuScene);
    GameObject* matchScene = GameObject::Create("Match");
    auto* second = matchScene->AddComponent<ObjectFinder>();
    // The menu manager sits on its own object, so both managers can exist together; the game one
    // then wins.
    GameObject* menuUi = GameObject::Create("MenuUI");
    second->menuUIManager = menuUi->AddComponent<UIManagerMenu>();
    second->gameUIManager = matchScene->AddComponent<UIManagerGame>();
    EXPECT_EQ(ObjectFinder::Instance(), second);
    EXPECT_EQ(ObjectFinder::GetUIManager(), second->gameUIManager.Get());
    // Only the component is destroyed. The finder's reference to it is still assigned but dead,
    // and must count as absent for the menu manager to be chosen.
    engine::DestroyImmediate(second->gameUIManager.Get());
    EXPECT_EQ(ObjectFinder::GetUIManager(), second->menuUIManager.Get());
    EXPECT_EQ(ObjectFinder::GetMultiplayerUIManager(), nullptr);
}

TEST_F(ObjectFinderTest, MainCameraIsCachedUntilItIsGone) {
    auto* finder = GameObject::Create("Finder")->AddComponent<ObjectFinder>();
    auto makeCamera = [](const char* name) {
        GameObject* go = GameObject::Create(name);
        // The tag marks the object as a main camera, so it is set before any lookup.
        go->SetTag("MainCamera");
        return go->AddComponent<engine::Camera>();
    };
    engine::Camera* first = makeCamera("First");
    EXPECT_EQ(finder->GetMainCamera(), first);
    makeCamera("Second");
    EXPECT_EQ(finder->GetMainCamera(), first);  // kept while it lives
    engine::DestroyImmediate(first->gameObject());
    // The cached camera is dead, so the search runs again and finds the one it had passed over.
    EXPECT_EQ(finder->GetMainCamera()->gameObject()->name(), "Second");
}

TEST_F(ObjectFinderTest, WeaponSocketTypesShareTransformsAsTheTableSays) {
    GameObject* actor = GameObject::Create("Actor");
    auto* finder = actor->AddComponent<ComponentFinder>();
    engine::Transform* sockets[15] = {};
    for (int i = 0; i < 15; ++i) sockets[i] = GameObject::Create("Socket" + std::to_string(i))->transform();
    // Thirteen members serve fifteen types. This list and the numbers below must keep the same
    // order: entry 4 is weaponSocket5 and pairs with 5.
    ComponentFinder::TransformRef ComponentFinder::*members[] = {
        &ComponentFinder::weaponSocket0,  &ComponentFinder::weaponSocket1,  &ComponentFinder::weaponSocket2,
        &ComponentFinder::weaponSocket3,  &ComponentFinder::weaponSocket5,  &ComponentFinder::weaponSocket6,
        &ComponentFinder::weaponSocket7,  &ComponentFinder::weaponSocket9,  &ComponentFinder::weaponSocket10,
        &ComponentFinder::weaponSocket11, &ComponentFinder::weaponSocket12, &ComponentFinder::weaponSocket13,
        &ComponentFinder::weaponSocket14};
    const int own[] = {0, 1, 2, 3, 5, 6, 7, 9, 10, 11, 12, 13, 14};
    for (size_t i = 0; i < std::size(own); ++i) finder->*members[i] = sockets[own[i]];
    for (int type = 0; type < 15; ++type) {
        // Types 4 and 8 borrow the transforms of 1 and 5. Sockets 4 and 8 are created but assigned
        // to no member.
        const int expected = type == 4 ? 1 : (type == 8 ? 5 : type);
        EXPECT_EQ(finder->WeaponSocket(type).TryGet(), sockets[expected]) << type;
    }
    // Types outside 0 to 14 give an empty reference and do not throw.
    EXPECT_FALSE(finder->WeaponSocket(15));
    EXPECT_FALSE(finder->WeaponSocket(-1));
}

}  // namespace
