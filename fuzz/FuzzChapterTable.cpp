// A chapter table: read as the start-up check reads it, then, when its rules hold, walked through
// a few hundred next-level steps from every kind of stored place. A table that passes the rules
// must never send a step outside a chapter or to an empty pool.
#include <climits>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "flow/ChapterDB.h"
#include "platform/core/AuthoringError.h"

using Corvale::Brinholt::MultisceneLevelManagement::ChapterDB;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzzing::FuzzEngine();
    std::unique_ptr<Platform::DataAsset> asset;
    try {
        nlohmann::json doc = Platform::Assets::ParseJson(Fuzzing::Text(data, size), "fuzz/Chapters.json");
        // The input is the table itself or only its fields.
        if (doc.is_object() && !doc.contains("type")) doc = {{"type", "ChapterDB"}, {"fields", doc}};
        asset = Platform::Assets::BuildAsset("FuzzChapters", "fuzz/Chapters.json", doc);
    } catch (const Platform::AuthoringError&) {
        return 0;
    }
    const auto* table = dynamic_cast<const ChapterDB*>(asset.get());
    if (!table || !table->BrokenRule().empty()) return 0;

    const int chapters = static_cast<int>(table->Chapters.size());
    // The places a store may hold: first run, a cleared store, the loop, damaged or stale values.
    const ChapterDB::Place starts[] = {
        {0, 0, false},
        {-1, -1, false},
        {chapters, 0, true},
        {0, INT_MAX, false},
        {chapters + 3, INT_MAX, true},
        {chapters - 1, INT_MAX - 1, false},
    };
    for (ChapterDB::Place p : starts) {
        for (int step = 0; step < 300; ++step) {
            p = table->Next(p);
            const auto& slots = table->ChapterAt(p).ChapterSlots;
            if (p.slot < 0 || p.slot >= static_cast<int>(slots.size())) std::abort();
            if (slots[static_cast<size_t>(p.slot)].LevelScene.empty() && table->RandomLevelsPool.empty())
                std::abort();
        }
    }
    return 0;
}
