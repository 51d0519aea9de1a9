/*
 * Stacks caught fish in a boat's cargo volume and keeps the list of their kinds across loads.
 * OnCreate measures one cell and SetUpLayout fixes the grid and capacity, which every later
 * placement reads. A catch event starts MoveFish, which flies the fish to the cell GetFishPosition
 * returns; SetCargoKey lays stored fish in the same cells without a flight. fishCount picks the
 * next cell, while fishSlotCount measures how full the hold is, since a fish may take several
 * slots. A sale moves an entry from aboard_ to selling_ and delivery drops it, with SaveCargo
 * writing both lists.
 */
#include "fishing/FishContainer.h"

#include <algorithm>
#include <cmath>

#include "boat/Boat.h"
#include "economy/FishStall.h"
#include "fishing/Fish.h"
#include "fishing/FishData.h"
#include "platform/core/Assets.h"
#include "platform/core/AuthoringError.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/TextLabel.h"

namespace Corvale::Brinholt {

using Platform::Engine;
using Platform::Log;
using Platform::MathUtil;
using Platform::Quaternion;
using Platform::Ref;
using Platform::Routine;
using Platform::SceneObject;
using Platform::Time;
using Platform::Transform;
using Platform::Vector2Int;
using Platform::Vector3;
using Platform::Vector3Int;

// Each layer is two cells narrower than the one below, so half the longer side, rounded up,
// reaches a single cell: a 5 by 3 base gives 3 layers.
int FishContainer::PiramidHeight(Vector2Int base) {
    return static_cast<int>(std::ceil(static_cast<float>(std::max(base.x, base.y)) * 0.5f));
}

int FishContainer::PiramidCapacity(int x, int z, int height) {
    int total = 0;
    // A side that would shrink to nothing stays one cell wide. A 5 by 3 base with 3 layers holds
    // 15 + 3 + 1 = 19.
    for (int i = 0; i < height; ++i) total += std::max(x - 2 * i, 1) * std::max(z - 2 * i, 1);
    return total;
}

void FishContainer::SetUpLayout(StackType type, Vector2Int base, Vector3 cellSize, Vector3 localBoundsMin) {
    // A base from code gets the authored bound too: the capacity is counted in ints.
    base = {MathUtil::Clamp(base.x, 1, kMaxPiramidBase), MathUtil::Clamp(base.y, 1, kMaxPiramidBase)};
    // The height comes from the clamped base, and the capacity from that height, so this order
    // matters. Both stack types share the same height and differ only in how stackLimit is
    // counted.
    stackType = type;
    piramidBase = base;
    fishSize = cellSize;
    autoPiramidHeight = PiramidHeight(base);
    dimensions = {base.x, autoPiramidHeight, base.y};
    autoPiramidStackLimit = PiramidCapacity(dimensions.x, dimensions.z, autoPiramidHeight);
    stackLocalBoundsMin = localBoundsMin;
    stackLimit =
        stackType == StackType::Piramid ? autoPiramidStackLimit : dimensions.x * dimensions.y * dimensions.z;
}

// Turns a grid cell into a point in the hold's local space. The half cell added on each axis moves
// the point from the cell's corner to its centre.
Vector3 FishContainer::GetFishPosition(int index) {
    Vector3 g = stackType == StackType::Piramid ? PiramidMethod(index) : BoxMethod(index).ToVector3();
    return {g.x * fishSize.x + stackLocalBoundsMin.x + 0.5f * fishSize.x,
            g.y * fishSize.y + stackLocalBoundsMin.y + 0.5f * fishSize.y,
            g.z * fishSize.z + stackLocalBoundsMin.z + 0.5f * fishSize.z};
}

// Fills a row along x, then the next row along z, then the next layer. With X = 4 and Z = 3 a
// layer has 12 cells, so index 17 is in layer 1 with remainder 5: cell (1, 1, 1).
Vector3Int FishContainer::BoxMethod(int index) const {
    const int X = dimensions.x, Z = dimensions.z;
    const int layer = X * Z;
    // Avoids a division by zero when no layout has been set; SetUpLayout itself keeps both sides
    // at 1 or more.
    if (layer <= 0) return {};
    const int y = index / layer;
    const int r = index % layer;
    Vector3Int cell{r % X, y, r / X};
    if (logPositions) Log::Info("Fish position in matrix: " + cell.ToString());
    return cell;
}

// Takes whole layers off the index until the rest falls inside one. On a 5 by 3 base, index 17
// less the 15 of layer 0 leaves 2 in layer 1, which is 3 by 1 and inset by 1 on both axes, giving
// (3, 1, 1). The loop ends for any index because a layer has at least one cell; an index past the
// capacity lands on single cells above the top.
Vector3 FishContainer::PiramidMethod(int index) {
    const int X = dimensions.x, Z = dimensions.z;
    int L = 0;
    while (index >= std::max(X - 2 * L, 1) * std::max(Z - 2 * L, 1)) {
        index -= std::max(X - 2 * L, 1) * std::max(Z - 2 * L, 1);
        ++L;
    }
    const int curX = std::max(X - 2 * L, 1), curZ = std::max(Z - 2 * L, 1);
    const int prevX = std::max(X - 2 * L + 2, 1), prevZ = std::max(Z - 2 * L + 2, 1);
    // The inset stops at the middle of the base, so layers that can shrink no further stay over
    // the centre.
    const int insetX = MathUtil::Clamp(L, 0, X / 2), insetZ = MathUtil::Clamp(L, 0, Z / 2);

    const float layer = static_cast<float>(L);
    // A layer's shift is added once, however many fish the layer takes, and the layer is then
    // listed here. Without the list each fish would push the stack further aside.
    if (std::find(offsetFloorsConsidered.begin(), offsetFloorsConsidered.end(), layer) ==
        offsetFloorsConsidered.end()) {
        // The half-cell shift that centres a layer over an even-sized layer below it.
        const bool prevXEven = prevX % 2 == 0, prevZEven = prevZ % 2 == 0;
        float shiftX = 0.0f, shiftZ = 0.0f;
        // A one-cell side over an even side has no middle cell to sit on. On a 4 by 2 base, layer
        // 1 is 2 by 1 with a z inset of 1; the shift of 0.5 brings it to 0.5, midway between rows
        // 0 and 1.
        if (curX == 1) {
            if (prevXEven) {
                shiftX = 0.5f;
                if (prevZEven && curZ == 1) shiftZ = 0.5f;
            } else if (prevZEven && curZ == 1) {
                shiftZ = 0.5f;
            }
        } else if (prevZEven && curZ == 1) {
            shiftZ = 0.5f;
        }
        if (shiftX != 0.0f || shiftZ != 0.0f) {
            additionalOffsetPiramid.x -= shiftX;
            additionalOffsetPiramid.z -= shiftZ;
            offsetFloorsConsidered.push_back(layer);
        }
    }

    // Inside a layer z runs fastest, unlike BoxMethod, where x does.
    const int gx = insetX + index / curZ;
    const int gz = insetZ + index % curZ;
    if (logPositions)
        Log::Info("Fish position in matrix: " +
                  Vector3(static_cast<float>(gx), layer, static_cast<float>(gz)).ToString());
    return {static_cast<float>(gx) + additionalOffsetPiramid.x, additionalOffsetPiramid.y + layer,
            static_cast<float>(gz) + additionalOffsetPiramid.z};
}

namespace {
// A world-space vector in a transform's local units: rotation and scale undone, no translation.
Vector3 InverseTransformVector(const Transform& t, Vector3 world) {
    Vector3 v = t.InverseTransformDirection(world);
    const Vector3 s = t.LossyScale();
    // An axis scaled to zero has no inverse and yields 0 rather than an infinite size.
    return {s.x != 0.0f ? v.x / s.x : 0.0f, s.y != 0.0f ? v.y / s.y : 0.0f, s.z != 0.0f ? v.z / s.z : 0.0f};
}
}  // namespace

// Measures the cell while the hold still has its authored scale, then resizes the hold to the base
// times the reference's scale and reads the corner the stack starts from. Without a hold or a
// reference the cell is one unit on each side.
void FishContainer::OnCreate() {
    if (Platform::FixedJoint* joint = fixedJoint.Get()) joint->SetConnectedBody(connectedBody.Get());
    Platform::BoxCollider* hold = cargoVolume.Get();
    Platform::BoxCollider* reference = fishSizeReference.Get();
    Vector3 cell = Vector3::One();
    if (hold && reference)
        cell = InverseTransformVector(*hold->GetTransform(), reference->WorldBounds().Size());
    Log::Info("Fish size: " + cell.ToString());
    const int height = PiramidHeight(piramidBase);
    if (hold && reference) {
        const Vector3 s = reference->GetTransform()->LocalScale();
        hold->GetTransform()->SetLocalScale({s.x * static_cast<float>(piramidBase.x),
                                             s.y * static_cast<float>(height),
                                             s.z * static_cast<float>(piramidBase.y)});
    }
    Vector3 boundsMin;
    if (hold) {
        const Platform::Bounds world = hold->WorldBounds();
        boundsMin = hold->GetTransform()->InverseTransformPoint(world.Min());
        SetUpLayout(stackType, piramidBase, cell, boundsMin);
        Log::Info("size: " + world.Size().ToString());
    } else {
        SetUpLayout(stackType, piramidBase, cell, boundsMin);
    }
    Log::Info("dimensions: " + dimensions.ToString());
    Boat::OnMustMoveToContainer.Join<&FishContainer::HandleMustMoveToContainer>(this);
    FishStall::OnFishSold.Join<&FishContainer::HandleFishSold>(this);
    FishStall::OnFishDelivered.Join<&FishContainer::HandleFishDelivered>(this);
    joined_ = true;
    ShowLabel();
}

void FishContainer::OnDestroy() {
    // The events are static and would outlive this container, so a subscription left behind would
    // call a destroyed object.
    if (!joined_) return;
    Boat::OnMustMoveToContainer.Leave<&FishContainer::HandleMustMoveToContainer>(this);
    FishStall::OnFishSold.Leave<&FishContainer::HandleFishSold>(this);
    FishStall::OnFishDelivered.Leave<&FishContainer::HandleFishDelivered>(this);
    joined_ = false;
}

// The body is stored as well as applied, so a call made before OnCreate still takes effect when
// OnCreate connects the joint.
void FishContainer::SetConnectedBody(Platform::RigidBody* body) {
    connectedBody = body;
    if (Platform::FixedJoint* joint = fixedJoint.Get()) joint->SetConnectedBody(body);
}

Platform::RigidBody* FishContainer::GetContainerRigidbody() const {
    Transform* c = container.Get();
    return c ? c->GetSceneObject()->GetComponent<Platform::RigidBody>() : nullptr;
}

// Lists the hold's direct children. A fish is included from the start of its flight, because
// MoveFish parents it before moving it; the size reference is told apart by its object name.
std::vector<Transform*> FishContainer::GetFishList() const {
    std::vector<Transform*> out;
    Transform* hold = cargoVolume ? cargoVolume->GetTransform() : nullptr;
    if (!hold) return out;
    for (Transform* child : hold->Children())
        if (child->GetSceneObject()->Name() != "FishSizeReference") out.push_back(child);
    return out;
}

void FishContainer::SetFishSlotCount(int value) {
    fishSlotCount = value;
    ShowLabel();
}

// Shows slots, not fish: one fish with a cargo space of 3 on a 5 by 3 pyramid base reads "3/19".
void FishContainer::ShowLabel() {
    labelText_ = std::to_string(fishSlotCount) + "/" + std::to_string(autoPiramidStackLimit);
    if (Platform::TextLabel* label = fishCountIndicator.Get()) label->SetText(labelText_);
}

void FishContainer::HandleMustMoveToContainer(FishContainer* fishContainer, SceneObject* fish) {
    // The event reaches every container that joined, so each one picks out the fish addressed to
    // it.
    if (fishContainer != this || !fish) return;
    if (fishSlotCount == autoPiramidStackLimit) {
        // A full hold discards the fish, and neither the counts nor the stored catch change.
        Engine::Get().Destroy(fish);
        return;
    }
    const Fish* f = fish->GetComponent<Fish>();
    const int cargoSpace = f ? f->CargoSpace() : 1;
    // The cell index is handed over before fishCount rises, and the counts rise at take-off, not
    // on landing. A second catch during the flight therefore gets its own cell and sees the slots
    // already used.
    StartRoutine(MoveFish(fish->GetTransform(), fishCount, cargoSpace));
    SetFishSlotCount(fishSlotCount + cargoSpace);
    fishCount += 1;
    aboard_.emplace_back(fish->GetTransform(), f && f->FishData() ? f->FishData()->Name() : std::string());
    // Saved at once, so a fish still in the air already belongs to the stored catch.
    SaveCargo();
}

void FishContainer::HandleFishSold(Transform* fish) {
    Transform* hold = cargoVolume ? cargoVolume->GetTransform() : nullptr;
    // Sales from other holds arrive here too; only a fish under this hold is counted out.
    if (!fish || !hold || !(fish == hold || fish->IsChildOf(hold))) return;
    const Fish* f = fish->GetSceneObject()->GetComponent<Fish>();
    fishCount -= 1;
    SetFishSlotCount(fishSlotCount - (f ? f->CargoSpace() : 1));
    for (auto it = aboard_.begin(); it != aboard_.end(); ++it)
        if (it->first.Get() == fish) {
            // The entry is copied before the erase, which invalidates the iterator; the break then
            // keeps the loop from using it again.
            selling_.push_back(*it);
            aboard_.erase(it);
            break;
        }
    // Nothing to store yet: the kept catch changes when the fish is paid for.
}

void FishContainer::HandleFishDelivered(Transform* fish) {
    const auto sold = std::find_if(selling_.begin(), selling_.end(),
                                   [fish](const auto& entry) { return entry.first.Get() == fish; });
    // The null check matters because an entry whose fish has gone also yields null and would match
    // a null argument.
    if (!fish || sold == selling_.end()) return;
    selling_.erase(sold);
    SaveCargo();
}

// Fish that are sold but not yet delivered are left out here, although SaveCargo still writes
// them.
std::vector<std::string> FishContainer::CargoKinds() const {
    std::vector<std::string> kinds;
    for (const auto& entry : aboard_) kinds.push_back(entry.second);
    return kinds;
}

// Writes the kinds as one comma-separated text, so a kind name must not contain a comma. With A
// and B aboard and C being sold the text is "A,B,C"; loading it puts C back in the hold, as it was
// not delivered. A fish in selling_ whose object has gone is dropped. Nothing is written until
// SetCargoKey has supplied a key.
void FishContainer::SaveCargo() const {
    if (!cargo_) return;
    std::string text;
    for (const auto& entry : aboard_) text += (text.empty() ? "" : ",") + entry.second;
    for (const auto& entry : selling_)
        if (entry.first) text += (text.empty() ? "" : ",") + entry.second;
    cargo_->SetValue(text);
}

void FishContainer::PlaceInCell(Transform* fish, int index, int cargoSpace) {
    Transform* hold = cargoVolume ? cargoVolume->GetTransform() : nullptr;
    if (!hold) return;
    // A large fish is moved on by half its slots, toward the middle of the cells it takes: index 6
    // with a cargo space of 4 goes to cell 8. MoveFish uses the same formula, and the two must
    // agree or a reloaded fish would lie elsewhere.
    const int extra = cargoSpace <= 1 ? 0 : MathUtil::Clamp(cargoSpace / 2, 0, stackLimit);
    fish->SetParent(hold, true);
    fish->SetLocalPosition(GetFishPosition(index + extra));
    fish->SetLocalRotation(Quaternion::Euler(finalFishRotation));
    // While the fish has no parent its local scale is its world scale, so setting it to one here
    // cancels the hold's stretching.
    fish->SetParent(nullptr, true);
    fish->SetLocalScale(Vector3::One());
    fish->SetParent(hold, true);
}

// Only the first call has an effect. It must come after the layout is set, since both the capacity
// check and the cells depend on it.
void FishContainer::SetCargoKey(const std::string& key) {
    if (cargo_) return;
    cargo_.emplace(key);
    const std::string stored = cargo_->Value();
    size_t start = 0;
    while (start < stored.size()) {
        size_t end = stored.find(',', start);
        if (end == std::string::npos) end = stored.size();
        const std::string kind = stored.substr(start, end - start);
        // Steps over the comma; after the last kind this passes the end of the text and stops the
        // loop.
        start = end + 1;
        const FishData* data = nullptr;
        try {
            data = Platform::Assets::Load<FishData>(kind);
        } catch (const Platform::AuthoringError&) {
            Log::Warning("Container " + key + ": stored fish \"" + kind + "\" is not a fish kind; left out");
            continue;
        }
        if (!data->CargoTemplate) {
            Log::Warning("Container " + key + ": fish kind \"" + kind +
                         "\" has no CargoTemplate; a stored fish is left out");
            continue;
        }
        // The rule of a live catch (a hold takes fish until its used slots equal its capacity, so a
        // large fish may carry it past), bounded so that a damaged entry cannot heap up fish.
        if (fishSlotCount == autoPiramidStackLimit ||
            fishSlotCount + data->CargoSpace > 2 * autoPiramidStackLimit) {
            Log::Warning("Container " + key +
                         ": the stored catch is more than the hold takes; the rest is left out");
            // Ends the loading rather than skipping one entry, so a smaller fish later in the list
            // is not tried either.
            break;
        }
        SceneObject* fish = Engine::Get().Instantiate(data->CargoTemplate.tmpl,
                                                      cargoVolume ? cargoVolume->GetTransform() : nullptr);
        if (!fish) continue;
        PlaceInCell(fish->GetTransform(), fishCount, data->CargoSpace);
        // Raised directly instead of through SetFishSlotCount, because the label is drawn once
        // after the loop.
        fishSlotCount += data->CargoSpace;
        fishCount += 1;
        aboard_.emplace_back(fish->GetTransform(), kind);
    }
    ShowLabel();
    SaveCargo();  // what could not be laid in is not kept
}

// Runs over several frames, so the fish is held by a Ref that can be tested again after each wait.
// A flight cut short raises no event.
Routine FishContainer::MoveFish(Ref<Transform> fish, int count, int cargoSpace) {
    Transform* hold = cargoVolume ? cargoVolume->GetTransform() : nullptr;
    if (!fish || !hold) co_return;
    // Parented before the start pose is read, so the whole flight is in the hold's local space and
    // follows the boat as it moves.
    fish->SetParent(hold, true);
    const int extra = cargoSpace <= 1 ? 0 : MathUtil::Clamp(cargoSpace / 2, 0, stackLimit);
    const Vector3 S = fish->LocalPosition();
    const Quaternion Q0 = fish->LocalRotation();
    const Vector3 T = GetFishPosition(count + extra);
    const Quaternion Q1 = Quaternion::Euler(finalFishRotation);
    float timer = 0.0f;
    // A duration of zero skips the loop and with it the division, and the fish lands at once.
    while (timer < fishFlightDuration) {
        const float u = timer / fishFlightDuration;
        const float t = MathUtil::Clamp01(u);
        // A straight line from start to target with the pattern curve added as height: at half
        // time the fish is midway, raised by the curve's value at 0.5 times fishFlightHeight.
        fish->SetLocalPosition(S + (T - S) * t +
                               Vector3::Up() * (fishFlightPattern.Evaluate(u) * fishFlightHeight));
        fish->SetLocalRotation(Quaternion::Lerp(Q0, Q1, u));
        co_await Routine::NextFrame();
        if (!fish || !cargoVolume) co_return;  // the fish or the hold went away mid-flight
        timer += Time::DeltaTime();
    }
    // The last pass of the loop ends short of the full time, so the exact target pose is set here.
    fish->SetLocalPosition(T);
    fish->SetLocalRotation(Q1);
    // Re-parented at unit scale so the fish keeps its natural world size whatever the hold's scale.
    fish->SetParent(nullptr, true);
    fish->SetLocalScale(Vector3::One());
    // Needs no new check of the hold: nothing has been awaited since the last one.
    fish->SetParent(cargoVolume->GetTransform(), true);
    if (OnFishReachContainer.HasSubscribers()) OnFishReachContainer.Raise(fish.Get());
    ShowLabel();
}

// OnCreate sizes the hold from piramidBase before SetUpLayout clamps it, so the range declared on
// that field matters for authored values.
void FishContainer::Register(Platform::TypeRegistry& r) {
    r.AddComponent<FishContainer>("FishContainer")
        .EnumField("stackType", &FishContainer::stackType,
                   {{"Box", StackType::Box}, {"Piramid", StackType::Piramid}})
        .Field("connectedBody", &FishContainer::connectedBody)
        .Field("cargoVolume", &FishContainer::cargoVolume)
        .Field("fishSizeReference", &FishContainer::fishSizeReference)
        .Field("finalFishRotation", &FishContainer::finalFishRotation)
        .Field("container", &FishContainer::container)
        .Field("fishCountIndicator", &FishContainer::fishCountIndicator)
        .Field("fishFlightDuration", &FishContainer::fishFlightDuration)
        .Field("fixedJoint", &FishContainer::fixedJoint)
        .Field("fishFlightPattern", &FishContainer::fishFlightPattern)
        .Field("fishFlightHeight", &FishContainer::fishFlightHeight)
        .Field("piramidBase", &FishContainer::piramidBase, Platform::FieldRange{1, kMaxPiramidBase})
        .Field("logPositions", &FishContainer::logPositions);
}

}  // namespace Corvale::Brinholt
