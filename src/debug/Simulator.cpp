/*
 * Plays one level headless, from load to win or time limit, with a bot in the player's seat, and
 * records what happened. Run starts the game's services, swipes past the start prompt, then loops:
 * the observer turns the live level into a view, the bot answers with a decision, the decision
 * goes in as joystick input or an upgrade purchase, and the engine runs a frame. Listeners on the
 * game's static events record sales, upgrades and the win along the way. Afterwards the level's
 * own numbers are checked for fish and prices that are out of reach.
 */
#include "debug/Simulator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "boat/Boat.h"
#include "boat/PlayerBoatController.h"
#include "debug/DebugConsole.h"
#include "economy/BoatWorkshop.h"
#include "economy/BuildingBuyer.h"
#include "economy/CurrencyManager.h"
#include "economy/FishStall.h"
#include "economy/IdleFishStall.h"
#include "economy/UpgradeScreen.h"
#include "economy/UpgradeTable.h"
#include "fishing/Fish.h"
#include "fishing/FishContainer.h"
#include "fishing/FishData.h"
#include "fishing/Fishermen.h"
#include "fishing/SplineControllerRB.h"
#include "flow/LevelManager.h"
#include "platform/core/Assets.h"
#include "platform/core/AuthoringError.h"
#include "platform/core/BuildList.h"
#include "platform/core/Engine.h"
#include "platform/core/Preferences.h"
#include "platform/core/PreferencesStore.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TriggerEventSender.h"
#include "platform/ui/UiSystem.h"
#include "ui/TapToPlay.h"
#include "utils/TouchInput2D.h"
#include "utils/TouchInput3D.h"

namespace Corvale::Brinholt {

using Platform::Engine;
using Platform::InputEvent;
using Platform::Vector3;

namespace {

constexpr float kDecisionStep = 0.1f;  // game seconds between bot decisions

// The game's services for one run, made and torn down in the order the executable uses.
struct Runtime {
    std::unique_ptr<Platform::PreferencesStore> store;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Platform::PhysicsWorld> physics;
    std::unique_ptr<Platform::InputSystem> input;
    std::unique_ptr<Platform::UiSystem> ui;

    // The input system is built on the engine, and both systems are then registered with it as
    // plain pointers while this struct keeps ownership. Static touch state is reset first because
    // it would otherwise carry over from an earlier run in the same process.
    Runtime(const std::string& assetDir, uint64_t seed) {
        CorvaleResources::CorvaleUtils::TouchInput2D::ResetStaticState();
        CorvaleResources::CorvaleUtils::TouchInput3D::ResetStaticState();
        store = Platform::PreferencesStore::Open(":memory:");
        Platform::Preferences::Bind(store.get());
        Platform::EngineOptions o;
        o.headless = true;
        o.seed = seed;
        o.assetDir = assetDir;
        engine = std::make_unique<Engine>(o);
        physics = std::make_unique<Platform::PhysicsWorld>(*engine);
        input = std::make_unique<Platform::InputSystem>(*engine, false);
        engine->AddSystem(input.get());
        ui = std::make_unique<Platform::UiSystem>();
        engine->AddSystem(ui.get());
    }
    // The order is written out because the default, members destroyed in reverse, would free the
    // UI before the engine. Here the UI is unregistered first and freed after the engine, while
    // physics and input go before it. The store is unbound before it is freed, so Preferences is
    // not left with a dangling pointer.
    ~Runtime() {
        engine->NotifyQuit();
        engine->RemoveSystem(ui.get());
        physics.reset();
        input.reset();
        engine.reset();
        ui.reset();
        Platform::Preferences::Bind(nullptr);
        store.reset();
        Platform::Assets::Clear();
        CorvaleResources::CorvaleUtils::TouchInput2D::ResetStaticState();
        CorvaleResources::CorvaleUtils::TouchInput3D::ResetStaticState();
    }
};

// Where a circle of the economy is: its sphere's centre and radius in the world.
std::optional<SimulationBot::Place> PlaceOf(const Platform::TriggerEventSender* circle) {
    // An inactive circle, such as that of a stall not built yet, yields nothing and so stays out
    // of the view.
    if (!circle || !circle->GetSceneObject()->ActiveInHierarchy()) return std::nullopt;
    const auto* sphere = circle->GetComponent<Platform::SphereCollider>();
    if (!sphere) return std::nullopt;
    const Platform::Bounds b = sphere->WorldBounds();
    return SimulationBot::Place{b.center, b.extents.x};
}

// What the bot sees of the level. The level's economy is gathered once at the start (a level's
// fish, stalls and workshop all exist from its load, inactive until built, and only fish leave).
class Observer {
public:
    explicit Observer(Engine& engine) {
        for (Fish* f : engine.FindObjectsOfType<Fish>(true))
            if (!f->IsCollectable()) fish_.push_back(f);
        for (FishStall* s : engine.FindObjectsOfType<FishStall>(true)) stalls_.push_back(s);
        for (IdleFishStall* s : engine.FindObjectsOfType<IdleFishStall>(true)) idleStalls_.push_back(s);
        for (BoatWorkshop* w : engine.FindObjectsOfType<BoatWorkshop>(true)) workshops_.push_back(w);
        for (BuildingBuyer* b : engine.FindObjectsOfType<BuildingBuyer>(true)) sites_.push_back(b);
        for (auto& ref : fish_) {
            const Vector3 p = ref->GetTransform()->Position();
            // Each fish pushes the sea's edge to 10 units beyond it, on either axis, from a
            // minimum of 40. A fish at x = 52 gives 62; one at x = 20 gives 30 and changes
            // nothing.
            extent_ = std::max({extent_, std::abs(p.x) + 10, std::abs(p.z) + 10});
            // Added for every fish, before the data check below can skip one, because lastSeen_
            // and fish_ are read with the same index.
            lastSeen_.push_back(p);
            const FishData* data = ref->FishData();
            if (!data) continue;
            // A linear search keeps the kinds in the order they are found; a map keyed by pointer
            // would order them by address and could shuffle the dead-end lines from run to run.
            auto it = std::find_if(stock_.begin(), stock_.end(), [&](auto& e) { return e.first == data; });
            if (it == stock_.end())
                stock_.emplace_back(data, 1);
            else
                ++it->second;
        }
    }

    bool screenShown = false;  // kept by the workshop's show and hide events

    // Fills a fresh view from the live objects, and also updates the remembered fish positions and
    // look time, so each call affects the velocities of the next one. Without a player boat the
    // view comes back with only time and extent set.
    SimulationBot::View Look(float time) {
        SimulationBot::View v;
        v.time = time;
        v.levelExtent = extent_;
        PlayerBoatController* player = PlayerBoatController::Instance();
        Boat* boat = player ? player->GetComponent<Boat>() : nullptr;
        if (!player || !boat) return v;
        v.boat = player->GetTransform()->Position();
        v.boatControllable = !player->InsideCutscene() && !LevelManager::GameIsPaused();
        v.cargoFree = boat->SpaceInCargo();
        for (auto& ref : boat->FishContainers())
            if (FishContainer* c = ref.Get()) v.cargoCapacity += c->PiramidStackLimit();
        v.currency = CurrencyManager::Currency();
        v.boatSpeed = boat->GetData()->Speed;
        v.fishingRadius = boat->GetData()->FishingRadius;
        Fishermen* crew = boat->Crew();
        const int power = crew ? crew->FishingPower() : 0;
        v.fishingPower = power;
        int smallest = std::numeric_limits<int>::max();
        for (size_t i = 0; i < fish_.size(); ++i) {
            Fish* f = fish_[i].Get();
            if (!f || f->WasCaught() || !f->GetSceneObject()->ActiveInHierarchy() || !f->FishData()) continue;
            v.valueByPower[f->FishData()->FishingPowerRequired] += f->FishData()->SellValue;
            // Fish one power level above the crew still count for the escape speed. With power 2,
            // a fish that needs 3 raises fastestEscape and sets fishUncatchableByPower, but stays
            // out of the catchable lists.
            if (f->FishData()->FishingPowerRequired <= power + 1)
                v.fastestEscape = std::max(v.fastestEscape, f->FishData()->EscapeSpeed);
            if (f->FishData()->FishingPowerRequired > power) {
                v.fishUncatchableByPower = true;
                continue;
            }
            // From here on the fish is catchable, and fish, fishId, fishFuture and fishVelocity
            // each get one entry, so they stay matched by index.
            v.catchableValue += f->FishData()->SellValue;
            smallest = std::min(smallest, f->FishData()->CargoSpace);
            const Vector3 p = f->GetTransform()->Position();
            Vector3& last = lastSeen_[i];
            const float dt = time - lastLook_;
            v.fish.push_back(p);
            v.fishId.push_back(static_cast<int>(i));
            // Where it will swim, when it is on its ring (not fleeing).
            std::vector<Vector3> future;
            const auto* spline = f->GetComponent<SplineControllerRB>();
            const Platform::SplinePath* path = spline && spline->Enabled() ? spline->Path.Get() : nullptr;
            if (path && path->Length() > 0)
                for (int k = 1; k <= SimulationBot::kFutureSteps; ++k) {
                    // Looks 0.5 to 8 seconds ahead and wraps at the end of the ring. On a ring of
                    // length 40, a fish at distance 38 with speed 4 reaches 42 after one second (k
                    // = 2), which wraps to 2.
                    const float d = std::fmod(
                        spline->Distance + spline->Speed * k * SimulationBot::kFutureStep, path->Length());
                    future.push_back(spline->PointAt(d));
                }
            v.fishFuture.push_back(std::move(future));
            // Velocity is the move since the last look divided by the time between. A first look
            // at time 0 meets a lastLook_ of -1, so dt is 1 and the velocity is zero; a second
            // look at the same time has dt 0 and also gives zero instead of dividing by it.
            v.fishVelocity.push_back(dt > 0 && dt < 1 ? (p - last) * (1.f / dt) : Vector3{});
            last = p;
        }
        lastLook_ = time;
        v.smallestFishSpace = smallest == std::numeric_limits<int>::max() ? 1 : smallest;
        for (auto& ref : stalls_)
            if (auto place = ref ? PlaceOf(ref->InteractionCircle()) : std::nullopt)
                v.stalls.push_back(*place);
        for (auto& ref : idleStalls_)
            if (auto place = ref ? PlaceOf(ref->InteractionCircle()) : std::nullopt) {
                place->waiting = static_cast<int>(ref->FishList().size());
                v.idleStalls.push_back(*place);
            }
        for (auto& ref : workshops_)
            if (auto place = ref ? PlaceOf(ref->InteractionCircle()) : std::nullopt) v.workshop = *place;
        v.workshopScreenShown = v.workshop && screenShown;
        for (auto& ref : sites_) {
            BuildingBuyer* b = ref.Get();
            // Sites that are not open yet count here too, while the list below takes only those
            // that can be paid for now.
            if (b && b->State() != BuildingState::Built) v.sitesCostLeft += b->CurrentCost();
            if (!b || b->State() != BuildingState::Available) continue;
            if (auto place = PlaceOf(b->BuyTrigger()))
                v.sites.push_back({*place, b->CurrentCost(), b->GetSceneObject()->Name()});
        }
        if (const UpgradeTable* table = LevelManager::UpgradeTable())
            for (const UpgradeData* kind : table->UpgradeData) {
                if (!kind) continue;
                SimulationBot::Upgrade u;
                u.name = kind->UpgradeName();
                u.level = PlayerBoatController::GetUpgradeLevel(u.name);
                u.nextCost = kind->GetUpgrade(u.level + 1).Cost;
                u.attribute = kind->GetUpgrade(u.level).Attribute;
                u.nextAttribute = kind->GetUpgrade(u.level + 1).Attribute;
                // The screen sells one level past the authored ones, then shows "MAX".
                u.maxed = u.level >= static_cast<int>(kind->SpecifiedUpgrades.size());
                v.upgrades.push_back(u);
            }
        return v;
    }

    int SitesTotal() const { return static_cast<int>(sites_.size()); }
    // The sites built since the last call, by name.
    std::vector<std::string> NewlyBuilt() {
        // insert tells whether the site is new, so each is named once. SitesBuilt returns the size
        // of the same set and therefore lags behind until this has been called.
        std::vector<std::string> out;
        for (auto& ref : sites_) {
            BuildingBuyer* b = ref.Get();
            if (!b || b->State() != BuildingState::Built || !built_.insert(b).second) continue;
            out.push_back(b->GetSceneObject()->Name());
        }
        return out;
    }
    int SitesBuilt() const { return static_cast<int>(built_.size()); }
    // What every site costs together.
    int SitesCost() const {
        int total = 0;
        for (auto& ref : sites_)
            if (BuildingBuyer* b = ref.Get()) total += b->BuildingCost();
        return total;
    }

    // Every kind of fish in the level at the start, with its count.
    const std::vector<std::pair<const FishData*, int>>& Stock() const { return stock_; }

    // The most the idle stalls can land in `seconds` of play, in currency.
    double IdleProduction(float seconds) const {
        // Counts each stall as working from the first second, built or not, and only whole fish.
        // At an interval of 7, 1800 seconds give 257.14, so 257 fish; at a value of 3 that adds
        // 771. The interval check avoids dividing by zero.
        double total = 0;
        for (auto& ref : idleStalls_) {
            IdleFishStall* s = ref.Get();
            if (!s || s->FishInterval() <= 0) continue;
            total += std::floor(seconds / s->FishInterval()) * ProducedValue(*s);
        }
        return total;
    }

private:
    // The sell value of the fish an idle stall makes, read from its template's Fish component.
    static int ProducedValue(const IdleFishStall& s) {
        // Works on the template's JSON, so no fish has to be spawned to learn its price. A missing
        // template or component, or an AuthoringError while loading the data, gives 0, and the
        // stall then adds nothing to the earnings total.
        const Platform::TemplateRef& t = s.CollectableFishTemplate();
        if (!t) return 0;
        const auto& root = t->Root();
        if (!root.contains("components")) return 0;
        for (const auto& c : root["components"])
            if (c.value("type", "") == "Fish" && c.contains("fishData")) try {
                    return Platform::Assets::Load<FishData>(c["fishData"].get<std::string>())->SellValue;
                } catch (const Platform::AuthoringError&) {
                    return 0;
                }
        return 0;
    }

    std::vector<Platform::Ref<Fish>> fish_;
    std::vector<Vector3> lastSeen_;
    std::vector<std::pair<const FishData*, int>> stock_;  // each fish where the previous look saw it
    float lastLook_ = -1;
    std::vector<Platform::Ref<FishStall>> stalls_;
    std::vector<Platform::Ref<IdleFishStall>> idleStalls_;
    std::vector<Platform::Ref<BoatWorkshop>> workshops_;
    std::vector<Platform::Ref<BuildingBuyer>> sites_;
    std::set<const BuildingBuyer*> built_;
    float extent_ = 40;
};

std::string FormatMinutes(float seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f min", seconds / 60.f);
    return buf;
}

}  // namespace

// A result comes back even when the build list or the level does not load; it then holds that one
// dead end and no times. The seed goes to both the engine and the bot. Preferences, assets and the
// game's events are static, so runs in one process must follow one another and not overlap.
SimulationResult Simulator::Run(const Settings& settings, const std::string& level, SimulationBot::Kind kind,
                                uint64_t seed) {
    const auto wallStart = std::chrono::steady_clock::now();
    SimulationResult result;
    result.level = level;
    result.greedy = kind == SimulationBot::Kind::Greedy;
    result.bot = std::string(result.greedy ? "greedy-" : "wanderer-") + std::to_string(seed);

    Runtime rt(settings.assetDir, seed);
    std::string error;
    auto build = Platform::BuildList::Load(Platform::Assets::Root() + "/build.json", error);
    if (!build) {
        result.deadEnds.push_back("the build list does not load: " + error);
        return result;
    }
    rt.engine->SetBuildList(*build);
    if (!rt.engine->LoadSceneImmediately(level)) {
        result.deadEnds.push_back("the level does not load");
        return result;
    }
    // The log console lays its text out again at every line the level logs; nobody reads it here.
    for (auto* console : rt.engine->FindObjectsOfType<CorvaleUtils::DebugConsole>(true))
        console->GetSceneObject()->SetActive(false);
    // Until the prompt waits for its swipe, then one swipe across the screen's middle.
    for (int i = 0; i < 600; ++i) {
        // The wait ends after 600 frames and the swipe is sent anyway, so a level without the
        // prompt cannot hang the run here.
        rt.engine->RunFrame();
        auto* prompt = rt.engine->FindFirstObjectOfType<TapToPlay>();
        if (prompt && prompt->WaitingForTap()) break;
    }
    // Each touch event gets a frame of its own, so the game can see a press, a drag and a release,
    // not all three at once.
    rt.input->Inject(InputEvent::TouchDown(0.3, 0.5));
    rt.engine->RunFrame();
    rt.input->Inject(InputEvent::TouchMove(0.5, 0.5));
    rt.engine->RunFrame();
    rt.input->Inject(InputEvent::TouchUp(0.5, 0.5));
    rt.engine->RunFrame();

    // Time zero is taken after the swipe, so loading and the prompt don't count against the limit
    // or the win time.
    const float start = Platform::Time::GameTime();
    auto now = [&] { return Platform::Time::GameTime() - start; };
    float lastProgress = 0;
    bool won = false;
    float winAt = 0;
    int soldInRun = 0;
    std::string pendingUpgrade;

    Observer observer(*rt.engine);
    // Milestones, heard through the game's own events.
    struct Listening {
        int token;
    } token{0};
    // Only a rise counts as progress here; payments for sites and upgrades reach lastProgress
    // through their own listeners below.
    CurrencyManager::OnCurrencyUpdate.JoinFunction(&token, [&](int from, int to) {
        if (to > from) lastProgress = now();
    });
    FishStall::OnFishSold.JoinFunction(&token, [&](Platform::Transform*) { ++soldInRun; });
    BuildingBuyer::OnLoseCurrency.JoinFunction(&token, [&] { lastProgress = now(); });
    // Sold fish are counted one by one and written as a single event when the transaction ends,
    // for instance "3 fish". A transaction without a sale adds no event.
    FishStall::OnTransactionEnd.JoinFunction(&token, [&] {
        if (soldInRun > 0)
            result.events.push_back(
                {now(), "sale", std::to_string(soldInRun) + " fish", CurrencyManager::Currency()});
        soldInRun = 0;
    });
    UpgradeScreen::OnUpgradeBought.JoinFunction(&token, [&] {
        lastProgress = now();
        result.events.push_back({now(), "upgrade", pendingUpgrade, CurrencyManager::Currency()});
    });
    BoatWorkshop::OnMustShowUpgradeScreen.JoinFunction(&token, [&] { observer.screenShown = true; });
    BoatWorkshop::OnMustHideUpgradeScreen.JoinFunction(&token, [&] { observer.screenShown = false; });
    LevelManager::OnWinGame.JoinFunction(&token, [&] {
        if (won) return;
        won = true;
        winAt = now();
        result.events.push_back({winAt, "win", level, CurrencyManager::Currency()});
    });
    // Removes the listeners on any exit from here on. They hold references to locals, so a call
    // after Run returns would touch dead objects. Declared after the observer and the runtime,
    // this is destroyed before them.
    struct Leave {
        void* t;
        ~Leave() {
            CurrencyManager::OnCurrencyUpdate.LeaveFunction(t);
            FishStall::OnFishSold.LeaveFunction(t);
            BuildingBuyer::OnLoseCurrency.LeaveFunction(t);
            FishStall::OnTransactionEnd.LeaveFunction(t);
            UpgradeScreen::OnUpgradeBought.LeaveFunction(t);
            BoatWorkshop::OnMustShowUpgradeScreen.LeaveFunction(t);
            BoatWorkshop::OnMustHideUpgradeScreen.LeaveFunction(t);
            LevelManager::OnWinGame.LeaveFunction(t);
        }
    } leave{&token};

    SimulationBot bot(kind, static_cast<unsigned>(seed));
    float nextDecision = 0, nextSample = 0;
    std::string goal;
    const float limit = settings.minutes * 60.f;
    bool reportedStall = false;
    // Input is injected before the RunFrame at the bottom, so the frame that follows a decision
    // can act on it. The next decision is due 0.1 seconds after the current one's actual time, and
    // falls on the first frame at or past that.
    while (now() < limit && !won) {
        const float t = now();
        if (t >= nextDecision) {
            nextDecision = t + kDecisionStep;
            SimulationBot::View view = observer.Look(t);
            for (const std::string& site : observer.NewlyBuilt())
                result.events.push_back({t, "site", site, CurrencyManager::Currency()});
            SimulationBot::Decision d = bot.Decide(view, kDecisionStep);
            goal = d.goal;
            rt.input->Inject(InputEvent::Joystick(d.push.x, d.push.y));
            if (!d.buyUpgrade.empty())
                if (auto* screen = rt.engine->FindFirstObjectOfType<UpgradeScreen>()) {
                    // Set before the click, so the listener has the name even if the event fires
                    // inside the call.
                    pendingUpgrade = d.buyUpgrade;
                    screen->BuyButtonClick(d.buyUpgrade);
                }
        }
        if (t >= nextSample) {
            nextSample = t + 1;
            SimulationBot::View view = observer.Look(t);
            result.samples.push_back({t, view.currency, view.cargoCapacity - view.cargoFree,
                                      view.cargoCapacity, view.boat.x, view.boat.z, goal});
            if (settings.progress) settings.progress(t);
        }
        if (!reportedStall && t - lastProgress > settings.deadEndSeconds) {
            // Reported once per run, even if progress resumes and stops again. With a 180-second
            // threshold and the last progress at 300, the line is added just past 480 and reads
            // "3.0 min from 5.0 min". LevelDeadEnds recognises a bot's own lines by the name and
            // colon in front.
            reportedStall = true;
            result.deadEnds.push_back(result.bot + ": nothing earned or bought for " +
                                      FormatMinutes(settings.deadEndSeconds) + " from " +
                                      FormatMinutes(lastProgress));
        }
        rt.engine->RunFrame();
    }
    result.won = won;
    // Catches sites finished after the last decision, and must run before SitesBuilt, which counts
    // only what NewlyBuilt has recorded.
    for (const std::string& site : observer.NewlyBuilt())
        result.events.push_back({now(), "site", site, CurrencyManager::Currency()});
    result.sitesBuilt = observer.SitesBuilt();
    result.sitesTotal = observer.SitesTotal();
    result.gameSeconds = now();
    if (won)
        result.winTime = winAt;
    else
        result.deadEnds.push_back(result.bot + ": not won in " + FormatMinutes(limit));

    // Fish the crew can never catch, whatever it buys, and prices the level can never pay: all its
    // fish sold and its idle stalls' whole output over the session.
    if (const UpgradeTable* table = LevelManager::UpgradeTable()) {
        // Takes the higher of the boat's own power and what the upgrade levels give, with
        // fractions dropped. If the boat has 1 and the levels reach 3, a fish kind that needs 4 is
        // a dead end.
        int bestPower = 0;
        if (PlayerBoatController* p = PlayerBoatController::Instance())
            if (Boat* b = p->GetComponent<Boat>()) bestPower = b->GetData()->FishingPower;
        if (const UpgradeData* power = table->GetUpgradeData("FishingPower"))
            for (int l = 0; l <= static_cast<int>(power->SpecifiedUpgrades.size()); ++l)
                bestPower = std::max(bestPower, static_cast<int>(power->GetUpgrade(l).Attribute));
        // An upper bound: the idle stalls' output for the full limit plus one sale of each fish
        // present at the start. 40 fish at 5 and a stall making 300 at 2 give 200 + 600 = 800, so
        // sites costing 900 together are reported.
        double earnable = observer.IdleProduction(limit);
        for (auto& [data, count] : observer.Stock()) {
            earnable += static_cast<double>(data->SellValue) * count;
            if (data->FishingPowerRequired > bestPower)
                result.deadEnds.push_back("fish kind " + data->Name() + " needs power " +
                                          std::to_string(data->FishingPowerRequired) +
                                          ", the best upgrade gives " + std::to_string(bestPower));
        }
        // Findings about the level carry no bot name in front, so LevelDeadEnds counts them
        // whichever bot ran, and identical lines from several runs collapse into one.
        if (observer.SitesCost() > earnable)
            result.deadEnds.push_back("the sites cost " + std::to_string(observer.SitesCost()) +
                                      ", more than the level can ever earn (" +
                                      UpgradeScreen::FormatNumber(earnable) + ")");
        for (const UpgradeData* kind : table->UpgradeData) {
            if (!kind) continue;
            // Each level's price is compared alone, without the levels before it, and the first
            // one out of reach ends the loop, so an upgrade kind gives one line at most.
            for (int l = 1; l <= static_cast<int>(kind->SpecifiedUpgrades.size()); ++l)
                if (kind->GetUpgrade(l).Cost > earnable) {
                    result.deadEnds.push_back("upgrade " + kind->UpgradeName() + " level " +
                                              std::to_string(l) + " costs " +
                                              UpgradeScreen::FormatNumber(kind->GetUpgrade(l).Cost) +
                                              ", more than the level can ever earn (" +
                                              UpgradeScreen::FormatNumber(earnable) + ")");
                    break;
                }
        }
    }
    result.realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return result;
}

}  // namespace Corvale::Brinholt
