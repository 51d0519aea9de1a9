#include "debug/Simulator.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>

#include "boat/Boat.h"
#include "boat/PlayerBoatController.h"
#include "economy/CurrencyManager.h"
#include "economy/FishStall.h"
#include "economy/UpgradeScreen.h"
#include "economy/UpgradeTable.h"
#include "fishing/Fish.h"
#include "fishing/FishContainer.h"
#include "fishing/FishData.h"
#include "fishing/Fishermen.h"
#include "flow/LevelManager.h"
#include "platform/Assets.h"
#include "platform/BuildList.h"
#include "platform/Engine.h"
#include "platform/Preferences.h"
#include "platform/PreferencesStore.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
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

// What the bot sees of the level; the fish are gathered once (a level's fish are all there from the
// start and only ever leave).
class Observer {
public:
    explicit Observer(Engine& engine) : engine_(engine) {
        for (Fish* f : engine.FindObjectsOfType<Fish>(true))
            if (!f->IsCollectable()) fish_.push_back(f);
    }

    SimulationBot::View Look(float time) {
        SimulationBot::View v;
        v.time = time;
        PlayerBoatController* player = PlayerBoatController::Instance();
        Boat* boat = player ? player->GetComponent<Boat>() : nullptr;
        if (!player || !boat) return v;
        v.boat = player->GetTransform()->Position();
        v.boatControllable = !player->InsideCutscene() && !LevelManager::GameIsPaused();
        v.cargoFree = boat->SpaceInCargo();
        for (auto& ref : boat->FishContainers())
            if (FishContainer* c = ref.Get()) v.cargoCapacity += c->PiramidStackLimit();
        v.currency = CurrencyManager::Currency();
        Fishermen* crew = boat->Crew();
        const int power = crew ? crew->FishingPower() : 0;
        int smallest = std::numeric_limits<int>::max();
        for (auto& ref : fish_) {
            Fish* f = ref.Get();
            if (!f || f->WasCaught() || !f->GetSceneObject()->ActiveInHierarchy() || !f->FishData()) continue;
            if (f->FishData()->FishingPowerRequired > power) {
                v.fishUncatchableByPower = true;
                continue;
            }
            smallest = std::min(smallest, f->FishData()->CargoSpace);
            v.fish.push_back(f->GetTransform()->Position());
        }
        v.smallestFishSpace = smallest == std::numeric_limits<int>::max() ? 1 : smallest;
        return v;
    }

    // Every kind of fish in the level at the start, with its count.
    std::vector<std::pair<const FishData*, int>> Stock() const {
        std::vector<std::pair<const FishData*, int>> out;
        for (auto& ref : fish_) {
            Fish* f = ref.Get();
            if (!f || !f->FishData()) continue;
            auto it = std::find_if(out.begin(), out.end(), [&](auto& p) { return p.first == f->FishData(); });
            if (it == out.end()) out.emplace_back(f->FishData(), 1);
            else ++it->second;
        }
        return out;
    }

private:
    Engine& engine_;
    std::vector<Platform::Ref<Fish>> fish_;
};

std::string FormatMinutes(float seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f min", seconds / 60.f);
    return buf;
}

}  // namespace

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
    // Until the prompt waits for its swipe, then one swipe across the screen's middle.
    for (int i = 0; i < 600; ++i) {
        rt.engine->RunFrame();
        auto* prompt = rt.engine->FindFirstObjectOfType<TapToPlay>();
        if (prompt && prompt->WaitingForTap()) break;
    }
    rt.input->Inject(InputEvent::TouchDown(0.3, 0.5));
    rt.engine->RunFrame();
    rt.input->Inject(InputEvent::TouchMove(0.5, 0.5));
    rt.engine->RunFrame();
    rt.input->Inject(InputEvent::TouchUp(0.5, 0.5));
    rt.engine->RunFrame();

    const float start = Platform::Time::GameTime();
    auto now = [&] { return Platform::Time::GameTime() - start; };
    float lastProgress = 0;
    bool won = false;
    int soldInRun = 0;
    std::string pendingUpgrade;

    // Milestones, heard through the game's own events.
    struct Listening {
        int token;
    } token{0};
    CurrencyManager::OnCurrencyUpdate.JoinFunction(&token, [&](int from, int to) {
        if (to > from) lastProgress = now();
    });
    FishStall::OnFishSold.JoinFunction(&token, [&](Platform::Transform*) { ++soldInRun; });
    FishStall::OnTransactionEnd.JoinFunction(&token, [&] {
        if (soldInRun > 0)
            result.events.push_back({now(), "sale", std::to_string(soldInRun) + " fish", CurrencyManager::Currency()});
        soldInRun = 0;
    });
    UpgradeScreen::OnUpgradeBought.JoinFunction(&token, [&] {
        lastProgress = now();
        result.events.push_back({now(), "upgrade", pendingUpgrade, CurrencyManager::Currency()});
    });
    LevelManager::OnWinGame.JoinFunction(&token, [&] {
        if (won) return;
        won = true;
        result.events.push_back({now(), "win", level, CurrencyManager::Currency()});
    });
    struct Leave {
        void* t;
        ~Leave() {
            CurrencyManager::OnCurrencyUpdate.LeaveFunction(t);
            FishStall::OnFishSold.LeaveFunction(t);
            FishStall::OnTransactionEnd.LeaveFunction(t);
            UpgradeScreen::OnUpgradeBought.LeaveFunction(t);
            LevelManager::OnWinGame.LeaveFunction(t);
        }
    } leave{&token};

    Observer observer(*rt.engine);
    SimulationBot bot(kind, static_cast<unsigned>(seed));
    float nextDecision = 0, nextSample = 0;
    const float limit = settings.minutes * 60.f;
    bool reportedStall = false;
    while (now() < limit && !won) {
        const float t = now();
        if (t >= nextDecision) {
            nextDecision = t + kDecisionStep;
            SimulationBot::View view = observer.Look(t);
            SimulationBot::Decision d = bot.Decide(view, kDecisionStep);
            rt.input->Inject(InputEvent::Joystick(d.push.x, d.push.y));
            if (!d.buyUpgrade.empty())
                if (auto* screen = rt.engine->FindFirstObjectOfType<UpgradeScreen>()) {
                    pendingUpgrade = d.buyUpgrade;
                    (void)screen;  // SIMBUY
                }
        }
        if (t >= nextSample) {
            nextSample = t + 1;
            SimulationBot::View view = observer.Look(t);
            result.samples.push_back({t, view.currency, view.cargoCapacity - view.cargoFree, view.cargoCapacity});
            if (settings.progress) settings.progress(t);
        }
        if (!reportedStall && t - lastProgress > settings.deadEndSeconds) {
            reportedStall = true;
            result.deadEnds.push_back(result.bot + ": nothing earned or bought for " +
                                      FormatMinutes(settings.deadEndSeconds) + " from " + FormatMinutes(lastProgress));
        }
        rt.engine->RunFrame();
    }
    result.won = won;
    result.gameSeconds = now();
    if (won) result.winTime = result.events.back().time;
    else result.deadEnds.push_back(result.bot + ": not won in " + FormatMinutes(limit));

    // Fish the crew can never catch, whatever it buys.
    if (const UpgradeTable* table = LevelManager::UpgradeTable()) {
        int bestPower = 0;
        if (PlayerBoatController* p = PlayerBoatController::Instance())
            if (Boat* b = p->GetComponent<Boat>()) bestPower = b->GetData()->FishingPower;
        if (const UpgradeData* power = table->GetUpgradeData("FishingPower"))
            for (int l = 0; l <= static_cast<int>(power->SpecifiedUpgrades.size()); ++l)
                bestPower = std::max(bestPower, static_cast<int>(power->GetUpgrade(l).Attribute));
        for (auto& [data, count] : observer.Stock())
            if (data->FishingPowerRequired > bestPower)
                result.deadEnds.push_back("fish kind " + data->Name() + " needs power " +
                                          std::to_string(data->FishingPowerRequired) + ", the best upgrade gives " +
                                          std::to_string(bestPower));
    }
    result.realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return result;
}

}  // namespace Corvale::Brinholt
