/*
 * Exercises templates end to end: Resources loads a JSON file by name and caches it, Instantiate
 * turns the loaded template into live objects, and the tests compare fields, references and wake
 * events on the result. Broken paths and mistyped fields show at load, while missing records and
 * references to a component of the wrong type show at Instantiate; both ways return null, log what
 * is wrong and leave no objects. Instantiate also clones live trees, with references inside the
 * tree moved to the copy. Each test starts with an empty event log and the record ItemRec 7.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "TemplatesTest.h"
#include "TestComponents.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Records.h"
#include "platform/engine/Resources.h"

using namespace engine;
using namespace tplt;
using ::testing::HasSubstr;

namespace {

class TemplateTest : public templatetest::TemplatesTest {
protected:
    void SetUp() override {
        TemplatesTest::SetUp();
        Events().clear();
        // Registered by address, and the tests compare item.get() with &sword, so the record is a
        // member of the fixture and lives as long as the test that uses it.
        Records::Register("ItemRec", 7, &sword);
    }
    static GameObject* Child(GameObject* go, const char* path) {
        Transform* t = go->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    ItemRec sword{"sword"};
};

TEST_F(TemplateTest, EveryFieldTypeLoadsAndReferencesBindToTheInstance) {
    auto tpl = Resources::Load("AllFields");
    ASSERT_TRUE(tpl) << ::testing::PrintToString(logs);
    EXPECT_EQ(Resources::Load("AllFields"), tpl) << "loaded once, then cached";
    GameObject* go = Instantiate(*tpl, Vector3(10, 0, 0), Quaternion::identity);
    ASSERT_TRUE(go);
    EXPECT_EQ(go->name(), "Rig(Clone)");
    EXPECT_EQ(go->tag(), "Player");
    EXPECT_EQ(go->layer(), 8);
    EXPECT_EQ(go->transform()->position(), Vector3(10, 0, 0));

    auto* m = go->GetComponent<Mover>();
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->flying);
    EXPECT_EQ(m->hops, 3);
    EXPECT_FLOAT_EQ(m->jumpSpeed, 7.5f);
    EXPECT_TRUE(std::isinf(m->mass));
    EXPECT_EQ(m->label, "runner");
    EXPECT_EQ(m->mode, Mode::Fly);
    EXPECT_EQ(m->size, Vector2(1, 2));
    EXPECT_EQ(m->cell, Vector3Int(1, -2, 3));
    // Compared by angle, since turning Euler angles into a quaternion rounds and exact equality
    // could fail.
    EXPECT_LT(Quaternion::Angle(m->facing, Quaternion::Euler(0, 90, 0)), 0.01f);
    EXPECT_EQ(m->tint, Color(1, 0, 0, 128 / 255.f));
    EXPECT_EQ(m->tint32, Color32(0, 128, 255, 255));
    EXPECT_FLOAT_EQ(m->curve.Evaluate(1), 2);
    EXPECT_EQ(m->gradient.Evaluate(1), Color(0, 0, 1, 0.5f));
    EXPECT_EQ(m->weights, (std::vector<float>{0.5f, 1}));
    EXPECT_EQ(m->flags, (std::vector<bool>{true, false}));
    EXPECT_EQ(m->names, (std::vector<std::string>{"a", "b"}));

    GameObject* hips = Child(go, "Hips");
    GameObject* spine = Child(go, "Hips/Spine");
    GameObject* head = Child(go, "Hips/Spine/Head");
    ASSERT_TRUE(hips && spine && head);
    EXPECT_FLOAT_EQ(m->span.max, 2);
    // A reference inside a struct, alone or in a list, binds to the new instance's objects just as
    // a plain field does.
    EXPECT_EQ(m->span.marker, hips);
    ASSERT_EQ(m->spans.size(), 1u);
    EXPECT_EQ(m->spans[0].marker, spine);
    EXPECT_EQ(m->target, spine->transform());
    EXPECT_EQ(m->buddy, hips->GetComponent<FastMover>());
    EXPECT_EQ(m->recorder, spine->GetComponent<Recorder>()) << "references reach inactive objects";
    EXPECT_EQ(m->head, head);
    ASSERT_EQ(m->waypoints.size(), 3u);
    EXPECT_EQ(m->waypoints[0], go->transform()) << "\"\" is the template root";
    EXPECT_EQ(m->waypoints[2], head->transform());
    ASSERT_TRUE(m->spawn);
    EXPECT_EQ(m->spawn->name(), "Bullet");
    EXPECT_EQ(m->item.get(), &sword);

    // Inherited fields, the enabled switch, a replaced Transform, nested fields.
    auto* fast = hips->GetComponent<FastMover>();
    EXPECT_FLOAT_EQ(fast->boost, 2);
    EXPECT_FLOAT_EQ(fast->jumpSpeed, 3);
    EXPECT_FALSE(fast->enabled());
    EXPECT_FALSE(spine->activeSelf());
    EXPECT_EQ(spine->GetComponent<Recorder>()->id, 5);
    // transform() gives the base type, so the cast shows that Head was built with a WideTransform
    // in place of the plain one, with both its own width and the ordinary scale filled in.
    auto* wide = dynamic_cast<WideTransform*>(head->transform());
    ASSERT_TRUE(wide);
    EXPECT_FLOAT_EQ(wide->width, 3);
    EXPECT_EQ(wide->localScale(), Vector3(2, 2, 2));

    // A template field pointing at its own template loads and instantiates.
    GameObject* bullet = Instantiate(*m->spawn);
    ASSERT_TRUE(bullet);
    // Bullet's spawn names Bullet itself. The field refers to the shared template and builds
    // nothing, so this ends, whereas a template embedded in itself, SelfNest in the next test, is
    // refused.
    EXPECT_EQ(bullet->GetComponent<Mover>()->spawn.get(), m->spawn.get());
    Runtime::Step(0.02);
    EXPECT_EQ(bullet->GetComponent<Ticker>()->ticks, 1) << "the registry keeps the tick mask";
    EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);
}

TEST_F(TemplateTest, LoadErrorsNameTheFileAndTheField) {
    // Messages give the path from the file's root down to the bad key, with indexes from 0, so
    // spans[1] is the second entry. NotAnInteger shows that 1.5 is refused rather than rounded.
    // NestedError ends in a colon because the inner template's own error follows. The last row is
    // refused for the form of its name.
    const templatetest::ErrorCase cases[] = {
        {"BrokenRef", "BrokenRef.json: children[0].components.Mover.target: no child 'Hips/Spine'"},
        {"TypeMismatch", "TypeMismatch.json: components.Mover.jumpSpeed: expected number, got string"},
        {"UnknownComponent", "UnknownComponent.json: components.Mvoer: unknown component 'Mvoer'"},
        {"UnknownField", "UnknownField.json: components.Mover.jumpSped: unknown field of Mover"},
        {"UnknownStructField", "UnknownStructField.json: components.Mover.spans[1].mx: unknown field"},
        {"NotAnInteger", "NotAnInteger.json: components.Mover.hops: expected integer, got number 1.5"},
        {"MissingKey", "MissingKey.json: components.Mover.buddy: no component 'Recorder' on 'Arm'"},
        {"NestedError", "NestedError.json: children[1].template: template 'TypeMismatch' does not load: "},
        {"SelfNest", "contains an instance of itself"},
        {"BadJson", "BadJson.json: invalid JSON"},
        {"NoSuchFile", "NoSuchFile.json: cannot open the file"},
        {"../fixtures/templates/Bullet", "not a template name: '../fixtures/templates/Bullet'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Resources::Load(c.name), nullptr);
        EXPECT_THAT(TakeError(), HasSubstr(c.message));
        EXPECT_THROW(Resources::LoadOrThrow(c.name), TemplateError) << "a failed load is not cached";
    }
    EXPECT_TRUE(Runtime::AllObjects().empty());
}

TEST_F(TemplateTest, InstantiationErrorsNameTheFieldAndLeaveNothingBehind) {
    // These files do load: whether a record exists and whether a component has the right type is
    // checked when an instance is built, so the error comes from Instantiate.
    const templatetest::ErrorCase cases[] = {
        {"MissingRecord", "MissingRecord.json: components.Mover.item: no record ItemRec '99'"},
        {"WrongType", "WrongType.json: components.Mover.buddy: component 'Recorder' on 'Arm' is not a Mover"},
        {"NoneOfType", "NoneOfType.json: components.Mover.buddy: no Mover on 'Arm'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tpl = Resources::Load(c.name);
        ASSERT_TRUE(tpl);
        EXPECT_EQ(Instantiate(*tpl), nullptr);
        EXPECT_THAT(TakeError(), HasSubstr(c.message));
        EXPECT_TRUE(Runtime::AllObjects().empty());
        EXPECT_TRUE(Events().empty()) << "nothing woke";
    }
    // The record is looked up at each instantiation: registered later, it resolves.
    Records::Register("ItemRec", 99, &sword);
    EXPECT_TRUE(Instantiate(*Resources::Load("MissingRecord")));
}

TEST_F(TemplateTest, WholeTemplateWakesBeforeAnyStart) {
    GameObject* go = Instantiate(*Resources::LoadOrThrow("Squad"));
    ASSERT_TRUE(go);
    // Parents come before their children, root first, and all three Awakes have run when
    // Instantiate returns; Start waits for the step below.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Squad(Clone).Awake", "A.Awake", "Muzzle.Awake"}));
    EXPECT_EQ(go->GetComponent<Recorder>()->visibleInAwake, 3u) << "the root's Awake sees the whole tree";
    Events().clear();
    Runtime::Step(0.02);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Squad(Clone).Start", "A.Start", "Muzzle.Start"}));
}

TEST_F(TemplateTest, NestedTemplatesTakeOverridesAndKeepTheirReferencesInside) {
    GameObject* go = Instantiate(*Resources::LoadOrThrow("Soldier"));
    ASSERT_TRUE(go) << ::testing::PrintToString(logs);
    GameObject* left = Child(go, "Left");
    GameObject* right = Child(go, "Right");
    ASSERT_TRUE(left && right);
    auto* lm = left->GetComponent<Mover>();
    auto* rm = right->GetComponent<Mover>();

    // The outer file's references reach into the instances.
    EXPECT_EQ(go->GetComponent<Mover>()->buddy, lm);
    EXPECT_EQ(go->GetComponent<Mover>()->target, Child(right, "Muzzle")->transform());
    // Overrides replace single fields (a reference resolves in the file that wrote it).
    EXPECT_EQ(lm->label, "left");
    EXPECT_FLOAT_EQ(lm->jumpSpeed, 1);
    // Left's target is written in Soldier, so the name is looked up there and finds the sibling
    // Right, which lies outside the embedded Weapon.
    EXPECT_EQ(lm->target, right->transform());
    EXPECT_FALSE(Child(left, "Muzzle")->activeSelf());
    EXPECT_EQ(Child(left, "Muzzle")->GetComponent<Recorder>()->id, 2);
    // The untouched instance keeps the template's values; its own reference stays inside it.
    EXPECT_EQ(rm->label, "weapon");
    // Both instances come from one template, yet this reference ends at Right's own Muzzle and not
    // at Left's.
    EXPECT_EQ(rm->target, Child(right, "Muzzle")->transform());
    EXPECT_EQ(Child(right, "Muzzle")->GetComponent<Recorder>()->id, 1);
    EXPECT_EQ(right->transform()->localPosition(), Vector3(1, 0, 0));
    // The embedded template itself is unchanged.
    GameObject* plain = Instantiate(*Resources::LoadOrThrow("Weapon"));
    EXPECT_EQ(plain->GetComponent<Mover>()->label, "weapon");
    EXPECT_TRUE(Child(plain, "Muzzle")->activeSelf());
}

TEST_F(TemplateTest, CloneRemapsReferencesInsideTheTreeAndKeepsOutsideOnes) {
    GameObject* outside = GameObject::Create("Outside");
    GameObject* root = GameObject::Create("Root");
    GameObject* arm = GameObject::Create("Arm");
    arm->transform()->SetParent(root->transform());
    arm->transform()->SetLocalPosition({0, 1, 0});
    auto* m = root->AddComponent<Mover>();
    auto* armMover = arm->AddComponent<Mover>();
    m->label = "copied";
    m->SetEnabled(false);
    m->target = arm->transform();
    m->buddy = armMover;
    m->head = outside;
    // One span points inside the tree and one outside it: in the clone the first must move to the
    // cloned Arm, while the second must still be Outside.
    m->spans = {Span{1, 2, Ref<GameObject>(arm)}, Span{3, 4, Ref<GameObject>(outside)}};
    m->item = RecordRef<ItemRec>("ItemRec", 7);
    m->item.Resolve();

    GameObject* clone = Instantiate(root, Vector3(5, 0, 0), Quaternion::identity);
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->name(), "Root(Clone)");
    GameObject* cloneArm = Child(clone, "Arm");
    ASSERT_TRUE(cloneArm);
    // The clone's root is at (5, 0, 0) and Arm keeps its local (0, 1, 0), which adds up to (5, 1,
    // 0).
    EXPECT_EQ(cloneArm->transform()->position(), Vector3(5, 1, 0));
    auto* cm = clone->GetComponent<Mover>();
    EXPECT_EQ(cm->label, "copied");
    EXPECT_FALSE(cm->enabled());
    EXPECT_EQ(cm->target, cloneArm->transform());
    EXPECT_EQ(cm->buddy, cloneArm->GetComponent<Mover>());
    EXPECT_EQ(cm->head, outside);
    EXPECT_EQ(cm->spans[0].marker, cloneArm);
    EXPECT_EQ(cm->spans[1].marker, outside);
    EXPECT_EQ(cm->item.get(), &sword);
    EXPECT_EQ(m->target, arm->transform()) << "the original is untouched";

    // A component the registry does not know cannot be copied: nothing is made.
    const size_t before = Runtime::AllObjects().size();
    // The unregistered component sits on the child, not on the root being cloned, so one such
    // component anywhere below is enough to refuse the whole copy.
    arm->AddComponent<Unlisted>();
    EXPECT_EQ(Instantiate(root), nullptr);
    EXPECT_THAT(TakeError(), HasSubstr("cannot clone 'Arm': component tplt::Unlisted is not registered"));
    EXPECT_EQ(Runtime::AllObjects().size(), before);
}

TEST_F(TemplateTest, ResetEmptiesTheCache) {
    auto first = Resources::LoadOrThrow("Bullet");
    Runtime::Reset();
    auto second = Resources::LoadOrThrow("Bullet");
    // The reset emptied the cache, so the same name gives a new template. One taken before the
    // reset can still be passed to Instantiate, but yields null and an error, so code that holds a
    // template must load it again after a reset.
    EXPECT_NE(first, second);
    EXPECT_EQ(Instantiate(*first), nullptr) << "a template from before the reset is unloaded";
    EXPECT_THAT(TakeError(), HasSubstr("was unloaded"));
    EXPECT_TRUE(Instantiate(*second));
}

}  // namespace

namespace tplt {
// Registered apart from its base, as the game's classes are: the base's fields join at first use.
VDR_DERIVED_COMPONENT(FastMover, Mover, boost);
}  // namespace tplt
