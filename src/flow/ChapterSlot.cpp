/*
 * Registers the slot record's three fields by name; LevelScene is the one that the chapter table's
 * checks and next-level steps read.
 */
#include "flow/ChapterSlot.h"

#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt::MultisceneLevelManagement {

void ChapterSlot::Register(Platform::TypeRegistry& r) {
    r.AddRecord<ChapterSlot>("ChapterSlot")
        .Field("LevelScene", &ChapterSlot::LevelScene)
        .Field("IsShopLevel", &ChapterSlot::IsShopLevel)
        .Field("BuyableItemName", &ChapterSlot::BuyableItemName);
}

}  // namespace Corvale::Brinholt::MultisceneLevelManagement
