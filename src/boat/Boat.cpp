/*
 * Runs the boat on two beats: Move, called in the physics step, sets heading and velocity, and
 * OnLateUpdate then adjusts the speed the next Move will use. They are linked by moved, which Move
 * sets, and isFixedUpdate, which OnPhysicsStep sets. Fish enter through HandleFishCaught or
 * HandleFishCollect and leave in OnMustMoveToContainer with the container ChooseContainer picked.
 * Upgrades are written into the copy behind GetData() and reach crew and chain through
 * HandleUpdateBoatData. OnCreate has to run first, because it makes that copy.
 */
#include "boat/Boat.h"

#include <algorithm>

#include "fishing/FishContainer.h"
#include "fishing/Fishermen.h"
#include "flow/SceneObjectExtensions.h"
#include "platform/anim/Animator.h"
#include "platform/anim/IBlendShapeTarget.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/RigidBody.h"

namespace Corvale::Brinholt {

using Platform::Engine;
using Platform::Log;
using Platform::MathUtil;
using Platform::Quaternion;
using Platform::SceneObject;
using Platform::Time;
using Platform::Transform;
using Platform::Vector2;
using Platform::Vector3;

namespace {
// Keeps only the rotation about the vertical axis.
Quaternion YawOnly(Quaternion q) {
    return Quaternion::Euler(0.0f, q.EulerAngles().y, 0.0f);
}
}  // namespace

// Turns along the chord from f to d rather than by an angle. With rotateSpeed 5 and dt 0.02 the
// step is 0.1: from f (0,0,1) toward d (1,0,0) the chord is 1.41 long, the heading swings about
// 4.4 degrees and remaining comes out near 1.36.
Boat::Turn Boat::RotateStep(Vector3 f, Vector3 d, float rotateSpeed, float dt) {
    Turn turn;
    const float step = rotateSpeed * dt;
    // A chord no longer than one step is finished at once; a full step would carry the heading
    // past d and back again on the next call.
    if ((d - f).Magnitude() <= step) {
        turn.rotation = Quaternion::LookRotation(d);
        turn.snapped = true;
        return turn;
    }
    Vector3 u = (d - f).Normalized();
    // Exactly reversed, a step along the chord keeps the heading and the boat would never turn:
    // take the first step to the boat's right instead, from where the chord turns it on round.
    if (Vector3::Cross(f, d).SqrMagnitude() < 1e-10f && Vector3::Dot(f, d) < 0.0f) {
        const Vector3 right = Vector3::Cross(Vector3::Up(), f).Normalized();
        // A vertical heading has no right-hand side (the cross product is zero), so the chord
        // direction stays.
        if (right != Vector3::Zero()) u = right;
    }
    turn.angularVelocity = u * rotateSpeed;
    turn.rotation = YawOnly(Quaternion::LookRotation(f + u * step));
    turn.remaining = (d - turn.rotation * Vector3::Forward()).Magnitude();
    return turn;
}

float Boat::BuildUpSpeed(float current, bool movedNow, const BoatData& d, float dt) {
    // With Speed 5 and a duration of 2 s, a frame of 0.1 s changes the speed by 0.25. A duration
    // of 0 gives the whole top speed in one frame and avoids the division.
    const float step =
        MathUtil::Lerp(0.0f, d.Speed, d.acceleratingDuration > 0.0f ? dt / d.acceleratingDuration : 1.0f);
    if (movedNow) {
        Log::Info("moved");
        current += step;
    } else {
        Log::Info("not moved");
        current -= step;
    }
    return MathUtil::Clamp(current, 0.0f, d.Speed);
}

Boat::ChainPose Boat::NextContainerPose(Vector3 P, Vector3 F, float y, float distance) {
    ChainPose pose;
    // F.y is ignored, so a tilted body brings the next container closer than `distance`. With P
    // (0,0,10), F (0,0,1), y 0.5 and distance 5 the result is (0,0.5,5).
    pose.position = {P.x - F.x * distance, y, P.z - F.z * distance};
    const Vector3 toLast = (P - pose.position).Normalized();
    // Euler angles taken from a unit vector: at most one degree about each axis, not a look-at.
    pose.rotation = Quaternion::Euler(toLast.x, toLast.y, toLast.z);
    return pose;
}

void Boat::OnCreate() {
    rb = GetComponent<Platform::RigidBody>();
    fishermen = GetComponentInChildren<Fishermen>(true);
    if (SceneObject* s = sail.Get()) s->SetActive(useSail);
    cargoKeyBase_ = SceneObjectExtensions::GetUniqueID(GetSceneObject()) + "_Cargo";
    // The copy keeps upgrades out of the shared asset; with no authored data the defaults of
    // BoatData apply.
    ownData_ = data ? std::make_unique<BoatData>(*data) : std::make_unique<BoatData>();
    data = ownData_.get();
    Fishermen::OnFishCaught.Join<&Boat::HandleFishCaught>(this);
    joined_ = true;
}

void Boat::OnDestroy() {
    // Leaves the static event only if OnCreate joined it, and only once.
    if (!joined_) return;
    Fishermen::OnFishCaught.Leave<&Boat::HandleFishCaught>(this);
    joined_ = false;
}

int Boat::SpaceInCargo() const {
    // An overfull container eats into the others' room: limits 10 and 10 with 12 and 7 used give
    // 1, not 3.
    int space = 0;
    for (auto& ref : fishContainers)
        if (FishContainer* c = ref.Get()) space += c->PiramidStackLimit() - c->FishSlotCount();
    return space;
}

std::vector<Transform*> Boat::GetFishList() const {
    std::vector<Transform*> out;
    for (auto& ref : fishContainers)
        if (FishContainer* c = ref.Get())
            for (Transform* fish : c->GetFishList()) out.push_back(fish);
    return out;
}

void Boat::HandleUpdateBoatData() {
    if (Fishermen* crew = fishermen.Get()) crew->HandleBoatDataUpdate(*ownData_);
    // Upgrades raise the capacity without the data's bound; the chain never grows past it.
    if (ownData_->CargoCapacity > BoatData::kMaxCargoCapacity) {
        Log::Warning("Boat '" + GetSceneObject()->Name() + "': cargo capacity " +
                     std::to_string(ownData_->CargoCapacity) + " is above the most a chain holds, " +
                     std::to_string(BoatData::kMaxCargoCapacity) + "; using that");
        ownData_->CargoCapacity = BoatData::kMaxCargoCapacity;
    }
    // Order matters here: GrowChain reads the capacity bounded above, and KeepCargo can key the
    // new containers only once they are in the chain.
    GrowChain();
    KeepCargo();
}

// Each container keeps its catch under the boat's id and its place in the chain: the chain is
// rebuilt in the same order on every load (containers added later after an upgrade stand wherever
// the boat was, so their own ids would not come back).
void Boat::KeepCargo() {
    // Containers that have a key are skipped, so calling this after each upgrade touches just the
    // new ones. The third container gets the base plus "2".
    for (size_t i = 0; i < fishContainers.size(); ++i)
        if (FishContainer* c = fishContainers[i].Get(); c && !c->HasCargoKey())
            c->SetCargoKey(cargoKeyBase_ + std::to_string(i));
}

void Boat::GrowChain() {
    // A capacity of 20 with 1 authored container adds 19. The first container must be authored, as
    // each new one is placed behind an existing one.
    const int n = ownData_->CargoCapacity - static_cast<int>(fishContainers.size());
    if (n < 1 || fishContainers.empty() || !fishContainerTemplate) return;
    Transform* parent = GetTransform()->Parent();
    for (int i = 0; i < n; ++i) {
        // Read again on each pass, so the container added last becomes the one the next is tied
        // to. An early return leaves a shorter chain, and the next update tries the rest.
        FishContainer* last = fishContainers.back().Get();
        if (!last) return;
        Platform::RigidBody* body = last->GetContainerRigidbody();
        if (!body) return;
        Transform* bodyTransform = body->GetTransform();
        ChainPose pose = NextContainerPose(bodyTransform->Position(), bodyTransform->Forward(),
                                           last->GetTransform()->Position().y, fishContainersDistance);
        SceneObject* obj =
            Engine::Get().Instantiate(fishContainerTemplate.tmpl, pose.position, pose.rotation);
        if (!obj) return;
        // Placed beside the boat under the same parent, so the boat's own transform does not carry
        // the container along.
        obj->GetTransform()->SetParent(parent, true);
        FishContainer* added = obj->GetComponentInChildren<FishContainer>(true);
        if (!added) return;
        added->SetConnectedBody(body);
        fishContainers.emplace_back(added);
    }
}

FishContainer* Boat::ChooseContainer() const {
    for (auto& ref : fishContainers)
        if (FishContainer* c = ref.Get(); c && !c->IsFull()) return c;
    return nullptr;
}

void Boat::HandleFishCaught(Fishermen* crew, SceneObject* fish) {
    // The event is static and reaches every joined boat; only the one whose crew made the catch
    // may answer.
    if (crew != fishermen.Get()) return;
    FishContainer* container = ChooseContainer();
    if (!container) {
        Log::Error("Fish limit not working");
        return;
    }
    if (OnMustMoveToContainer.HasSubscribers()) OnMustMoveToContainer.Raise(container, fish);
}

void Boat::HandleFishCollect(SceneObject* fish) {
    FishContainer* container = ChooseContainer();
    if (!container) {
        if (fish) Engine::Get().Destroy(fish);
        return;
    }
    if (OnMustMoveToContainer.HasSubscribers()) OnMustMoveToContainer.Raise(container, fish);
}

float Boat::RotateToDirection(Vector3 d) {
    Turn turn = RotateStep(GetTransform()->Forward(), d, ownData_->RotateSpeed, Time::DeltaTime());
    Platform::RigidBody* body = rb.Get();
    // A snapped turn carries no angular velocity of its own, so the body's is left as it is.
    if (!turn.snapped && body) body->SetAngularVelocity(turn.angularVelocity);
    if (body)
        body->SetRotation(turn.rotation);
    else
        GetTransform()->SetRotation(turn.rotation);
    return turn.remaining;
}

void Boat::Move(Vector2 input) {
    const Vector3 d = Vector3(input.x, 0.0f, input.y).Normalized();
    if (d == Vector3::Zero()) {
        // No input leaves the body's velocity alone; clearing the flag makes OnLateUpdate lower
        // the speed for the next push.
        moved = false;
        return;
    }
    moved = true;
    const float r = RotateToDirection(d);
    // The chord r runs from 0 (aligned) to 2 (reversed), so the factor falls from 1 to 0. At 90
    // degrees off r is 1.41, and a speed of 5 drives the boat at about 1.46.
    if (Platform::RigidBody* body = rb.Get()) body->SetVelocity(d * currentBoatSpeed * (1.0f - 0.5f * r));
}

void Boat::OnPhysicsStep() {
    isFixedUpdate = true;
    const float speed = rb ? rb->Velocity().Magnitude() : 0.0f;
    if (Platform::Animator* animator = boatAnimator.Get()) animator->SetFloat("Speed", speed);
    if (SceneObject* s = sail.Get()) {
        // The weight is a percentage of top speed: 2.5 of 5 gives 50. A top speed of 0 gives 0
        // instead of a division by zero.
        if (auto* mesh = s->GetComponent<Platform::IBlendShapeTarget>())
            mesh->SetBlendShapeWeight(0, ownData_->Speed > 0.0f ? speed / ownData_->Speed * 100.0f : 0.0f);
    }
}

void Boat::OnLateUpdate() {
    // The speed changes at most once per frame, however many physics steps ran in it, and not at
    // all in a frame without one.
    if (!isFixedUpdate) return;
    currentBoatSpeed = BuildUpSpeed(currentBoatSpeed, moved, *ownData_, Time::DeltaTime());
    isFixedUpdate = false;
}

void Boat::Register(Platform::TypeRegistry& r) {
    r.AddComponent<Boat>("Boat")
        .Field("data", &Boat::data)
        .Field("fishContainerTemplate", &Boat::fishContainerTemplate)
        .Field("fishContainers", &Boat::fishContainers)
        .Field("fishContainersDistance", &Boat::fishContainersDistance)
        .Field("boatAnimator", &Boat::boatAnimator)
        .Field("sail", &Boat::sail)
        .Field("useSail", &Boat::useSail);
}

}  // namespace Corvale::Brinholt
