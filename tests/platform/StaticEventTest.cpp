#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/StaticEvent.h"

using Platform::StaticEvent;

namespace {

std::vector<std::string> gLog;

struct Listener {
    std::string name;
    StaticEvent<int>* event = nullptr;
    Listener* other = nullptr;
    void HandleA(int v) { gLog.push_back(name + ".A" + std::to_string(v)); }
    void HandleB(int v) { gLog.push_back(name + ".B" + std::to_string(v)); }
    void HandleLeaveOther(int v) {
        gLog.push_back(name + ".leave" + std::to_string(v));
        event->Leave<&Listener::HandleA>(other);
    }
    void HandleJoinOther(int v) {
        gLog.push_back(name + ".join" + std::to_string(v));
        event->Join<&Listener::HandleA>(other);
    }
    void HandleLeaveSelf(int v) {
        gLog.push_back(name + ".self" + std::to_string(v));
        event->Leave<&Listener::HandleLeaveSelf>(this);
    }
};

// An addressed event: every listener hears it, only the addressee acts.
struct Target {
    static inline StaticEvent<Target*, float> OnHit;
    float damage = 0;
    void HandleHit(Target* who, float d) {
        if (who == this) damage += d;
    }
};

using Log = std::vector<std::string>;

}  // namespace

TEST(StaticEvent, JoinOrderAndIdentityOfListenerPlusOperation) {
    gLog.clear();
    StaticEvent<int> e;
    Listener x{"x"}, y{"y"};
    EXPECT_FALSE(e.HasSubscribers());
    e.Join<&Listener::HandleA>(&x);
    e.Join<&Listener::HandleB>(&x);
    e.Join<&Listener::HandleA>(&y);
    e.Join<&Listener::HandleA>(&x);  // twice: called twice
    e.Raise(1);
    EXPECT_EQ(gLog, (Log{"x.A1", "x.B1", "y.A1", "x.A1"}));

    // Leaving removes the most recent equal entry only; an unknown pair does nothing.
    gLog.clear();
    e.Leave<&Listener::HandleA>(&x);
    e.Leave<&Listener::HandleB>(&y);
    e.Raise(2);
    EXPECT_EQ(gLog, (Log{"x.A2", "x.B2", "y.A2"}));
    e.Leave<&Listener::HandleA>(&x);
    e.Leave<&Listener::HandleB>(&x);
    e.Leave<&Listener::HandleA>(&y);
    EXPECT_FALSE(e.HasSubscribers());
}

TEST(StaticEvent, ChangesDuringARaise) {
    gLog.clear();
    StaticEvent<int> e;
    Listener a{"a"}, b{"b"}, c{"c"};
    a.event = b.event = c.event = &e;
    a.other = &b;  // a makes b leave before b's turn: b is not called in this raise
    e.Join<&Listener::HandleLeaveOther>(&a);
    e.Join<&Listener::HandleA>(&b);
    c.other = &c;  // c joins during the raise: called from the next raise on
    e.Join<&Listener::HandleJoinOther>(&c);
    e.Join<&Listener::HandleLeaveSelf>(&c);
    e.Raise(1);
    EXPECT_EQ(gLog, (Log{"a.leave1", "c.join1", "c.self1"}));
    gLog.clear();
    e.Raise(2);
    EXPECT_EQ(gLog, (Log{"a.leave2", "c.join2", "c.A2"}));
    EXPECT_EQ(e.SubscriberCount(), 4u);  // a, c.join, c.A twice
}

TEST(StaticEvent, AddressedEventReachesEveryoneButOnlyTheAddresseeActs) {
    Target t1, t2;
    Target::OnHit.Join<&Target::HandleHit>(&t1);
    Target::OnHit.Join<&Target::HandleHit>(&t2);
    if (Target::OnHit.HasSubscribers()) Target::OnHit.Raise(&t2, 3.0f);
    EXPECT_EQ(t1.damage, 0.0f);
    EXPECT_EQ(t2.damage, 3.0f);
    Target::OnHit.Leave<&Target::HandleHit>(&t1);
    Target::OnHit.Leave<&Target::HandleHit>(&t2);
    EXPECT_FALSE(Target::OnHit.HasSubscribers());
}
