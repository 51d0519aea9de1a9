// Level 1 played through the joystick and the screen, shared by the tests that follow a whole
// play (the economy's, the sounds'). Over 600 lines for a reason: one player's way through the
// level, step by step, reads best in one place.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "boat/Boat.h"
#include "boat/PlayerBoatController.h"
#include "economy/BoatWorkshop.h"
#include "economy/BuildingBuyer.h"
#include "economy/Collectable.h"
#include "economy/CurrencyManager.h"
#include "economy/FishStall.h"
#include "economy/IdleFishStall.h"
#include "economy/UpgradeScreen.h"
#include "economy/UpgradeTable.h"
#include "fishing/Fish.h"
#include "fishing/FishContainer.h"
#include "fishing/FishData.h"
#include "fishing/Fishermen.h"
#include "flow/LevelManager.h"
#include "flow/SceneObjectExtensions.h"
#include "platform/anim/Animator.h"
#include "platform/core/Preferences.h"
#include "platform/core/PreferencesStore.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/InputEvent.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TriggerEventSender.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "support/GameStartFixture.h"
#include "ui/TapToPlay.h"
#include "ui/WinScreen.h"

namespace Testing {

using namespace Corvale::Brinholt;
using Platform::InputEvent;
using Platform::SceneObject;
using Platform::Vector3;

// The game's own first level from the real start-up, played through the joystick as a player would.
class Level1Play : public GameStartFixture {
protected:
    BuildingBuyer* Site(const std::string& name) const {
        return ObjectAt("Sites/" + name)->GetComponent<BuildingBuyer>();
    }
    Vector3 BoatPosition() const { return PlayerBoatController::Transform()->Position(); }
    static float Flat(Vector3 d) { return std::sqrt(d.x * d.x + d.z * d.z); }

    // The first drag on the screen, which dismisses the prompt.
    void Swipe() {
        Frame({InputEvent::TouchDown(0.3, 0.5)});
        Frame({InputEvent::TouchMove(0.45, 0.5)});
        Frame({InputEvent::TouchMove(0.6, 0.5)});
        Frame({InputEvent::TouchUp(0.6, 0.5)});
    }
    void Press(const char* key) {
        Frame({InputEvent::KeyDown(key)});
        Frame({InputEvent::KeyUp(key)});
    }
    // One frame of steering toward `target`: full stick toward it, let go once the boat would
    // coast the rest of the way. True once within `radius`.
    bool SteerToward(Vector3 target, float radius) {
        const Vector3 d = target - BoatPosition();
        const float distance = Flat(d);
        Boat* boat = engine->FindFirstObjectOfType<Boat>();
        const float speed = boat ? boat->CurrentBoatSpeed() : 0.0f;
        if (distance < radius || distance < speed * 0.7f) {
            Frame({InputEvent::Joystick(0, 0)});
            return distance < radius;
        }
        Frame({InputEvent::Joystick(d.x / distance, d.z / distance)});
        return false;
    }
    // Steers into a site's circle and waits there until the site is built and any cutscene is
    // over (the level is playing again); false after `seconds` of game time.
    bool BuildSite(const std::string& name, float seconds) {
        BuildingBuyer* site = Site(name);
        const Vector3 zone = ObjectAt("Sites/" + name + "/BuyZone")->GetTransform()->Position();
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (site->State() == BuildingState::Built && !LevelManager::GameIsPaused()) return true;
            if (site->State() == BuildingState::Built && LevelManager::GameIsWon()) return true;
            if (PlayerBoatController::Instance()->InsideCutscene() || LevelManager::GameIsPaused() ||
                site->CurrentCost() == 0)
                Frame({InputEvent::Joystick(0, 0)});
            else
                SteerToward(zone, 1.0f);
        }
        return false;
    }
    bool WinScreenShows() const {
        SceneObject* w = engine->FindFirstObjectOfType<WinScreen>()->GetSceneObject();
        return w->GetTransform()->ChildCount() > 0 &&
               w->GetTransform()->GetChild(0)->GetSceneObject()->ActiveInHierarchy();
    }
};

// A whole play of Level 1 as a casual player would go about it, through the joystick and the
// screen only: fish, sell at the stall, pick up coins near the way, pay the sites down in their
// order, fetch the idle stall's fish, buy the fishing-power upgrade at the workshop, build the
// lighthouse. The store is a file, reopened at points of the run to see what a restart would find.
// With BRINHOLT_PLAY_SCRIPT set, the run's input is written there as an input script (the game
// played with --input reaches the same states frame for frame), and the frames worth a screenshot
// are printed.
class Level1FullPlay : public Level1Play {
protected:
    void SetUp() override {
        Level1Play::SetUp();
        dir = std::filesystem::temp_directory_path() / ("brinholt-play-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        storePath = (dir / "prefs.sqlite3").string();
        Platform::Preferences::Bind(nullptr);
        store = Platform::PreferencesStore::Open(storePath);
        Platform::Preferences::Bind(store.get());
        Platform::Screen::SetSize(1280, 720);
        engine->AddSystem(&ui);
        if (const char* p = std::getenv("BRINHOLT_PLAY_SCRIPT")) script.open(p);
    }
    void TearDown() override {
        engine->RemoveSystem(&ui);
        Level1Play::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // ---- input, recorded
    void Step(std::vector<InputEvent> events = {}) {
        for (auto& e : events) Send(e);
        Frames(1);
        if (Platform::Time::FrameCount() % 30 == 0) WatchAnimators();
        if (!script) return;
        for (auto& e : events) {
            char line[160];
            const char* type = nullptr;
            switch (e.type) {
                case Platform::InputEventType::Joystick:
                    type = "joystick";
                    break;
                case Platform::InputEventType::TouchDown:
                    type = "touch_down";
                    break;
                case Platform::InputEventType::TouchMove:
                    type = "touch_move";
                    break;
                case Platform::InputEventType::TouchUp:
                    type = "touch_up";
                    break;
                case Platform::InputEventType::MouseDown:
                    type = "mouse_down";
                    break;
                case Platform::InputEventType::MouseUp:
                    type = "mouse_up";
                    break;
                default:
                    break;
            }
            if (!type) continue;
            std::snprintf(line, sizeof line, "{\"t\": %.9g, \"type\": \"%s\", \"x\": %.9g, \"y\": %.9g}\n",
                          static_cast<double>(Platform::Time::GameTime()), type, e.x, e.y);
            script << line;
        }
    }
    // Whether the boat's hull has been seen sailing and a fisherman reeling ("Speed" and
    // "IsFishing" reach their animators).
    void WatchAnimators() {
        if (Boat* boat = engine->FindFirstObjectOfType<Boat>())
            if (auto* hull = boat->GetComponent<Platform::Animator>())
                sawSailing |= hull->IsInState("Sailing");
        if (Fishermen* crew = engine->FindFirstObjectOfType<Fishermen>())
            for (auto* a : crew->GetSceneObject()->GetComponentsInChildren<Platform::Animator>())
                sawFishing |= a->IsInState("Fishing");
    }
    void Stick(float x, float y) {
        if (x == stickX && y == stickY) return Step();
        stickX = x, stickY = y;
        Step({InputEvent::Joystick(x, y)});
    }

    // ---- steering
    struct Obstacle {
        Vector3 c;
        float r;
    };
    void FindObstacles() {
        obstacles.clear();
        for (Platform::Transform* island : ObjectAt("Islands")->GetTransform()->Children())
            if (auto* sc = island->GetSceneObject()->GetComponent<Platform::SphereCollider>())
                obstacles.push_back({island->Position(), sc->Radius()});
        for (Platform::Transform* site : ObjectAt("Sites")->GetTransform()->Children())
            if (Platform::Transform* islet = site->Find("Islet"))
                obstacles.push_back(
                    {islet->Position(),
                     islet->GetSceneObject()->GetComponent<Platform::SphereCollider>()->Radius()});
    }
    // Where to head for `target`: straight, or past the side of the first island in the way.
    Vector3 Waypoint(Vector3 target) const {
        const Vector3 p = BoatPosition();
        Vector3 d = target - p;
        d.y = 0;
        const float L = Flat(d);
        if (L < 1e-3f) return target;
        const Vector3 u = d * (1.0f / L);
        const Obstacle* hit = nullptr;
        float nearest = 1e9f;
        Vector3 side;
        for (const Obstacle& o : obstacles) {
            Vector3 w = o.c - p;
            w.y = 0;
            const float t = Vector3::Dot(w, u);
            if (t < 0 || t > L) continue;
            const Vector3 off = w - u * t;
            if (Flat(off) >= o.r + 4.0f || Flat(target - o.c) < o.r + 1.0f) continue;
            if (t < nearest) nearest = t, hit = &o, side = off;
        }
        if (!hit) return target;
        const Vector3 away = Flat(side) > 1e-3f ? side * (1.0f / Flat(side)) : Vector3(-u.z, 0, u.x);
        return hit->c - away * (hit->r + 6.0f);
    }
    // One frame toward `target`; true once within `radius` (the stick is then let go).
    bool SteerTo(Vector3 target, float radius) {
        const Vector3 p = BoatPosition();
        const float distance = Flat(target - p);
        if (distance < radius) {
            Stick(0, 0);
            return true;
        }
        // Stuck against something for a few seconds: back off to one side for a moment.
        if (Platform::Time::GameTime() - lastProgressTime > 4.0f) {
            for (int i = 0; i < 60; ++i) Stick(-(target - p).z / distance, (target - p).x / distance);
            lastProgressTime = Platform::Time::GameTime();
            return false;
        }
        if (Flat(p - lastProgressPosition) > 2.0f)
            lastProgressPosition = p, lastProgressTime = Platform::Time::GameTime();
        const Vector3 w = Waypoint(target);
        const Vector3 d = w - p;
        const float L = std::max(Flat(d), 1e-3f);
        if (Flat(w - target) < 1e-3f &&
            distance < engine->FindFirstObjectOfType<Boat>()->CurrentBoatSpeed() * 0.5f) {
            Stick(0, 0);  // coast the rest of the way
            return false;
        }
        Stick(d.x / L, d.z / L);
        return false;
    }
    void Wait(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) Stick(0, 0);
    }

    // ---- what the player sees
    Boat* TheBoat() const { return engine->FindFirstObjectOfType<Boat>(); }
    int CargoSlots() const {
        int n = 0;
        for (auto& c : TheBoat()->FishContainers()) n += c->FishSlotCount();
        return n;
    }
    int CargoValue() const {
        int v = 0;
        for (Platform::Transform* f : TheBoat()->GetFishList())
            if (Fish* fish = f->GetSceneObject()->GetComponent<Fish>()) v += fish->FishData()->SellValue;
        return v;
    }
    Fish* NearestCatchable() const {
        const int power = engine->FindFirstObjectOfType<Fishermen>()->FishingPower();
        Fish* best = nullptr;
        float bestDistance = 1e9f;
        for (Fish* f : engine->FindObjectsOfType<Fish>()) {
            if (f->WasCaught() || f->IsCollectable() || !f->GetSceneObject()->CompareTag("Fish") ||
                f->FishData()->FishingPowerRequired > power)
                continue;
            auto skip = givenUp.find(f->GetSceneObject()->Name());
            if (skip != givenUp.end() && skip->second > Platform::Time::GameTime()) continue;
            const float d = Flat(f->GetTransform()->Position() - BoatPosition());
            if (d < bestDistance) bestDistance = d, best = f;
        }
        return best;
    }
    // Chasing a fish that swims off faster than the boat gets nowhere: after 15 s of chasing one
    // without it coming into the crew's reach, a player turns to another for a while.
    void Chase(Fish* fish) {
        const std::string name = fish->GetSceneObject()->Name();
        const float now = Platform::Time::GameTime();
        if (name != chased) chased = name, chaseSince = now;
        const Vector3 at = fish->GetTransform()->Position();
        if (Flat(at - BoatPosition()) < 8.0f) chaseSince = now;
        if (now - chaseSince > 15.0f) {
            givenUp[name] = now + 40.0f;
            chased.clear();
        }
        SteerTo(at, 0.0f);
    }
    CoinUI::Collectable* NearestCoin(float within) const {
        CoinUI::Collectable* best = nullptr;
        float bestDistance = within;
        for (CoinUI::Collectable* c : engine->FindObjectsOfType<CoinUI::Collectable>()) {
            if (c->Collected()) continue;
            const float d = Flat(c->GetTransform()->Position() - BoatPosition());
            if (d < bestDistance) bestDistance = d, best = c;
        }
        return best;
    }
    IdleFishStall* IdleStall() const {
        IdleFishStall* s = engine->FindFirstObjectOfType<IdleFishStall>();
        return s && s->GetSceneObject()->ActiveInHierarchy() ? s : nullptr;
    }
    float Elapsed() const { return Platform::Time::GameTime() - startTime; }
    bool OutOfTime() const { return Elapsed() > 20.0f * 60.0f; }
    void Sample() {
        if (std::getenv("BRINHOLT_PLAY_TRACE") && Elapsed() >= static_cast<float>(samples.size()) * 30.0f) {
            Fish* f = NearestCatchable();
            std::printf("t=%5.0f pos=(%6.1f %6.1f) currency=%d cargo=%d/%d fish=%s at %.1f\n", Elapsed(),
                        BoatPosition().x, BoatPosition().z, CurrencyManager::Currency(), CargoSlots(),
                        CargoSlots() + TheBoat()->SpaceInCargo(),
                        f ? f->GetSceneObject()->Name().c_str() : "-",
                        f ? Flat(f->GetTransform()->Position() - BoatPosition()) : 0.0f);
        }
        while (Elapsed() >= static_cast<float>(samples.size()) * 30.0f)
            samples.push_back(CurrencyManager::Currency());
    }
    void Shot(const char* what) {
        if (shots.count(what)) return;
        shots[what] = Platform::Time::FrameCount();
    }

    // ---- the legs of the play
    // Fishing until the hold is full, the catch pays for the next goal, the idle stall is worth a
    // visit, or no fish is left to catch.
    void GoFishing(int goalCost) {
        while (!OutOfTime()) {
            Sample();
            if (TheBoat()->SpaceInCargo() <= 0) return;
            if (CargoSlots() > 0 && CurrencyManager::Currency() + CargoValue() >= goalCost) return;
            if (IdleStall() && IdleStall()->FishList().size() >= 8 &&
                CurrencyManager::Currency() + CargoValue() < goalCost)
                return;
            Fish* fish = NearestCatchable();
            if (!fish) return;
            const float fishDistance = Flat(fish->GetTransform()->Position() - BoatPosition());
            if (CoinUI::Collectable* coin = NearestCoin(std::min(fishDistance, 25.0f))) {
                SteerTo(coin->GetTransform()->Position(), 0.5f);
                continue;
            }
            Chase(fish);
        }
    }
    void Sell() {
        FishStall* stall = engine->FindFirstObjectOfType<FishStall>();
        const Vector3 circle = stall->InteractionCircle()->GetTransform()->Position();
        // The sale begins as the boat enters the circle: what the hold and the purse held then, and
        // what left the hold for the stall.
        int before = -1, soldValue = 0, soldSlots = 0, slotsBefore = 0, ended = 0;
        int soldCount = 0;
        // (The boat answers the proposal first, so the first fish has already left the hold.)
        FishStall::OnTransactionProposal.JoinFunction(this, [&](FishStall*) {
            if (before < 0) before = CurrencyManager::Currency(), slotsBefore = CargoSlots() + soldSlots;
        });
        FishStall::OnFishSold.JoinFunction(this, [&](Platform::Transform* fish) {
            const auto* f = fish->GetSceneObject()->GetComponent<Corvale::Brinholt::Fish>();
            if (++soldCount == 4 && slotsBefore >= 10) Shot("sale");  // three fish in the air
            soldValue += f->FishData()->SellValue;
            soldSlots += f->CargoSpace();
        });
        FishStall::OnTransactionEnd.JoinFunction(this, [&] { ++ended; });
        int caughtSlots = 0;  // fish landing in the hold meanwhile
        Boat::OnMustMoveToContainer.JoinFunction(this, [&](FishContainer*, SceneObject* fish) {
            if (before >= 0) caughtSlots += fish->GetComponent<Corvale::Brinholt::Fish>()->CargoSpace();
        });
        while (!OutOfTime() && !SteerTo(circle, 2.5f)) Sample();
        for (int i = 0; i < 60 * 20 && !OutOfTime(); ++i) {
            Stick(0, 0);
            if (ended > 0 && CurrencyManager::Currency() == before + soldValue) break;
        }
        FishStall::OnTransactionProposal.LeaveFunction(this);
        FishStall::OnFishSold.LeaveFunction(this);
        FishStall::OnTransactionEnd.LeaveFunction(this);
        Boat::OnMustMoveToContainer.LeaveFunction(this);
        if (!firstSaleChecked && soldSlots > 0) {
            firstSaleChecked = true;
            EXPECT_EQ(CurrencyManager::Currency(), before + soldValue)
                << "a sale pays exactly the sell values";
            EXPECT_EQ(CargoSlots(), slotsBefore - soldSlots + caughtSlots)
                << "the containers' counts fall by what was sold";
            CheckStore("after the first sale");
        }
        ++sales;
    }
    void CollectIdleFish() {
        IdleFishStall* stall = IdleStall();
        const Vector3 circle = stall->InteractionCircle()->GetTransform()->Position();
        while (!OutOfTime() && !SteerTo(circle, 2.0f)) Sample();
        for (int i = 0; i < 60 * 8 && !stall->FishList().empty() && TheBoat()->SpaceInCargo() > 0; ++i)
            Stick(0, 0);
        Wait(0.6f);
        // Leave the circle again, or the stall hands nothing more over on the next visit.
        const Vector3 out = circle + (BoatPosition() - stall->GetTransform()->Position()).Normalized() * 9.0f;
        while (!OutOfTime() && !SteerTo(out, 2.0f)) Sample();
        ++idleVisits;
    }
    bool PaySite(const std::string& name) {
        BuildingBuyer* site = Site(name);
        const Vector3 zone = ObjectAt("Sites/" + name + "/BuyZone")->GetTransform()->Position();
        Platform::TextLabel* label =
            ObjectAt("Sites/" + name + "/BuyZone/Price")->GetComponent<Platform::TextLabel>();
        std::vector<std::string> seen;
        int cutsceneFrames = 0;
        BuildingBuyer::OnLoseCurrency.JoinFunction(this, [&] { seen.push_back(label->Text()); });
        const int crewBefore = engine->FindFirstObjectOfType<Fishermen>()->CrewSize();
        const int costBefore = site->CurrentCost();
        int moved = 0;
        PlayerBoatController::OnHasMoved.JoinFunction(this, [&](Platform::Transform*) { ++moved; });
        while (!OutOfTime()) {
            Sample();
            if (site->State() == BuildingState::Built && !LevelManager::GameIsPaused() &&
                !PlayerBoatController::Instance()->InsideCutscene())
                break;
            if (site->State() == BuildingState::Built && LevelManager::GameIsWon() &&
                !PlayerBoatController::Instance()->InsideCutscene())
                break;
            // The new fisherman half-way across the water.
            if (ObjectAt("Sites/" + name + "/Cutscene") &&
                ObjectAt("Sites/" + name + "/Cutscene")->ActiveInHierarchy() && ++cutsceneFrames == 90)
                Shot("cutscene");
            if (seen.size() == 5) Shot("site");
            if (site->CurrentCost() == 0 || PlayerBoatController::Instance()->InsideCutscene() ||
                LevelManager::GameIsPaused()) {
                Step();
                continue;
            }
            if (CurrencyManager::Currency() == 0 && Flat(zone - BoatPosition()) < 3.0f)
                break;  // broke: come back later
            SteerTo(zone, 1.0f);
        }
        BuildingBuyer::OnLoseCurrency.LeaveFunction(this);
        PlayerBoatController::OnHasMoved.LeaveFunction(this);
        if (site->State() != BuildingState::Built) return false;
        // Unit by unit: the label counted down from the price to 0.
        EXPECT_EQ(static_cast<int>(seen.size()), costBefore) << name;
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(seen[i], std::to_string(costBefore - 1 - static_cast<int>(i))) << name;
        EXPECT_EQ(moved, 1) << name << ": the boat was moved to the site's view";
        if (name == "HouseSite") {
            EXPECT_EQ(engine->FindFirstObjectOfType<Fishermen>()->CrewSize(), crewBefore + 1);
        }
        built.push_back({name, Elapsed()});
        CheckStore(("after " + name).c_str());
        return true;
    }
    // Steers into the workshop's circle and presses the row's buy button on the screen.
    void BuyUpgrade(const std::string& kind) {
        BoatWorkshop* workshop = engine->FindFirstObjectOfType<BoatWorkshop>();
        const Vector3 circle = workshop->InteractionCircle()->GetTransform()->Position();
        while (!OutOfTime() && !SteerTo(circle, 2.0f)) Sample();
        Wait(1.5f);
        UpgradeScreen* screen = engine->FindFirstObjectOfType<UpgradeScreen>();
        const UpgradeScreen::UpgradeUI* row = nullptr;
        for (const auto& r : screen->Rows())
            if (r.UpgradeName == kind) row = &r;
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(row->BuyButton->GetSceneObject()->ActiveInHierarchy())
            << "the screen shows the row buyable";
        Shot("upgrade");
        const int level = PlayerBoatController::GetUpgradeLevel(kind);
        const int cost =
            static_cast<int>(LevelManager::UpgradeTable()->GetUpgradeData(kind)->GetUpgrade(level + 1).Cost);
        const int before = CurrencyManager::Currency();
        Platform::Vector2 lo, hi;
        row->BuyButton->GetSceneObject()->GetComponent<Platform::RectTransform>()->PixelBounds(lo, hi);
        const double x = (lo.x + hi.x) * 0.5 / Platform::Screen::Width(),
                     y = (lo.y + hi.y) * 0.5 / Platform::Screen::Height();
        Step({InputEvent::MouseDown(x, y)});
        Step({InputEvent::MouseUp(x, y)});
        Step();
        EXPECT_EQ(PlayerBoatController::GetUpgradeLevel(kind), level + 1);
        EXPECT_EQ(CurrencyManager::Currency(), before - cost);
        EXPECT_NE(row->TitleText->Text().find(std::to_string(level + 1)), std::string::npos)
            << row->TitleText->Text();
        bought.push_back({kind, Elapsed()});
        CheckStore(("after buying " + kind).c_str());
    }

    // ---- the whole play
    // From the first drag on the prompt to the last goal reached: fish, sell, fetch the idle
    // stall's catch, pay the sites and buy the upgrade in the plan's order. False when the plan
    // was not finished in 20 minutes of game time.
    bool PlayToTheWin() {
        // The first drag, as a recorded touch.
        Step({InputEvent::TouchDown(0.3, 0.5)});
        Step({InputEvent::TouchMove(0.45, 0.5)});
        Step({InputEvent::TouchMove(0.6, 0.5)});
        Step({InputEvent::TouchUp(0.6, 0.5)});
        if (LevelManager::GameIsPaused()) {
            ADD_FAILURE() << "the first drag did not start the level";
            return false;
        }
        startTime = Platform::Time::GameTime();
        lastProgressTime = startTime;

        struct Goal {
            std::string site;     // a site to pay down, or
            std::string upgrade;  // an upgrade to buy at the workshop
        };
        const std::vector<Goal> plan = {{"HouseSite", ""},
                                        {"IdleStallSite", ""},
                                        {"WorkshopSite", ""},
                                        {"", "FishingPower"},
                                        {"LighthouseSite", ""}};
        size_t next = 0;
        while (next < plan.size() && !OutOfTime() && !HasFatalFailure()) {
            Sample();
            const Goal& goal = plan[next];
            const int cost =
                !goal.site.empty()
                    ? Site(goal.site)->CurrentCost()
                    : static_cast<int>(
                          LevelManager::UpgradeTable()
                              ->GetUpgradeData(goal.upgrade)
                              ->GetUpgrade(PlayerBoatController::GetUpgradeLevel(goal.upgrade) + 1)
                              .Cost);
            if (CurrencyManager::Currency() >= cost) {
                if (!goal.site.empty()) {
                    if (PaySite(goal.site)) ++next;
                } else {
                    BuyUpgrade(goal.upgrade);
                    ++next;
                }
                continue;
            }
            const bool full = TheBoat()->SpaceInCargo() <= 0;
            if (CargoSlots() > 0 &&
                (full || CurrencyManager::Currency() + CargoValue() >= cost || !NearestCatchable())) {
                Sell();
                continue;
            }
            if (IdleStall() && !IdleStall()->FishList().empty() && !full &&
                (IdleStall()->FishList().size() >= 8 || !NearestCatchable())) {
                CollectIdleFish();
                continue;
            }
            if (!NearestCatchable()) {
                Wait(1.0f);  // nothing to catch: wait for the idle stall
                continue;
            }
            GoFishing(cost);
        }
        return next == plan.size();
    }

    // ---- the store as a restart finds it
    void RememberKeys() {
        crewKey =
            "Level1" +
            SceneObjectExtensions::GetUniqueID(engine->FindFirstObjectOfType<Fishermen>()->GetSceneObject()) +
            "_CurrentFishermen";
    }
    struct Saved {
        int currency = 0, crew = 0;
        std::map<std::string, std::pair<int, int>> sites;  // state, remaining price
        std::map<std::string, int> upgrades;
        bool operator==(const Saved&) const = default;
    };
    Saved Live() const {
        Saved s;
        s.currency = CurrencyManager::Currency();
        s.crew = engine->FindFirstObjectOfType<Fishermen>()->CrewSize();
        for (const char* name : kSites)
            s.sites[name] = {static_cast<int>(Site(name)->State()), Site(name)->CurrentCost()};
        for (const char* kind : PlayerBoatController::kUpgradeNames)
            s.upgrades[kind] = PlayerBoatController::GetUpgradeLevel(kind);
        return s;
    }
    // Opens the store file a second time, as a restarted game would, and reads what it holds.
    Saved Stored() const {
        auto reopened = Platform::PreferencesStore::Open(storePath);
        Saved s;
        s.currency = reopened->GetInt("Currency", -1);
        s.crew = reopened->GetInt(crewKey, -1);
        for (const char* name : kSites) {
            const std::string id =
                "Level1" + SceneObjectExtensions::GetUniqueID(ObjectAt(std::string("Sites/") + name));
            const int state = reopened->GetInt(id, 0);
            s.sites[name] = {state == 0 ? static_cast<int>(Site(name)->State() == BuildingState::Built
                                                               ? -1
                                                               : static_cast<int>(Site(name)->State()))
                                        : state,
                             reopened->GetInt(id + BuildingBuyer::kCostSuffix, -1)};
        }
        for (const char* kind : PlayerBoatController::kUpgradeNames)
            s.upgrades[kind] = reopened->GetInt(std::string("Level1") + kind, 0);
        return s;
    }
    void CheckStore(const char* when) {
        EXPECT_EQ(Stored(), Live()) << when;
        ++storeChecks;
    }

    static constexpr const char* kSites[4] = {"HouseSite", "IdleStallSite", "WorkshopSite", "LighthouseSite"};
    Platform::UiSystem ui;
    std::filesystem::path dir;
    std::string storePath, crewKey;
    std::ofstream script;
    float stickX = 2, stickY = 2;
    std::vector<Obstacle> obstacles;
    Vector3 lastProgressPosition;
    float lastProgressTime = 0, startTime = 0;
    std::vector<int> samples;
    std::map<std::string, long> shots;
    std::vector<std::pair<std::string, float>> built, bought;
    std::map<std::string, float> givenUp;  // fish name -> game time until which it is left alone
    std::string chased;
    float chaseSince = 0;
    bool firstSaleChecked = false, sawSailing = false, sawFishing = false;
    int sales = 0, idleVisits = 0, storeChecks = 0;
};

}  // namespace Testing
