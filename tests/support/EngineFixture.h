#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/PreferencesStore.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace Testing {

// Collects log lines while alive; the echo to standard error is off meanwhile.
class LogCapture {
public:
    LogCapture() {
        Platform::Log::SetEchoToStderr(false);
        token_ = Platform::Log::Subscribe([this](Platform::LogLevel level, const std::string& line) {
            lines.push_back({level, line});
        });
    }
    ~LogCapture() {
        Platform::Log::Unsubscribe(token_);
        Platform::Log::SetEchoToStderr(true);
    }
    int Count(Platform::LogLevel level) const {
        int n = 0;
        for (auto& l : lines) n += l.first == level;
        return n;
    }
    bool Contains(const std::string& text) const {
        for (auto& l : lines)
            if (l.second.find(text) != std::string::npos) return true;
        return false;
    }
    std::string All() const {
        std::string s;
        for (auto& l : lines) s += l.second + "\n";
        return s;
    }
    std::vector<std::pair<Platform::LogLevel, std::string>> lines;

private:
    uint64_t token_;
};

// A headless engine on the virtual clock (1/60 s frames, 0.02 s physics steps), with every
// component type registered, the test asset folder and an empty in-memory preferences store.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Corvale::Brinholt::GameTypes::RegisterAll();
        Platform::EngineOptions o;
        o.headless = true;
        o.seed = 1234;
        o.assetDir = AssetDir();
        engine = std::make_unique<Platform::Engine>(o);
        // A fresh store in memory per test; tests that need a file open their own.
        store = Platform::PreferencesStore::Open(":memory:");
        Platform::Preferences::Bind(store.get());
    }
    void TearDown() override {
        engine.reset();
        Platform::Preferences::Bind(nullptr);
        store.reset();
        Platform::Assets::Clear();
    }
    // Override to run against another asset folder (the game's own: BRINHOLT_ASSET_DIR).
    virtual std::string AssetDir() const { return BRINHOLT_TEST_ASSET_DIR; }

    Platform::SceneObject* Create(const std::string& name) { return engine->CreateObject(name); }
    // An object of the active scene by its path from a root, "Root/Child/Grandchild"; nullptr when
    // there is none.
    Platform::SceneObject* ObjectAt(const std::string& path) const {
        const size_t slash = path.find('/');
        for (Platform::SceneObject* root : engine->ActiveScene()->GetRootObjects()) {
            if (root->Name() != path.substr(0, slash)) continue;
            if (slash == std::string::npos) return root;
            if (Platform::Transform* t = root->GetTransform()->Find(path.substr(slash + 1)))
                return t->GetSceneObject();
        }
        return nullptr;
    }
    void Frames(int n) { engine->RunFrames(n); }

    std::unique_ptr<Platform::PreferencesStore> store;
    std::unique_ptr<Platform::Engine> engine;
};

}  // namespace Testing
