#include "debug/SimulationBot.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvale::Brinholt {

using Platform::Vector2;
using Platform::Vector3;

namespace {

float FlatDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A fish flees from a boat this close (its detector's radius in the fish template).
constexpr float kFishFright = 6;
// A fish chased this long without coming into reach is left alone for a while.
constexpr float kGiveUpChase = 12, kIgnoreFor = 40;
// Slower than this while pushing (units per second) is stuck on a shore.
constexpr float kStuckSpeed = 1;
// How far ahead of a swimming fish the bot aims at most, seconds.
constexpr float kMaxLead = 1.5f;

// Weight of one more level of an upgrade kind, against its price: what the greedy bot believes a
// level is worth in earning speed. Tuned by hand; the simulator's job is to show where it is wrong.
double UpgradeWorth(const std::string& name, bool weakCrew) {
    if (name == "CargoCapacity") return 1.0;
    if (name == "FishingPower") return weakCrew ? 1.2 : 0.25;
    if (name == "FishingArea") return 0.6;
    if (name == "BoatSpeed") return 0.5;
    return 0.3;
}

}  // namespace

SimulationBot::SimulationBot(Kind kind, unsigned seed) : kind_(kind), rng_(seed) {}

const SimulationBot::Site* SimulationBot::CheapestSite(const View& v) const {
    const Site* best = nullptr;
    for (const Site& s : v.sites)
        if (s.remainingCost > 0 && (!best || s.remainingCost < best->remainingCost)) best = &s;
    return best;
}

const SimulationBot::Upgrade* SimulationBot::BestUpgrade(const View& v) const {
    const Upgrade* best = nullptr;
    double bestScore = 0;
    for (const Upgrade& u : v.upgrades) {
        if (u.maxed || u.nextCost > v.currency) continue;
        double score = UpgradeWorth(u.name, v.fishUncatchableByPower) / std::max(1.0, u.nextCost);
        if (kind_ == Kind::Wanderer) score = 1.0 / std::max(1.0, u.nextCost);  // cheapest first
        if (!best || score > bestScore) best = &u, bestScore = score;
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

SimulationBot::Decision SimulationBot::Decide(const View& v, float dt) {
    Decision d;
    if (!v.boatControllable) {
        lastBoat_ = v.boat;
        return d;
    }
    const bool full = v.cargoFree < v.smallestFishSpace;
    const bool empty = v.cargoFree >= v.cargoCapacity;
    const Site* site = CheapestSite(v);

    // Selling: once full, go to the nearest stall and stay until the cargo is empty.
    if (full && !v.stalls.empty()) selling_ = true;
    if (selling_ && (empty || v.stalls.empty())) selling_ = false, sellWait_ = 0;
    if (selling_) {
        const Place* nearest = &v.stalls.front();
        for (const Place& p : v.stalls)
            if (FlatDistance(p.position, v.boat) < FlatDistance(nearest->position, v.boat)) nearest = &p;
        if (FlatDistance(nearest->position, v.boat) <= nearest->radius) {
            sellWait_ += dt;
            // The sale may have stopped part-way (a fish that does not fit a cargo run): leave and
            // come back after a while rather than wait for ever.
            if (sellWait_ > 20) selling_ = false, sellWait_ = 0;
        }
        d = SteerTo(v, nearest->position, nearest->radius * 0.5f, dt, "sell");
        lastBoat_ = v.boat;
        return d;
    }

    // Paying: the greedy bot goes when it can pay the cheapest site off, or when there is nothing
    // left to catch; the wanderer only when it can pay it off.
    bool nothingToCatch = v.fish.empty() && v.idleStalls.empty();
    if (site && v.currency > 0 &&
        (v.currency >= site->remainingCost || (kind_ == Kind::Greedy && nothingToCatch && empty))) {
        d = SteerTo(v, site->place.position, site->place.radius * 0.5f, dt, "pay");
        lastBoat_ = v.boat;
        return d;
    }

    // Upgrading: at the workshop when an upgrade is affordable and no site can be paid off.
    if (v.workshop && (!site || v.currency < site->remainingCost)) {
        if (const Upgrade* u = BestUpgrade(v)) {
            bool worthIt = kind_ == Kind::Greedy ? true : v.currency >= 2 * u->nextCost;
            if (worthIt) {
                d = SteerTo(v, v.workshop->position, v.workshop->radius * 0.5f, dt, "upgrade");
                if (v.workshopScreenShown) d.buyUpgrade = u->name;
                lastBoat_ = v.boat;
                return d;
            }
        }
    }

    if (kind_ == Kind::Wanderer) {
        wanderLeft_ -= dt;
        if (wanderLeft_ <= 0 || FlatDistance(wanderTarget_, v.boat) < 3) {
            std::uniform_real_distribution<float> pos(-v.levelExtent, v.levelExtent);
            wanderTarget_ = Vector3{pos(rng_), 0, pos(rng_)};
            wanderLeft_ = std::uniform_real_distribution<float>(8, 16)(rng_);
        }
        d = SteerTo(v, wanderTarget_, 1, dt, "wander");
        lastBoat_ = v.boat;
        return d;
    }

    // Fishing: the nearest catchable fish; with none left, the idle stalls' produce.
    if (!v.fish.empty()) {
        // Where each fish will be when the boat gets there, roughly: a fish on its ring swims about
        // as fast as the boat, so a chase from behind never closes.
        auto aimAt = [&](size_t i) {
            const Vector3 vel = i < v.fishVelocity.size() ? v.fishVelocity[i] : Vector3{};
            const float lead = std::min(FlatDistance(v.fish[i], v.boat) / std::max(v.boatSpeed, 1.f), kMaxLead);
            return v.fish[i] + vel * lead;
        };
        // Keep the fish being chased while it is there and not much farther than the nearest one.
        size_t target = v.fish.size(), nearest = v.fish.size();
        float nearestDist = std::numeric_limits<float>::max();
        for (size_t i = 0; i < v.fish.size(); ++i) {
            const int id = i < v.fishId.size() ? v.fishId[i] : -1;
            if (id == chased_) target = i;
            if (auto it = ignoredUntil_.find(id); it != ignoredUntil_.end() && it->second > v.time) continue;
            const float dist = FlatDistance(aimAt(i), v.boat);
            if (dist < nearestDist) nearestDist = dist, nearest = i;
        }
        if (nearest == v.fish.size()) nearest = 0;  // every fish given up on: try again anyway
        if (target == v.fish.size() || FlatDistance(aimAt(target), v.boat) > 2 * nearestDist + 5) target = nearest;
        const int id = target < v.fishId.size() ? v.fishId[target] : -1;
        if (id != chased_) chased_ = id, chaseOutOfReach_ = 0;
        const float dist = FlatDistance(v.fish[target], v.boat);
        chaseOutOfReach_ = dist < v.fishingRadius ? 0 : chaseOutOfReach_ + dt;
        if (chaseOutOfReach_ > kGiveUpChase) ignoredUntil_[id] = v.time + kIgnoreFor, chased_ = -1;
        // Close enough to fish: keep the fish inside the crew's circle but out of its own fright
        // distance, going along with it, so that it swims its ring and does not flee over an island.
        const Vector3 vel = target < v.fishVelocity.size() ? v.fishVelocity[target] : Vector3{};
        if (dist < v.fishingRadius - 0.8f && dist > kFishFright + 0.3f) {
            d.goal = "fish";
            const float speed = std::hypot(vel.x, vel.z);
            if (speed > 0.5f) d.push = Vector2{vel.x / speed, vel.z / speed};
        } else {
            d = SteerTo(v, dist <= kFishFright + 0.3f ? v.fish[target] : aimAt(target), 0.5f, dt, "fish");
        }
    } else if (!v.idleStalls.empty()) {
        d = SteerTo(v, v.idleStalls.front().position, v.idleStalls.front().radius * 0.5f, dt, "idle stall");
    } else if (!empty && !v.stalls.empty()) {
        selling_ = true;  // nothing left to catch: sell what is aboard
        d.goal = "sell";
    }
    lastBoat_ = v.boat;
    return d;
}

}  // namespace Corvale::Brinholt
