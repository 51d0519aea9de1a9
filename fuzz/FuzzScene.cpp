// A scene file: parsed and built as a load would, then thrown away. Any input must give a tree or
// one error line, never a crash, a hang or a sanitizer report.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/core/AuthoringError.h"
#include "platform/core/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Platform::Engine& engine = Fuzzing::FuzzEngine();
    try {
        nlohmann::json doc = Platform::Assets::ParseJson(Fuzzing::Text(data, size), "fuzz/scene.json");
        std::vector<Platform::SceneObject*> roots;
        std::string error;
        if (Platform::SceneLoader::BuildScene(engine, doc, "fuzz/scene.json", roots, &error))
            Platform::SceneLoader::DiscardScene(engine, roots);
    } catch (const Platform::AuthoringError&) {
    }
    engine.RunFrame();  // releases what was built
    return 0;
}
