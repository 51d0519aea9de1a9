#include "debug/SimulationBot.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvale::Brinholt {

using Platform::Vector2;
using Platform::Vector3;

namespace {

float FlatDistance(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// A fish flees from a boat this close (its detector's radius in the fish template).
constexpr float kFishFright = 6;
// A fish chased this long without coming into reach is left alone for a while.
constexpr float kGiveUpChase = 12, kIgnoreFor = 40;
// Nearer than this (units) a chased fish should soon be in reach.
constexpr float kNear = 25;
// Nothing caught for this long (seconds): the idle stall's fish are worth the trip.
constexpr float kSlowFishing = 40;
// Slower than this while pushing (units per second) is stuck on a shore.
constexpr float kStuckSpeed = 1;
// How near a fish's ring point counts as meeting it (inside its fright distance).
constexpr float kMeetReach = 4;
// Units per second of closing speed asked per unit of distance too far from a followed fish.
constexpr float kFollowGain = 2.5f;

// How much faster the bot believes it earns with one more level of an upgrade, as a fraction of
// its earning rate, from the level's attribute now and next. Speed and reach count three times as
// much while the fish flee faster than the boat (a fleeing fish then gets away). Tuned by hand; the
// simulator's job is to show where it is wrong.
double RateGain(const std::string& name, double now, double next, bool fishOutrunBoat) {
    const double step = now > 0 ? (next - now) / now : 0;
    const double chase = fishOutrunBoat ? 3 : 1;
    if (name == "CargoCapacity") return 0.5 * step;         // fewer trips to the stall
    if (name == "FishingPower") return 0.4 * step;          // fish landed sooner
    if (name == "FishingArea") return 0.25 * chase * step;  // fish reached sooner, kept longer
    if (name == "BoatSpeed") return 0.4 * chase * step;     // every trip shorter
    return 0;
}

}  // namespace

SimulationBot::SimulationBot(Kind kind, unsigned seed) : kind_(kind), rng_(seed) {}

const SimulationBot::Site* SimulationBot::CheapestSite(const View& v) const {
    const Site* best = nullptr;
    for (const Site& s : v.sites)
        if (s.remainingCost > 0 && (!best || s.remainingCost < best->remainingCost)) best = &s;
    return best;
}

const SimulationBot::Place* SimulationBot::Nearest(const std::vector<Place>& places, Vector3 from) {
    const Place* best = nullptr;
    for (const Place& p : places)
        if (!best || FlatDistance(p.position, from) < FlatDistance(best->position, from)) best = &p;
    return best;
}

// The greedy bot buys a level when its price comes back well before the level is finished (the
// sites still to pay, at the rate earned so far), the soonest first; a power level when the fish it
// can catch now would not pay for the sites and the fish the level opens are worth its price. The
// wanderer buys the cheapest level when it has twice its price.
const SimulationBot::Upgrade* SimulationBot::BestUpgrade(const View& v, const Site* site) const {
    const Upgrade* best = nullptr;
    double bestPayback = std::numeric_limits<double>::max();
    const double rate = earned_ / std::max(v.time, 60.f);  // currency per second so far
    const double need = v.sitesCostLeft - v.currency;      // still to earn to finish
    const double timeToFinish = rate > 0 ? need / rate : 0;
    for (const Upgrade& u : v.upgrades) {
        if (u.maxed || u.nextCost > v.currency) continue;
        if (kind_ == Kind::Wanderer) {
            if (v.currency >= 2 * u.nextCost && (!best || u.nextCost < best->nextCost)) best = &u;
            continue;
        }
        if (need <= 0) continue;
        if (u.name == "FishingPower" && u.nextAttribute > v.fishingPower) {
            int opened = 0;
            for (auto& [power, value] : v.valueByPower)
                if (power > v.fishingPower && power <= u.nextAttribute) opened += value;
            if (v.catchableValue < 1.2 * (need + u.nextCost) && opened >= 0.8 * u.nextCost) return &u;
        }
        const double gain = RateGain(u.name, u.attribute, u.nextAttribute, v.fastestEscape >= v.boatSpeed);
        if (gain <= 0 || rate <= 0) continue;
        const double payback = u.nextCost / (rate * gain);
        if (payback > 0.5 * timeToFinish) continue;
        // Saving for a site it can nearly pay: keep the money.
        if (site && v.currency - u.nextCost < site->remainingCost && v.currency >= 0.7 * site->remainingCost)
            continue;
        if (payback < bestPayback) best = &u, bestPayback = payback;
    }
    return best;
}

SimulationBot::Decision SimulationBot::SteerTo(const View& v, Vector3 target, float arriveRadius, float dt,
                                               const char* goal) {
    Decision d;
    d.goal = goal;
    Vector3 to{target.x - v.boat.x, 0, target.z - v.boat.z};
    float dist = std::hypot(to.x, to.z);
    if (dist <= arriveRadius) return d;  // arrived: let go of the stick
    Vector2 push{to.x / dist, to.z / dist};
    // Stuck on a shore: the boat hardly moved while pushing. Turn aside for a moment.
    float moved = FlatDistance(v.boat, lastBoat_);
    stuckTime_ = moved < kStuckSpeed * dt ? stuckTime_ + dt : 0;
    if (stuckTime_ > 1.5f && dodgeLeft_ <= 0) {
        dodgeLeft_ = 1.2f;
        dodgeSign_ = std::uniform_int_distribution<int>(0, 1)(rng_) ? 1.f : -1.f;
        stuckTime_ = 0;
    }
    if (dodgeLeft_ > 0) {
        dodgeLeft_ -= dt;
        push = Vector2{-push.y * dodgeSign_, push.x * dodgeSign_};
    }
    d.push = push;
    return d;
}

SimulationBot::Decision SimulationBot::Fish(const View& v, float dt) {
    // When and where the boat can meet each fish: a fish on its ring swims about as fast as the
    // boat, so the bot heads for the first point of the ring it can reach before the fish does and
    // waits there; a fleeing fish is simply followed.
    const float speed = 0.85f * std::max(v.boatSpeed, 1.f);  // with the turns and the start
    auto meet = [&](size_t i, Vector3& where) {
        const std::vector<Vector3>* future = i < v.fishFuture.size() ? &v.fishFuture[i] : nullptr;
        if (future)
            for (size_t k = 0; k < future->size(); ++k) {
                const float t = kFutureStep * static_cast<float>(k + 1);
                if (FlatDistance((*future)[k], v.boat) - kMeetReach <= speed * t) {
                    where = (*future)[k];
                    return t;
                }
            }
        where = v.fish[i];
        const float t = FlatDistance(v.fish[i], v.boat) / speed;
        return future && !future->empty() ? t + kFutureStep * static_cast<float>(future->size()) : t;
    };
    // Keep the fish being chased unless another can be met much sooner.
    size_t target = v.fish.size(), best = v.fish.size();
    float bestTime = std::numeric_limits<float>::max(), targetTime = 0;
    Vector3 bestWhere, targetWhere;
    for (size_t i = 0; i < v.fish.size(); ++i) {
        const int id = i < v.fishId.size() ? v.fishId[i] : -1;
        Vector3 where;
        const float t = meet(i, where);
        if (id == chased_) target = i, targetTime = t, targetWhere = where;
        if (auto it = ignoredUntil_.find(id); it != ignoredUntil_.end() && it->second > v.time) continue;
        if (t < bestTime) bestTime = t, best = i, bestWhere = where;
    }
    if (best == v.fish.size()) best = 0, bestWhere = v.fish[0];  // every fish given up on: try again
    if (target == v.fish.size() || targetTime > 1.5f * bestTime + 2) target = best, targetWhere = bestWhere;
    const int id = target < v.fishId.size() ? v.fishId[target] : -1;
    if (id != chased_) chased_ = id, chaseOutOfReach_ = 0;
    const float dist = FlatDistance(v.fish[target], v.boat);
    // Only the time spent near the fish without reaching it counts (not the way there).
    if (dist < v.fishingRadius)
        chaseOutOfReach_ = 0;
    else if (dist < kNear)
        chaseOutOfReach_ += dt;
    if (chaseOutOfReach_ > kGiveUpChase) ignoredUntil_[id] = v.time + kIgnoreFor, chased_ = -1;
    // Close by, follow the fish at a steady distance inside the crew's circle: go with it, nearer
    // when too far, let go of the stick when too near (a fleeing fish runs straight away from the
    // boat, and a boat right on top of it overshoots and loses it).
    if (dist < kFishFright + 0.5f) {
        const Vector3 vel = target < v.fishVelocity.size() ? v.fishVelocity[target] : Vector3{};
        const Vector3 toFish =
            Vector3{v.fish[target].x - v.boat.x, 0, v.fish[target].z - v.boat.z} / std::max(dist, 0.01f);
        const float keep = std::min(v.fishingRadius, kFishFright) - 2;
        const Vector3 want = Vector3{vel.x, 0, vel.z} + toFish * (kFollowGain * (dist - keep));
        Decision d;
        d.goal = "fish";
        const float pace = std::hypot(want.x, want.z);
        if (pace > 1) d.push = Vector2{want.x / pace, want.z / pace};
        return d;
    }
    return SteerTo(v, targetWhere, 1.5f, dt, "fish");
}

SimulationBot::Decision SimulationBot::Wander(const View& v, float dt) {
    wanderLeft_ -= dt;
    if (wanderLeft_ <= 0 || FlatDistance(wanderTarget_, v.boat) < 3) {
        std::uniform_real_distribution<float> pos(-v.levelExtent, v.levelExtent);
        wanderTarget_ = Vector3{pos(rng_), 0, pos(rng_)};
        wanderLeft_ = std::uniform_real_distribution<float>(8, 16)(rng_);
    }
    return SteerTo(v, wanderTarget_, 1, dt, "wander");
}

// An idle stall hands its fish over while the boat is inside its circle and the cargo has room; a
// hand-over that ran out starts again only when the boat leaves and comes back, so the bot waits
// just outside the circle until fish are ready, then goes in.
SimulationBot::Decision SimulationBot::AtIdleStall(const View& v, const Place& stall, float dt) {
    const float dist = FlatDistance(stall.position, v.boat);
    if (dist > stall.radius + 2) leavingIdleStall_ = false;
    if (leavingIdleStall_ || stall.waiting == 0) {
        leavingIdleStall_ = dist <= stall.radius + 2;
        const Vector3 out = stall.position + (v.boat - stall.position).Normalized() * (stall.radius + 4);
        return SteerTo(v, dist < 0.5f ? stall.position + Vector3{stall.radius + 4, 0, 0} : out, 1, dt,
                       "idle stall");
    }
    Decision d = SteerTo(v, stall.position, stall.radius * 0.4f, dt, "idle stall");
    // Inside with a hand-over going on: stay until it ends (cargo full or stall empty).
    if (dist <= stall.radius * 0.6f && (stall.waiting == 0 || v.cargoFree < 1)) leavingIdleStall_ = true;
    return d;
}

SimulationBot::Decision SimulationBot::Decide(const View& v, float dt) {
    if (v.currency > lastCurrency_) earned_ += v.currency - lastCurrency_;
    lastCurrency_ = v.currency;
    Decision d;
    if (!v.boatControllable) {
        lastBoat_ = v.boat;
        return d;
    }
    const bool greedy = kind_ == Kind::Greedy;
    const bool full = v.cargoFree < v.smallestFishSpace;
    const bool empty = v.cargoFree >= v.cargoCapacity;
    const Site* site = CheapestSite(v);
    const Place* idle = Nearest(v.idleStalls, v.boat);
    const bool seaEmpty = v.fish.empty();
    const auto finish = [&](Decision out) {
        lastBoat_ = v.boat;
        return out;
    };

    // Selling: once full (or, for the greedy bot, with nothing left to catch), go to the nearest
    // stall and stay until the cargo is empty.
    if (!v.stalls.empty() &&
        (full || (greedy && seaEmpty && !empty && (!idle || idle->waiting == 0 || v.cargoFree < 1))))
        selling_ = true;
    if (selling_ && (empty || v.stalls.empty())) selling_ = false, sellWait_ = 0;
    if (selling_) {
        const Place* stall = Nearest(v.stalls, v.boat);
        if (FlatDistance(stall->position, v.boat) <= stall->radius) {
            sellWait_ += dt;
            // The sale may have stopped part-way (a fish that does not fit a cargo run): leave and
            // come back after a while rather than wait for ever.
            if (sellWait_ > 20) selling_ = false, sellWait_ = 0;
        }
        return finish(SteerTo(v, stall->position, stall->radius * 0.5f, dt, "sell"));
    }

    // Paying: when the bot can pay the cheapest site off; the greedy bot also pays what it has when
    // there is nothing else to do.
    const bool idleHasFish = idle && idle->waiting > 0;
    if (site && v.currency > 0 &&
        (v.currency >= site->remainingCost || (greedy && seaEmpty && empty && !idleHasFish)))
        return finish(SteerTo(v, site->place.position, site->place.radius * 0.4f, dt, "pay"));

    // Upgrading: at the workshop when an upgrade is worth its price.
    if (v.workshop)
        if (const Upgrade* u = BestUpgrade(v, site)) {
            d = SteerTo(v, v.workshop->position, v.workshop->radius * 0.5f, dt, "upgrade");
            if (v.workshopScreenShown) d.buyUpgrade = u->name;
            return finish(d);
        }

    if (!greedy) return finish(Wander(v, dt));

    // Fishing: the fish in reach; with none left, the idle stall's produce. A full idle stall close
    // by is worth the detour while fishing too.
    const int aboard = v.cargoCapacity - v.cargoFree;
    if (aboard > lastAboard_) lastCatch_ = v.time;
    lastAboard_ = aboard;
    const bool fishingIdle = v.time - lastCatch_ > kSlowFishing;  // the sea gives little just now
    if (idle && (seaEmpty || (idle->waiting >= 6 && v.cargoFree >= idle->waiting &&
                              (fishingIdle || FlatDistance(idle->position, v.boat) < 40))))
        return finish(AtIdleStall(v, *idle, dt));
    if (!seaEmpty) return finish(Fish(v, dt));
    d.goal = "wait";
    return finish(d);
}

}  // namespace Corvale::Brinholt
