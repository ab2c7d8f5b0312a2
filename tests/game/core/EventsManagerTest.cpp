/*
 * Checks the event bus through its currency event: listeners append to a shared log as they are
 * called, and each test compares that log with the expected order. A subscription is an object
 * paired with one of its operations, and removal finds it by comparing that pair. The tests cover
 * repeated subscriptions, changes and nested raises made from inside a handler, a handler that
 * throws, and listeners that are destroyed or cleared by a runtime reset. The ability event stands
 * in for payloads of several values.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "CoreTest.h"
#include "game/core/EventsManager.h"
#include "platform/engine/GameObject.h"

using namespace VDR;

namespace {

// The log all handlers share, so its order is the order of the calls across listeners. An entry is
// the listener's name and the value raised, as in A1.
std::vector<std::string> gCalls;

// Handlers keep this object's address, so a listener must stay where it is while subscribed.
// Because they do, changing during takes effect without subscribing again.
struct Listener {
    std::string name;
    std::function<void()> during;  // runs inside the handler
    void OnCurrency(int balance) {
        gCalls.push_back(name + std::to_string(balance));
        // Runs after the entry is logged, so a listener's own call comes before anything its
        // action causes.
        if (during) during();
    }
    void OnOther(int) { gCalls.push_back(name + "-other"); }
    EventsManager::CurrencyChangedEvent::Handler handler() { return {this, &Listener::OnCurrency}; }
};

class ListenerBase : public engine::Behaviour {
public:
    void OnCurrency(int) { gCalls.push_back("component"); }
};
// Subscribes with an operation its base declares.
class ListenerComponent : public ListenerBase {};

class EventsManagerTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        gCalls.clear();
    }
    // Clears the log first, so the result holds one raise only. A handler that raises again must
    // call the event itself, or it would wipe the outer raise's entries.
    std::vector<std::string> Raise(int value) {
        gCalls.clear();
        EventsManager::RaiseCurrencyChanged(value);
        return gCalls;
    }
    Listener a{"A", {}}, b{"B", {}}, c{"C", {}}, d{"D", {}};
};

using V = std::vector<std::string>;

TEST_F(EventsManagerTest, SubscriptionsCountAndRemoveTheLastEqualHandler) {
    EventsManager::RaiseScreenHidden(ScreenId{3});  // no listener: nothing happens

    EventsManager::AddCurrencyChangedListener(a.handler());
    EventsManager::AddCurrencyChangedListener(b.handler());
    EventsManager::AddCurrencyChangedListener(a.handler());
    EXPECT_EQ(Raise(1), (V{"A1", "B1", "A1"}));

    // A handler built anew for the same object and operation removes the last subscription.
    EventsManager::RemoveCurrencyChangedListener({&a, &Listener::OnCurrency});
    // Taking out the first A instead of the last would have given B2, A2.
    EXPECT_EQ(Raise(2), (V{"A2", "B2"}));

    // Another operation of the same object, or the same operation of another object, is not equal.
    EventsManager::RemoveCurrencyChangedListener({&a, &Listener::OnOther});
    // C is not subscribed at this point: removing an unknown handler changes nothing.
    EventsManager::RemoveCurrencyChangedListener(c.handler());
    EXPECT_EQ(Raise(3), (V{"A3", "B3"}));

    // Out of the middle, and back at the end, over and over: the lists reused keep the order.
    EventsManager::AddCurrencyChangedListener(c.handler());
    // Each pass goes from A B C to A C, then A C B, and ends at A B C again, so all three start
    // from the same list.
    for (int i = 0; i < 3; ++i) {
        EventsManager::RemoveCurrencyChangedListener(b.handler());
        EXPECT_EQ(Raise(5), (V{"A5", "C5"}));
        EventsManager::AddCurrencyChangedListener(b.handler());
        EXPECT_EQ(Raise(6), (V{"A6", "C6", "B6"}));
        EventsManager::RemoveCurrencyChangedListener(c.handler());
        EventsManager::AddCurrencyChangedListener(c.handler());
    }
    EventsManager::RemoveCurrencyChangedListener(c.handler());

    EventsManager::RemoveCurrencyChangedListener(a.handler());
    EventsManager::RemoveCurrencyChangedListener(b.handler());
    EXPECT_EQ(EventsManager::CurrencyChanged().count(), 0u);
    EXPECT_TRUE(Raise(4).empty());
}

TEST_F(EventsManagerTest, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
    struct Case {
        const char* what;
        std::function<void()> duringA;
        V first, second;
    };
    // A is the first to be called, so its change comes while B and C are still ahead in the raise.
    // first is the log of that raise, second the log of the next one.
    const std::vector<Case> cases = {
        {"A removes C", [&] { EventsManager::RemoveCurrencyChangedListener(c.handler()); },
         V{"A1", "B1", "C1"}, V{"A2", "B2"}},
        {"A adds D", [&] { EventsManager::AddCurrencyChangedListener(d.handler()); }, V{"A1", "B1", "C1"},
         V{"A2", "B2", "C2", "D2"}},
        // Each change takes the list the last one replaced: the one this raise walks stays as it is.
        {"A takes B out of the middle and back, five times",
         [&] {
             for (int i = 0; i < 5; ++i) {
                 EventsManager::RemoveCurrencyChangedListener(b.handler());
                 EventsManager::AddCurrencyChangedListener(b.handler());
             }
         },
         V{"A1", "B1", "C1"}, V{"A2", "C2", "B2"}},
        {"A raises again",
         [&] {
             a.during = nullptr;
             // The inner raise runs to its end inside A's handler, so A9, B9 and C9 are logged
             // before the outer raise goes on to B1.
             EventsManager::RaiseCurrencyChanged(9);
         },
         V{"A1", "A9", "B9", "C9", "B1", "C1"}, V{"A2", "B2", "C2"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        // Clears the subscriptions left by the case before; otherwise they would be called again
        // here and the logs would grow from case to case.
        engine::Runtime::Reset();
        for (Listener* l : {&a, &b, &c}) EventsManager::AddCurrencyChangedListener(l->handler());
        a.during = tc.duringA;
        EXPECT_EQ(Raise(1), tc.first);
        // Without this the action would run again in the second raise, and the case that adds D
        // would subscribe it twice.
        a.during = nullptr;
        EXPECT_EQ(Raise(2), tc.second);
    }
}

TEST_F(EventsManagerTest, PayloadArrivesInOrder) {
    struct AbilityListener {
        std::vector<int> got;
        void OnSelected(ItemType type, int abilityId, int slot) {
            got = {static_cast<int>(type), abilityId, slot};
        }
    } listener;
    EventsManager::AddAbilitySelectedListener({&listener, &AbilityListener::OnSelected});
    // The three values differ, so any two arriving swapped would show.
    EventsManager::RaiseAbilitySelected(ItemType::Ability, 7, 2);
    EXPECT_EQ(listener.got, (std::vector<int>{14, 7, 2}));
    // The listener is a local, so it is unsubscribed before its address stops being valid.
    EventsManager::RemoveAbilitySelectedListener({&listener, &AbilityListener::OnSelected});
}

TEST_F(EventsManagerTest, AFailingHandlerStopsTheRaiseAndReachesTheRaiser) {
    for (Listener* l : {&a, &b, &c}) EventsManager::AddCurrencyChangedListener(l->handler());
    b.during = [] { throw std::runtime_error("listener failed"); };
    gCalls.clear();
    EXPECT_THROW(EventsManager::RaiseCurrencyChanged(1), std::runtime_error);
    // B logs before it throws, so its entry is there, while C is not reached.
    EXPECT_EQ(gCalls, (V{"A1", "B1"}));
    b.during = nullptr;
    // The exception must not cost any subscription: the next raise reaches all three again.
    EXPECT_EQ(Raise(2), (V{"A2", "B2", "C2"}));
}

TEST_F(EventsManagerTest, DestroyedListenerIsNeverCalledAndResetClearsTheBus) {
    auto* comp = engine::GameObject::Create("L")->AddComponent<ListenerComponent>();
    EventsManager::AddCurrencyChangedListener({comp, &ListenerComponent::OnCurrency});
    // Naming an inherited operation through the derived class gives a pointer to the base's
    // member, so this handler equals the one just added. Were they unequal, component would be
    // logged twice below.
    EventsManager::RemoveCurrencyChangedListener({comp, &ListenerBase::OnCurrency});
    EventsManager::AddCurrencyChangedListener({comp, &ListenerBase::OnCurrency});
    EventsManager::AddCurrencyChangedListener(a.handler());
    EXPECT_EQ(Raise(1), (V{"component", "A1"}));
    // The component is destroyed while still subscribed; the bus has to pass over it and still
    // call A.
    engine::DestroyImmediate(comp->gameObject());
    EXPECT_EQ(Raise(2), (V{"A2"}));

    engine::Runtime::Reset();
    // A is alive and was not removed, so the silence comes from the reset alone.
    EXPECT_TRUE(Raise(3).empty());
}

}  // namespace
