// Player and NPC looks on the shipped character templates: the highlight's one tinted copy, the
// armour slots, the colour channels, merging with the per-player cache and the potion bottles.
#include <memory>
#include <vector>

#include "game/actor/ActorStatsManager.h"
#include "game/actor/EquipmentSet.h"
#include "game/combat/abilities/PotionColorAssigner.h"
#include "game/combat/effects/ActorEffectDataHold.h"
#include "game/data/ItemData.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/match/ScoreCounter.h"
#include "game/ui/ActorCustomizerNPC.h"
#include "game/ui/ActorCustomizerPlayer.h"
#include "game/ui/SkinnedMeshCombiner.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/Renderer.h"
#include "tests/game/effects/EffectsTest.h"

namespace customizertest {
namespace {

using namespace effectstest;
using engine::Color;
using engine::SkinnedMeshRenderer;

// Fixture for the look tests. A test spawns an actor, reaches its customizer through Look, hands
// it an EquipmentSet or a single slot change, then reads renderers and materials back through
// Part, Shown and Channel. Slot, colour and highlight changes are checked straight after the call,
// with no frame between; merging and the destruction of actors need frames to pass first.
class CustomizerTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        Floor();
    }
    // Three frames run before the actor is handed back, so a test starts from one that has already
    // been updated. The default id is the one under which the merging test registers its counter.
    ActorData* Player(const char* name = "ActorPlayerWarrior", int playerId = kOther) {
        ActorData* a = Spawn(name, {0, 0, 0}, playerId, 0);
        Frames(3);
        return a;
    }
    // Only for actors with the player kind of customizer: the cast result is dereferenced
    // unchecked, so another kind would give a null dereference. The NPC test does its own cast and
    // asserts on it.
    static ActorCustomizerPlayer& Look(ActorData& a) {
        return *dynamic_cast<ActorCustomizerPlayer*>(a.components->customizer.TryGet());
    }
    // The slot's numeric value is the index. An entry may hold no renderer, so ask only for slots
    // that the template fills.
    static SkinnedMeshRenderer& Part(ActorCustomizerPlayer& c, ItemSlot slot) {
        return *c.renderersBySlot[static_cast<size_t>(slot)];
    }
    // A slot can be hidden by switching its object off or by leaving it without a mesh, so both
    // count. The renderer's enabled flag is not looked at here; the helmet test reads it
    // separately.
    static bool Shown(SkinnedMeshRenderer& r) { return r.gameObject()->activeSelf() && r.sharedMesh; }
    static Color Channel(const ActorCustomizerPlayer& c, const char* name) {
        return c.bodyMaterial->GetColor(name);
    }
    // A counter for the player, as a match gives every player one.
    static ScoreCounter* Counter(int playerId) {
        // Call this before the player is spawned, as the merging test does. Counter and actor are
        // tied together only by the player id used as the map key; no pointer passes between them.
        auto* counter = GameObject::Create("Counter")->AddComponent<ScoreCounter>();
        counter->playerId = playerId;
        if (!counter->appearance) counter->appearance = std::make_shared<EquipmentSet>();
        ScoreCounter::countersByPlayerId[playerId] = counter;
        return counter;
    }
};

TEST_F(CustomizerTest, TheHighlightIsOneKeptCopyThatFreezeAndDeathDrive) {
    Record<ActorEffectDataFreeze>(1);
    ActorData* a = Player();
    ActorCustomizerPlayer& look = Look(*a);
    // The false asks for no merging, so the body renderer stays in use and its material can be
    // compared below.
    look.ApplyEquipmentSet(EquipmentSet(), false);
    ASSERT_NE(look.bodyMaterial, nullptr);
    ASSERT_NE(look.bodyMaterial, look.sourceMaterial);  // a copy of its own
    SkinnedMeshRenderer& body = *a->components->skinnedRenderers.front();

    look.SetHighlight(true);
    // Holding the shared pointer keeps this copy alive, so the later comparisons cannot be fooled
    // by a new material placed at a freed address.
    const auto tint = look.highlightMaterial;
    ASSERT_NE(tint, nullptr);
    look.SetHighlight(true);
    EXPECT_EQ(look.highlightMaterial, tint);
    EXPECT_EQ(body.sharedMaterial(), tint);
    EXPECT_EQ(tint->color(), Color(0, 0.5f, 1, 1));
    look.SetHighlight(false);
    EXPECT_EQ(body.sharedMaterial(), look.bodyMaterial);
    // Off while off leaves someone else's material alone.
    auto other = std::make_shared<engine::Material>("Other");
    body.SetSharedMaterial(other);
    look.SetHighlight(false);
    EXPECT_EQ(body.sharedMaterial(), other);
    // Switching on again after a foreign material was worn must bring back the same copy, not tint
    // or copy the foreign one.
    look.SetHighlight(true);
    EXPECT_EQ(body.sharedMaterial(), tint);
    look.SetHighlight(false);

    // From here on the test never calls SetHighlight: the effect has to switch the tint on, and
    // Die has to switch it off and put the body material back. No frame runs after Die, so this
    // must happen within the call.
    Apply(*a, Act(1, 1, 5));
    EXPECT_TRUE(look.IsHighlighted());
    EXPECT_EQ(body.sharedMaterial(), tint);
    Stats(*a).Die();
    EXPECT_FALSE(look.IsHighlighted());
    EXPECT_EQ(body.sharedMaterial(), look.bodyMaterial);
}

TEST_F(CustomizerTest, HighlightedActorsTakeTheirTintWithThem) {
    // Weak pointers, because a shared pointer held here would itself keep the tints alive and the
    // final check could never pass.
    std::vector<std::weak_ptr<engine::Material>> tints;
    std::vector<ActorData*> actors;
    // Ids 20 to 31, two units apart, so the twelve actors share neither a player id nor a place.
    for (int i = 0; i < 12; ++i) actors.push_back(Spawn("ActorPlayerWarrior", {i * 2.0f, 0, 0}, 20 + i, 0));
    Frames(3);
    for (ActorData* a : actors) {
        Look(*a).ApplyEquipmentSet(EquipmentSet(), false);
        Look(*a).SetHighlight(true);
        tints.push_back(Look(*a).highlightMaterial);
    }
    for (ActorData* a : actors) engine::Destroy(a->gameObject());
    // Destruction is not complete when Destroy returns; the frames let it run before the tints are
    // counted as gone.
    Frames(2);
    for (const auto& t : tints) EXPECT_TRUE(t.expired());
}

TEST_F(CustomizerTest, HelmetsShowOrHideHairAndFacialHairByTheirCoveringType) {
    ActorData* a = Player();
    ActorCustomizerPlayer& look = Look(*a);
    EquipmentSet set;
    // Both kinds of hair are put on first, otherwise there would be nothing for a helmet to hide.
    set.fh = 1;
    set.ha = 1;
    look.ApplyEquipmentSet(set, false);
    SkinnedMeshRenderer& facial = Part(look, ItemSlot::FacialHair);
    SkinnedMeshRenderer& hair = Part(look, ItemSlot::Hair);
    // Hair has two separate switches. Covering type 1 turns its object off and leaves the renderer
    // enabled, type 2 does the reverse, and types 3 and 4 turn off both. Facial hair is judged by
    // the combined result alone.
    struct Case {
        int helmet, coveringType;
        bool facialShown, hairObjectActive, hairEnabled;
    };
    // Shipped helmets: 1 a cap (0), 2 an iron helm (1), 11 a hood (2), 3 a great helm (3), 23 a hat (4).
    for (const Case& c :
         {Case{1, 0, true, true, true}, Case{2, 1, false, false, true}, Case{11, 2, true, true, false},
          Case{3, 3, false, false, false}, Case{23, 4, false, false, false}}) {
        // The record's covering type is checked before the helmet is worn, so a change in the
        // shipped data fails here and not as a puzzling visibility error further down.
        const auto* record = dynamic_cast<const ItemDataArmorHelmet*>(
            ItemsStatsContainer::GetItem(ItemType::HeadCovering, c.helmet));
        ASSERT_NE(record, nullptr) << c.helmet;
        ASSERT_EQ(static_cast<int>(record->headCoveringType), c.coveringType);
        // The same character wears all five in turn, so each helmet must also undo the one before.
        // Going from type 1 to type 2, the facial hair has to reappear and the hair object has to
        // become active again.
        EXPECT_TRUE(look.SetSlotItem(ItemSlot::HeadCovering, c.helmet));
        EXPECT_EQ(facial.gameObject()->activeSelf() && facial.enabled(), c.facialShown) << c.coveringType;
        EXPECT_EQ(hair.gameObject()->activeSelf(), c.hairObjectActive) << c.coveringType;
        EXPECT_EQ(hair.enabled(), c.hairEnabled) << c.coveringType;
    }
}

TEST_F(CustomizerTest, ColourSlotsWriteTheirChannelsAndSharedOnesWriteNothing) {
    ActorData* a = Player();
    ActorCustomizerPlayer& look = Look(*a);
    look.ApplyEquipmentSet(EquipmentSet(), false);
    const auto material = look.bodyMaterial;
    const Color red(1, 0, 0, 1);
    // 24, 29, 31 and 35 have their channels written by another slot, or none.
    const engine::Material before = *material;
    // The snapshot above is a copy by value, so it keeps the old colours while the live material
    // is written. Every named channel is compared, which also catches a write to the wrong one.
    for (ItemSlot s : {ItemSlot::ScleraColor, ItemSlot::Metal3Color, ItemSlot::Leather2Color,
                       ItemSlot::Cloth3Color, ItemSlot::Body}) {
        look.SetColour(s, red, true);
        for (const char* name : ActorCustomizerPlayer::ColourPropertyNames())
            EXPECT_EQ(material->GetColor(name), before.GetColor(name)) << name << " " << static_cast<int>(s);
    }
    // Setting the second cloth colour also writes the third at three quarters, alpha included:
    // 0.8, 0.4, 1, 1 becomes 0.6, 0.3, 0.75, 0.75. Leather and metal below pass their colour on
    // unscaled.
    look.SetColour(ItemSlot::Cloth2Color, Color(0.8f, 0.4f, 1, 1), true);
    EXPECT_EQ(Channel(look, "_CLOTH2COLOR"), Color(0.8f, 0.4f, 1, 1));
    EXPECT_EQ(Channel(look, "_CLOTH3COLOR"), Color(0.6f, 0.3f, 0.75f, 0.75f));
    look.SetColour(ItemSlot::Leather1Color, red, true);
    EXPECT_EQ(Channel(look, "_LEATHER2COLOR"), red);
    look.SetColour(ItemSlot::Metal2Color, red, true);
    EXPECT_EQ(Channel(look, "_METAL3COLOR"), red);
    EXPECT_EQ(look.bodyMaterial, material);  // one copy, written in place
    // Each slot that has a renderer must use the one material, since a colour written to it
    // reaches only the parts that share it.
    for (const auto& r : look.renderersBySlot) {
        if (r) {
            EXPECT_EQ(r->sharedMaterial(), material);
        }
    }
    // A set's packed colour: 0xRRGGBB, alpha 1.
    EquipmentSet set;
    // Split by bytes, FF gives red 255/255 = 1, 80 gives green 128/255 and 00 gives blue 0.
    set.c_s = 0xFF8000;
    look.ApplyColours(set);
    EXPECT_EQ(Channel(look, "_SKINCOLOR"), Color(1, 128 / 255.0f, 0, 1));
}

TEST_F(CustomizerTest, ArmourTemplatesFollowTheSexAndUnknownIdsHideTheSlot) {
    ActorData* a = Player("CharacterFemale");
    ActorCustomizerPlayer& look = Look(*a);
    ASSERT_FALSE(look.male);
    EquipmentSet peer;
    // Ids far too high and below zero stand beside one valid id, so the test also shows that bad
    // entries neither throw nor keep the valid item from being worn.
    peer.b = 999;
    peer.bt = -5;
    peer.hc = 1000000;
    peer.g = 1;
    EXPECT_NO_THROW(look.ApplyEquipmentSet(peer, false));
    EXPECT_FALSE(Shown(Part(look, ItemSlot::Body)));
    EXPECT_FALSE(Shown(Part(look, ItemSlot::Boots)));
    EXPECT_FALSE(Shown(Part(look, ItemSlot::HeadCovering)));
    SkinnedMeshRenderer& gloves = Part(look, ItemSlot::Gloves);
    ASSERT_TRUE(Shown(gloves));
    // The same gloves resolve to mesh_m_g_leather_gloves on the warrior of the merging test; only
    // the sex in the name differs.
    EXPECT_EQ(gloves.sharedMesh->name, "mesh_f_g_leather_gloves");
    // Bound by name onto this character's own bones.
    ASSERT_EQ(gloves.bones.size(), 2u);
    EXPECT_EQ(gloves.bones[0]->gameObject()->name(), "LeftHand");
    EXPECT_TRUE(gloves.bones[0]->IsChildOf(a->transform()));

    // A record with only a male mesh hides the slot on a female character.
    auto* armour = const_cast<ItemDataArmor*>(
        dynamic_cast<const ItemDataArmor*>(ItemsStatsContainer::GetItem(ItemType::Body, 2)));
    ASSERT_NE(armour, nullptr);
    armour->smrFemale.clear();
    EXPECT_FALSE(look.SetSlotItem(ItemSlot::Body, 2));
    EXPECT_FALSE(Shown(Part(look, ItemSlot::Body)));
    // A slot hidden by a failed change must recover: the next item with a female mesh shows it
    // again.
    EXPECT_TRUE(look.SetSlotItem(ItemSlot::Body, 1));
    EXPECT_EQ(Part(look, ItemSlot::Body).sharedMesh->name, "mesh_f_b_padded_jerkin");
}

TEST_F(CustomizerTest, MergingFinishesLaterAndTheCounterKeepsTheLookWhileItIsUnchanged) {
    // Registered before the player exists, so the counter is there to receive the combined model
    // when merging finishes.
    ScoreCounter* counter = Counter(kOther);
    ActorData* a = Player();
    ActorCustomizerPlayer& look = Look(*a);
    auto& combiner = *a->gameObject()->GetComponent<SkinnedMeshCombiner>();
    EquipmentSet set;
    set.g = 1;
    // The true only requests a merge. It is still pending after one frame and done after three,
    // which is why later parts of this test run three frames before looking.
    look.ApplyEquipmentSet(set, true);
    EXPECT_FALSE(look.merged);
    Frames(1);
    EXPECT_FALSE(look.merged);  // handed over this frame, combined on the next
    Frames(2);
    ASSERT_TRUE(look.merged);
    EXPECT_EQ(combiner.combinesBuilt, 1);
    SkinnedMeshRenderer& combined = *combiner.CombinedRenderer();
    EXPECT_EQ(combined.sharedMesh->name, "Combined Mesh");
    EXPECT_GT(combined.sharedMesh->vertexCount(), 0);
    EXPECT_FALSE(Part(look, ItemSlot::Gloves).gameObject()->activeSelf());
    ASSERT_NE(counter->characterModel.TryGet(), nullptr);
    // Kept for comparison by identity: the respawned actor must show this very mesh, not an equal
    // one built again.
    const auto kept = combined.sharedMesh;

    // Merged: a new set is ignored until the parts are split again.
    EquipmentSet other = set;
    // The change would take the gloves off, yet their mesh stays because ApplyEquipmentSet does
    // nothing while the look is merged.
    other.g = 0;
    look.ApplyEquipmentSet(other, false);
    EXPECT_EQ(Part(look, ItemSlot::Gloves).sharedMesh->name, "mesh_m_g_leather_gloves");
    // Splitting brings the separate parts back and disables the combined renderer, without
    // destroying it.
    look.SplitMeshes();
    EXPECT_TRUE(Part(look, ItemSlot::Gloves).gameObject()->activeSelf());
    EXPECT_FALSE(combined.enabled());

    // A respawn with the same look, colours changed only: the kept mesh.
    engine::Destroy(a->gameObject());
    Frames(1);
    ActorData* again = Player();
    // Colours live in the material and not in the mesh, so a different skin colour must not count
    // as a new look.
    set.c_s = 0x102030;
    Look(*again).ApplyEquipmentSet(set, true);
    Frames(3);
    auto& combiner2 = *again->gameObject()->GetComponent<SkinnedMeshCombiner>();
    ASSERT_TRUE(Look(*again).merged);
    // This combiner belongs to the new actor and starts from zero, so a count of 0 with merged set
    // means the mesh came from the counter.
    EXPECT_EQ(combiner2.combinesBuilt, 0);
    EXPECT_EQ(combiner2.CombinedRenderer()->sharedMesh, kept);

    // New armour: combined anew.
    engine::Destroy(again->gameObject());
    Frames(1);
    ActorData* third = Player();
    set.b = 2;
    Look(*third).ApplyEquipmentSet(set, true);
    Frames(3);
    EXPECT_EQ(third->gameObject()->GetComponent<SkinnedMeshCombiner>()->combinesBuilt, 1);
    EXPECT_NE(third->gameObject()->GetComponent<SkinnedMeshCombiner>()->CombinedRenderer()->sharedMesh, kept);
}

TEST_F(CustomizerTest, NpcsWearTheirTeamsSharedMaterial) {
    ActorData& npc = Target(kOther, 5);
    auto* look = dynamic_cast<ActorCustomizerNPC*>(npc.components->customizer.TryGet());
    ASSERT_NE(look, nullptr);
    SkinnedMeshRenderer& body = *npc.components->skinnedRenderers.front();
    const auto own = look->bodyMaterial;
    ASSERT_NE(own, nullptr);
    // The enemy team has no material of its own here and keeps the one the NPC came with; teams 0
    // and 1 each replace it.
    look->SetTeam(GameConstants::ENEMY_TEAM_ID);
    EXPECT_EQ(body.sharedMaterial(), own);
    look->SetTeam(0);
    EXPECT_EQ(body.sharedMaterial(), look->materialTeam0);
    look->SetTeam(1);
    EXPECT_EQ(body.sharedMaterial(), look->materialTeam1);
    // The tint is compared by name because it is a copy. It must come from the team material worn
    // at this moment, not from the NPC's own.
    look->SetHighlight(true);
    EXPECT_EQ(look->highlightMaterial->name, look->materialTeam1->name);
}

TEST_F(CustomizerTest, PotionBottlesKeepTheirOwnColours) {
    // Builds a bottle with a Glass material of its own and sets the renderer field by hand, as
    // nothing else would fill it here.
    auto bottle = [] {
        GameObject* go = GameObject::Create("Bottle");
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->SetSharedMaterial(std::make_shared<engine::Material>("Glass"));
        auto* p = go->AddComponent<PotionColorAssigner>();
        p->potionRenderer = r;
        return p;
    };
    PotionColorAssigner* a = bottle();
    PotionColorAssigner* b = bottle();
    a->AssignColor(Color(1, 0, 0, 1));
    b->AssignColor(Color(0, 1, 0, 0.5f));
    // A second assignment must replace the first outright, alpha included, and leave the other
    // bottle red.
    b->AssignColor(Color(0, 0, 1, 0.5f));
    EXPECT_EQ(a->potionRenderer->material()->color(), Color(1, 0, 0, 1));
    EXPECT_EQ(b->potionRenderer->material()->color(), Color(0, 0, 1, 0.5f));
}

}  // namespace
}  // namespace customizertest
