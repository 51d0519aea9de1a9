#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/AddressedEvent.h"

using Platform::AddressedEvent;

namespace {

using Log = std::vector<std::string>;
Log gLog;

struct Fish;
AddressedEvent<Fish*, int> gHit;
Fish* Crowd(int i);

struct Fish {
    std::string name;
    Fish* other = nullptr;
    void HandleHit(Fish* who, int v) { gLog.push_back(name + ".hit(" + who->name + ")" + std::to_string(v)); }
    void HandleTwice(Fish*, int v) { gLog.push_back(name + ".twice" + std::to_string(v)); }
    // Leaves itself and `other`'s entry under `other`, joins under a new address and raises again.
    void HandleMeddle(Fish* who, int v) {
        gLog.push_back(name + ".meddle" + std::to_string(v));
        gHit.Leave<&Fish::HandleMeddle>(who, this);
        gHit.Leave<&Fish::HandleHit>(other, other);
        gHit.Join<&Fish::HandleHit>(who, this);  // waits for the next raise
        for (int i = 0; i < 64; ++i) gHit.Join<&Fish::HandleTwice>(Crowd(i), this);
        gHit.Raise(other, v + 1);  // nested: `other` has left already
    }
};

Fish* Crowd(int i) {
    static Fish crowd[64];
    return &crowd[i];
}

}  // namespace

TEST(AddressedEvent, ARaiseCallsItsAddresseesAndTheEveryAddressHandlersInJoinOrder) {
    gLog.clear();
    Fish a{"a"}, b{"b"};
    int tools = 0;
    gHit.Join<&Fish::HandleHit>(&a, &a);
    gHit.JoinFunction(&tools, [&tools](Fish* who, int v) {
        gLog.push_back("tool(" + who->name + ")" + std::to_string(v));
    });
    gHit.Join<&Fish::HandleHit>(&b, &b);
    gHit.Join<&Fish::HandleTwice>(&a, &a);
    gHit.Join<&Fish::HandleTwice>(&a, &a);  // twice: called twice
    EXPECT_EQ(gHit.SubscriberCount(), 5u);
    gHit.Raise(&a, 1);
    gHit.Raise(&b, 2);
    EXPECT_EQ(gLog, (Log{"a.hit(a)1", "tool(a)1", "a.twice1", "a.twice1", "tool(b)2", "b.hit(b)2"}));
    // Leaving needs the address it joined under; it removes one entry.
    gLog.clear();
    gHit.Leave<&Fish::HandleHit>(&b, &a);
    gHit.Leave<&Fish::HandleTwice>(&a, &a);
    gHit.LeaveFunction(&tools);
    gHit.Raise(&a, 3);
    EXPECT_EQ(gLog, (Log{"a.hit(a)3", "a.twice3"}));
    gHit.Leave<&Fish::HandleHit>(&a, &a);
    gHit.Leave<&Fish::HandleTwice>(&a, &a);
    gHit.Leave<&Fish::HandleHit>(&b, &b);
    EXPECT_FALSE(gHit.HasSubscribers());
}

// Handlers that leave, join (under their address and under new ones, which moves the table's
// buckets) and raise again while a raise runs.
TEST(AddressedEvent, HandlersMayJoinLeaveAndRaiseDuringARaise) {
    gLog.clear();
    Fish a{"a"}, b{"b"};
    a.other = &b;
    gHit.Join<&Fish::HandleMeddle>(&a, &a);
    gHit.Join<&Fish::HandleTwice>(&a, &b);
    gHit.Join<&Fish::HandleHit>(&b, &b);
    gHit.Raise(&a, 1);
    EXPECT_EQ(gLog, (Log{"a.meddle1", "b.twice1"}));
    gLog.clear();
    gHit.Raise(&a, 5);
    gHit.Raise(&b, 6);
    EXPECT_EQ(gLog, (Log{"b.twice5", "a.hit(a)5"}));
    EXPECT_EQ(gHit.SubscriberCount(), 66u);
    gHit.Leave<&Fish::HandleTwice>(&a, &b);
    gHit.Leave<&Fish::HandleHit>(&a, &a);
    for (int i = 0; i < 64; ++i) gHit.Leave<&Fish::HandleTwice>(Crowd(i), &a);
    EXPECT_FALSE(gHit.HasSubscribers());
}
