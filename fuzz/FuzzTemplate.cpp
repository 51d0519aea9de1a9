// A template file, served under the name "FuzzTemplate" so that it may instance itself (a cycle)
// or the game's templates, and instantiated unplaced as Engine::Instantiate would build it.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/core/AuthoringError.h"
#include "platform/core/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Platform::Engine& engine = Fuzzing::FuzzEngine();
    try {
        auto doc = std::make_shared<nlohmann::json>(
            Platform::Assets::ParseJson(Fuzzing::Text(data, size), "fuzz/FuzzTemplate.json"));
        const Platform::Template* tmpl =
            Platform::Assets::AddTemplate("FuzzTemplate", "fuzz/FuzzTemplate.json", doc);
        if (Platform::SceneObject* root = Platform::SceneLoader::BuildTemplate(engine, *tmpl))
            engine.Destroy(root);
    } catch (const Platform::AuthoringError&) {
    }
    engine.RunFrame();
    return 0;
}
