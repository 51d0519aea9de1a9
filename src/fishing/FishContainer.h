#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fishing/StackType.h"
#include "flow/PersistentString.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/StaticEvent.h"
#include "platform/core/Vector2Int.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector3Int.h"

namespace Platform {
class BoxCollider;
class FixedJoint;
class RigidBody;
class SceneObject;
class TextLabel;
class Transform;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

// One towed cargo container. Its hold (the cargo volume) is a grid of fish-sized cells laid out as
// a box filled layer by layer or as a pyramid of shrinking, centred layers; the capacity in cargo
// slots is always the pyramid's. Grid cells are in the cargo volume's local space.
class FishContainer : public Platform::Component {
public:
    // A fish has landed in its cell (its transform).
    static inline Platform::StaticEvent<Platform::Transform*> OnFishReachContainer;

    // Layers of a pyramid on a base of x by z cells: ceil(max(x, z) / 2).
    static int PiramidHeight(Platform::Vector2Int base);
    // Cells of a pyramid of `height` layers on x by z, each layer one cell smaller on every side
    // and never smaller than one cell.
    static int PiramidCapacity(int x, int z, int height);

    // Lays out the hold for a base: layers, dimensions and capacity, the cell size and the hold's
    // minimum corner (both in the cargo volume's local space). Creation does this from the
    // authored colliders.
    void SetUpLayout(StackType type, Platform::Vector2Int base, Platform::Vector3 cellSize,
                     Platform::Vector3 localBoundsMin);

    // The centre of cell `index` in the cargo volume's local space. For the pyramid layout this
    // applies (once per layer, cumulatively, for the container's whole life) the half-cell shifts
    // that centre the upper layers.
    Platform::Vector3 GetFishPosition(int index);
    // Row along x, then along z, then the next layer; no upper bound.
    Platform::Vector3Int BoxMethod(int index) const;
    // Row along z, then along x, within shrinking layers; past the capacity, layers of one cell.
    Platform::Vector3 PiramidMethod(int index);

    // Children of the cargo volume except "FishSizeReference", in child order (fish in flight too).
    std::vector<Platform::Transform*> GetFishList() const;
    // The body the next container of the chain is hitched to.
    Platform::RigidBody* GetContainerRigidbody() const;
    // Hitches this container to `body` with its fixed joint.
    void SetConnectedBody(Platform::RigidBody* body);
    const std::string& LabelText() const { return labelText_; }
    // A stall sold this fish: forget it when it is one of this container's.
    void HandleFishSold(Platform::Transform* fish);
    // The sold fish was paid for: it leaves the kept catch.
    void HandleFishDelivered(Platform::Transform* fish);

    // Keeps the container's catch under this per-scene key from now on (the kinds of its fish, in
    // order, written at every change) and first lays into the hold the catch stored there by an
    // earlier run. Called once, by the boat that tows the container, keyed by its place in the chain.
    void SetCargoKey(const std::string& key);
    bool HasCargoKey() const { return cargo_.has_value(); }
    // The kinds of the fish aboard (the stored catch), oldest first.
    std::vector<std::string> CargoKinds() const;

    bool IsFull() const { return fishSlotCount == autoPiramidStackLimit; }
    int FishSlotCount() const { return fishSlotCount; }
    int PiramidStackLimit() const { return autoPiramidStackLimit; }
    int FishCount() const { return fishCount; }
    Platform::Vector3Int Dimensions() const { return dimensions; }

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void HandleMustMoveToContainer(FishContainer* fishContainer, Platform::SceneObject* fish);
    void SetFishSlotCount(int value);
    void ShowLabel();
    Platform::Routine MoveFish(Platform::Ref<Platform::Transform> fish, int count, int cargoSpace);

    Platform::Ref<Platform::RigidBody> connectedBody;
    Platform::Ref<Platform::FixedJoint> fixedJoint;
    StackType stackType = StackType::Box;
    Platform::Ref<Platform::BoxCollider> cargoVolume;
    Platform::Ref<Platform::BoxCollider> fishSizeReference;
    Platform::Vector3 finalFishRotation{90.0f, -90.0f, 0.0f};
    Platform::Ref<Platform::Transform> container;
    Platform::Ref<Platform::TextLabel> fishCountIndicator;  // shows labelText_; may be empty
    float fishFlightDuration = 0.25f;
    Platform::AnimationCurve fishFlightPattern;
    float fishFlightHeight = 0.0f;
    Platform::Vector2Int piramidBase{3, 3};
    // Cells along each side of the base, at most: the capacity of the largest pyramid stays a
    // few thousand slots, far from overflowing.
    static constexpr int kMaxPiramidBase = 32;
    int autoPiramidHeight = 0;
    int autoPiramidStackLimit = 0;
    bool logPositions = false;
    Platform::Vector3 stackLocalBoundsMin;
    int fishCount = 0;
    int fishSlotCount = 0;
    Platform::Vector3Int dimensions;
    Platform::Vector3 fishSize;
    int stackLimit = 0;
    Platform::Vector3 additionalOffsetPiramid;
    std::vector<float> offsetFloorsConsidered;

    void SaveCargo() const;
    // Lays a fish into cell `index` at once (no flight), as a finished flight leaves it.
    void PlaceInCell(Platform::Transform* fish, int index, int cargoSpace);

    std::string labelText_;
    bool joined_ = false;
    std::optional<PersistentString> cargo_;
    // The fish aboard with their kinds, in the order they came in.
    std::vector<std::pair<Platform::Ref<Platform::Transform>, std::string>> aboard_;
    // Sold and flying to the stall: out of the hold, still in the kept catch until paid for. One
    // destroyed on the way (the level unloading) is left out of the next save.
    std::vector<std::pair<Platform::Ref<Platform::Transform>, std::string>> selling_;
};

}  // namespace Corvale::Brinholt
