// Component lookups by type answer from a per-type table once a type has been asked about; these
// check the answers against dynamic_cast for layouts where the looked-up part does not sit at the
// component's own address.
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

struct IHit {
    virtual ~IHit() = default;
    virtual std::string Hit() const = 0;
    int hits = 0;
};
struct IHeal {
    virtual ~IHeal() = default;
    double healed = 0;
};
struct IShoved : IHit {
    std::string Hit() const override { return "shoved"; }
};
struct IBurnt : IHit {
    std::string Hit() const override { return "burnt"; }
};

class Plain : public Behaviour {};
class Derived : public Plain {};
// The interfaces after the component: their parts sit above its address.
class Mixed : public Behaviour, public IHeal, public IHit {
public:
    std::string Hit() const override { return "mixed"; }
};
// The interface first: the component part sits above the object's address.
class HitFirst : public IHit, public Behaviour {
public:
    std::string Hit() const override { return "hit-first"; }
};
// Two IHit parts: asking for IHit is ambiguous, so there is none to give.
class Twice : public Behaviour, public IShoved, public IBurnt {};
// One IHit shared by both paths to it.
struct IPushed : virtual IHit {};
struct IPulled : virtual IHit {};
class Diamond : public Behaviour, public IPushed, public IPulled {
public:
    std::string Hit() const override { return "diamond"; }
};
struct IArmour {
    virtual ~IArmour() = default;
    double armour[4] = {};
};
// The component part itself a virtual base: the distance from it to the IHit part depends on the
// most-derived type, as LeafMore slips its armour between the two.
class Leaf : public IHeal, public virtual Behaviour, public virtual IHit {
public:
    std::string Hit() const override { return "leaf"; }
};
class LeafMore : public virtual Behaviour, public virtual IArmour, public Leaf {
public:
    std::string Hit() const override { return "leaf-more"; }
};

template <class T>
T* ByCast(const GameObject* go) {
    for (auto& c : go->components())
        if (T* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

class LookupTest : public enginetest::EngineTest {};

template <class T>
void ExpectSameAsCast(const GameObject* go, const char* what) {
    for (int pass = 0; pass < 3; ++pass)
        EXPECT_EQ(go->GetComponent<T>(), ByCast<T>(go)) << what << " on " << go->name() << ", pass " << pass;
}

TEST_F(LookupTest, LookupsGiveWhatDynamicCastGivesForEveryLayout) {
    std::vector<GameObject*> objects;
    auto make = [&](const char* name, auto add) {
        GameObject* go = GameObject::Create(name);
        add(go);
        objects.push_back(go);
    };
    make("empty", [](GameObject*) {});
    make("plain", [](GameObject* go) { go->AddComponent<Plain>(); });
    make("derived", [](GameObject* go) { go->AddComponent<Derived>(); });
    make("mixed", [](GameObject* go) { go->AddComponent<Mixed>(); });
    make("hit-first", [](GameObject* go) { go->AddComponent<HitFirst>(); });
    make("twice", [](GameObject* go) { go->AddComponent<Twice>(); });
    make("twice-then-mixed", [](GameObject* go) {
        go->AddComponent<Twice>();
        go->AddComponent<Mixed>();
    });
    make("diamond", [](GameObject* go) { go->AddComponent<Diamond>(); });
    make("leaf", [](GameObject* go) { go->AddComponent<Leaf>(); });
    make("leaf-more", [](GameObject* go) { go->AddComponent<LeafMore>(); });

    // Every object is asked every question, so each type is asked about on types it is and is not.
    for (GameObject* go : objects) {
        ExpectSameAsCast<Component>(go, "Component");
        ExpectSameAsCast<Transform>(go, "Transform");
        ExpectSameAsCast<Behaviour>(go, "Behaviour");
        ExpectSameAsCast<Plain>(go, "Plain");
        ExpectSameAsCast<Derived>(go, "Derived");
        ExpectSameAsCast<Mixed>(go, "Mixed");
        ExpectSameAsCast<HitFirst>(go, "HitFirst");
        ExpectSameAsCast<IHit>(go, "IHit");
        ExpectSameAsCast<IHeal>(go, "IHeal");
        ExpectSameAsCast<IShoved>(go, "IShoved");
        ExpectSameAsCast<const IBurnt>(go, "const IBurnt");
        ExpectSameAsCast<IPulled>(go, "IPulled");
        ExpectSameAsCast<Leaf>(go, "Leaf");
        ExpectSameAsCast<IArmour>(go, "IArmour");
    }

    // The adjusted pointers are the real parts: calls and members land on the right object.
    struct Case {
        const char* object;
        const char* hit;  // what IHit::Hit answers, "" for none
    };
    const Case cases[] = {
        {"empty", ""},
        {"plain", ""},
        {"derived", ""},
        {"mixed", "mixed"},
        {"hit-first", "hit-first"},
        {"twice", ""},
        {"twice-then-mixed", "mixed"},
        {"diamond", "diamond"},
        {"leaf", "leaf"},
        {"leaf-more", "leaf-more"},
    };
    for (const Case& c : cases) {
        GameObject* go = GameObject::Find(c.object);
        ASSERT_NE(go, nullptr) << c.object;
        IHit* hit = go->GetComponent<IHit>();
        EXPECT_EQ(hit ? hit->Hit() : "", c.hit) << c.object;
        if (hit) {
            ++hit->hits;
            EXPECT_EQ(go->GetComponent<IHit>()->hits, 1) << c.object;
        }
    }
    // One static type, two distances from the component part to the IHit part.
    auto distance = [](const char* name) {
        GameObject* go = GameObject::Find(name);
        Component* leaf = ByCast<Leaf>(go);
        return reinterpret_cast<char*>(ByCast<IHit>(go)) - reinterpret_cast<char*>(leaf);
    };
    EXPECT_NE(distance("leaf"), distance("leaf-more"));
    EXPECT_EQ(GameObject::Find("twice")->GetComponent<IShoved>()->Hit(), "shoved");
    EXPECT_EQ(GameObject::Find("twice")->GetComponent<IBurnt>()->Hit(), "burnt");
    auto* heal = GameObject::Find("mixed")->GetComponent<IHeal>();
    heal->healed = 2.5;
    EXPECT_EQ(dynamic_cast<IHeal*>(GameObject::Find("mixed")->GetComponent<Mixed>())->healed, 2.5);
    auto* leafMore = GameObject::Find("leaf-more")->GetComponent<Behaviour>();
    EXPECT_EQ(dynamic_cast<LeafMore*>(leafMore), GameObject::Find("leaf-more")->GetComponent<Leaf>());
}

TEST_F(LookupTest, EveryLookupFormFindsTheLiveComponentsInHierarchyOrder) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(root->transform());
    HitFirst* doomed = root->AddComponent<HitFirst>();
    Mixed* kept = child->AddComponent<Mixed>();
    HitFirst* other = child->AddComponent<HitFirst>();

    EXPECT_EQ(root->GetComponentInChildren<IHit>(), static_cast<IHit*>(doomed));
    EXPECT_EQ(child->GetComponentInParent<HitFirst>(), other);
    EXPECT_EQ(FindObjectOfType<HitFirst>(), doomed);
    Destroy(doomed);
    Runtime::Step(0.02);

    EXPECT_EQ(root->GetComponent<IHit>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<IHit>(), static_cast<IHit*>(kept));
    EXPECT_EQ(root->GetComponentsInChildren<IHit>(),
              (std::vector<IHit*>{static_cast<IHit*>(kept), static_cast<IHit*>(other)}));
    EXPECT_EQ(FindObjectOfType<HitFirst>(), other);
    EXPECT_EQ(FindObjectsOfType<IHeal>(), std::vector<IHeal*>{static_cast<IHeal*>(kept)});

    // Remade after the destruction, and on a new object: the fresh components are found.
    HitFirst* again = root->AddComponent<HitFirst>();
    EXPECT_EQ(root->GetComponent<IHit>(), static_cast<IHit*>(again));
    GameObject* remade = GameObject::Create("remade");
    Destroy(remade);
    Runtime::Step(0.02);
    remade = GameObject::Create("remade");
    auto* diamond = remade->AddComponent<Diamond>();
    EXPECT_EQ(remade->GetComponent<IHit>()->Hit(), "diamond");
    EXPECT_EQ(remade->GetComponent<Behaviour>(), diamond);
    EXPECT_EQ(remade->GetComponent<HitFirst>(), nullptr);
    Destroy(again);
    Runtime::Step(0.02);

    child->SetActive(false);
    EXPECT_EQ(FindObjectOfType<HitFirst>(), nullptr);
    EXPECT_EQ(FindObjectOfType<HitFirst>(true), other);
    EXPECT_TRUE(FindObjectsOfType<IHeal>().empty());
}

// Transform kinds of this test alone, so the first question about each comes from the test.
class UiFirstRect : public RectTransform {};
class HereFirstRect : public RectTransform {};

// The UI library asks for rect transforms and graphics in its own code; in a shared build it and
// this program each hold their own copy of those lookups. Whichever asks first, both agree.
TEST_F(LookupTest, LookupsFromTheUiLibraryAndFromHereAgree) {
    GameObject* uiFirst = GameObject::Create("ui-first", std::make_unique<UiFirstRect>());
    GameObject* hereFirst = GameObject::Create("here-first", std::make_unique<HereFirstRect>());
    GameObject* plain = GameObject::Create("plain");
    for (GameObject* go : {uiFirst, hereFirst, plain}) go->AddComponent<Image>();
    auto* canvas = uiFirst->AddComponent<Canvas>();

    auto* fromUi = uiFirst->GetComponent<Image>()->rectTransform();
    EXPECT_EQ(fromUi, dynamic_cast<RectTransform*>(uiFirst->transform()));
    EXPECT_EQ(uiFirst->GetComponent<RectTransform>(), fromUi);
    EXPECT_EQ(canvas->rectTransform(), fromUi);

    auto* here = hereFirst->GetComponent<RectTransform>();
    EXPECT_EQ(here, dynamic_cast<RectTransform*>(hereFirst->transform()));
    EXPECT_EQ(hereFirst->GetComponent<Image>()->rectTransform(), here);

    EXPECT_EQ(plain->GetComponent<Image>()->rectTransform(), nullptr);
    EXPECT_EQ(plain->GetComponent<RectTransform>(), nullptr);
    EXPECT_EQ(ComponentCast<Graphic>(plain->transform()), nullptr);
    EXPECT_EQ(plain->GetComponent<Graphic>(), plain->GetComponent<Image>());
}

}  // namespace
