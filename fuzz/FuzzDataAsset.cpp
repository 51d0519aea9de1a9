// A data asset file of any registered type (the input names it).
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/core/AuthoringError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzzing::FuzzEngine();
    try {
        nlohmann::json doc = Platform::Assets::ParseJson(Fuzzing::Text(data, size), "fuzz/asset.json");
        Platform::Assets::BuildAsset("FuzzAsset", "fuzz/asset.json", doc);
    } catch (const Platform::AuthoringError&) {
    }
    return 0;
}
