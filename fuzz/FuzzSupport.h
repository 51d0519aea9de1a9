#pragma once
// Shared by the fuzz targets: one headless engine with every type registered and the game's own
// asset folder (scenes and templates under test may name its templates and data assets), made on
// the first input and kept for the whole run.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "GameTypes.h"
#include "platform/app/PlatformTypes.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace Fuzzing {

inline Platform::Engine& FuzzEngine() {
    static std::unique_ptr<Platform::Engine> engine = [] {
        Platform::Log::SetEchoToStderr(false);  // the loaders' error lines are expected, by the thousand
        Platform::PlatformTypes::RegisterAll();
        Corvale::Brinholt::GameTypes::RegisterAll();
        Platform::EngineOptions o;
        o.headless = true;
        o.seed = 1;
        o.assetDir = BRINHOLT_ASSET_DIR;
        return std::make_unique<Platform::Engine>(o);
    }();
    return *engine;
}

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace Fuzzing
