#pragma once
#include <string>

#include "platform/core/FieldCodec.h"

namespace Platform {
class TypeRegistry;
}

namespace Corvale::Brinholt::MultisceneLevelManagement {

// One level of a chapter. `LevelScene` names a level scene of the build; the empty string means
// "a level drawn from the chapter table's RandomLevelsPool" when the slot is reached.
struct ChapterSlot : Platform::AuthoredRecord {
    std::string LevelScene;
    bool IsShopLevel = false;     // authored, read by nothing
    std::string BuyableItemName;  // authored, read by nothing

    static void Register(Platform::TypeRegistry& r);
};

}  // namespace Corvale::Brinholt::MultisceneLevelManagement
