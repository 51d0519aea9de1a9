#pragma once
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace Corvale::Brinholt {

// A scripted player for the economy simulator. Each decision step it is shown what a player sees
// of the level (a View) and answers with a joystick push and, at the workshop, an upgrade to buy.
// The greedy bot steers to the nearest fish its crew can catch, sells when the cargo is full, pays
// the cheapest open site once it can afford it, buys the upgrade that pays back first and collects
// the idle stall's fish when the sea is empty; the wanderer cruises to random points and only
// sells and pays when it happens to be able to.
class SimulationBot {
public:
    enum class Kind { Greedy, Wanderer };
    static constexpr int kFutureSteps = 16;
    static constexpr float kFutureStep = 0.5f;  // seconds

    struct Place {
        Platform::Vector3 position;
        float radius = 2;  // how close counts as inside
        int waiting = 0;   // fish an idle stall holds ready
    };
    struct Site {
        Place place;
        int remainingCost = 0;
        std::string name;
    };
    struct Upgrade {
        std::string name;
        int level = 0;
        double nextCost = 0;
        double attribute = 0;      // what the level gives now
        double nextAttribute = 0;  // and what the next level gives
        bool maxed = false;
    };
    struct View {
        float time = 0;
        Platform::Vector3 boat;
        bool boatControllable = true;  // false while the boat is moved, or the level paused
        int cargoFree = 0;
        int cargoCapacity = 0;
        int smallestFishSpace = 1;
        int currency = 0;
        int fishingPower = 1;
        bool fishUncatchableByPower = false;          // fish the crew is too weak for exist
        std::vector<Platform::Vector3> fish;          // catchable fish, by position
        std::vector<Platform::Vector3> fishVelocity;  // and their movement, units per second
        std::vector<int> fishId;                      // and who they are, the same from look to look
        // and where each will be every kFutureStep seconds while it swims its ring (empty while it
        // flees)
        std::vector<std::vector<Platform::Vector3>> fishFuture;
        int catchableValue = 0;           // what the catchable fish still in the sea sell for
        std::map<int, int> valueByPower;  // what the fish still in the sea sell for, by power needed
        float fastestEscape = 0;          // the quickest flight of those the crew can catch or nearly
        float boatSpeed = 6;              // top speed, units per second
        float fishingRadius = 8;          // the crew's circle
        std::vector<Place> stalls;        // where cargo sells
        std::vector<Place> idleStalls;    // where produced fish are handed over
        std::vector<Site> sites;          // open building sites
        int sitesCostLeft = 0;            // what every site not built yet still costs
        std::optional<Place> workshop;    // the upgrade screen's circle
        bool workshopScreenShown = false;
        std::vector<Upgrade> upgrades;
        float levelExtent = 60;  // half-width of the playable sea around the origin
    };
    struct Decision {
        Platform::Vector2 push;  // joystick direction, length at most 1
        std::string buyUpgrade;  // empty: buy nothing
        std::string goal;        // what it is doing, for the log
    };

    SimulationBot(Kind kind, unsigned seed);
    Decision Decide(const View& view, float dt);
    Kind GetKind() const { return kind_; }

private:
    Decision SteerTo(const View& v, Platform::Vector3 target, float arriveRadius, float dt, const char* goal);
    Decision Fish(const View& v, float dt);
    Decision Wander(const View& v, float dt);
    Decision AtIdleStall(const View& v, const Place& stall, float dt);
    const Site* CheapestSite(const View& v) const;
    const Upgrade* BestUpgrade(const View& v, const Site* site) const;
    static const Place* Nearest(const std::vector<Place>& places, Platform::Vector3 from);

    Kind kind_;
    std::mt19937 rng_;
    bool selling_ = false;           // heading for or waiting at a stall until the cargo is empty
    float sellWait_ = 0;             // seconds spent at the stall
    bool leavingIdleStall_ = false;  // out of the idle stall's circle before coming back
    Platform::Vector3 wanderTarget_;
    float wanderLeft_ = 0;
    Platform::Vector3 lastBoat_;
    float stuckTime_ = 0;
    float dodgeLeft_ = 0;
    float dodgeSign_ = 1;
    // What the bot has earned so far (currency gained), for the pay-back of an upgrade.
    int lastCurrency_ = 0;
    int lastAboard_ = 0;   // cargo slots used at the last decision
    float lastCatch_ = 0;  // when the cargo last grew
    double earned_ = 0;
    // The fish being chased, how long it has stayed out of the crew's reach, and fish given up on
    // (out of reach behind an island) until a time.
    int chased_ = -1;
    float chaseOutOfReach_ = 0;
    std::map<int, float> ignoredUntil_;
};

}  // namespace Corvale::Brinholt
