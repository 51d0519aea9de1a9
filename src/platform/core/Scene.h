#pragma once
#include <string>
#include <vector>

namespace Platform {

class SceneObject;
class Transform;

enum class LoadSceneMode { Single, Additive };

// A loaded scene: a name, its build index (-1 for the scene of objects kept across loads) and its
// root objects in order. Scenes are owned by the Engine; a Scene pointer is good until the scene is
// unloaded (at the end of the frame in which a single-mode load was asked for).
class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

    const std::string& Name() const { return name_; }
    int BuildIndex() const { return buildIndex_; }
    bool IsLoaded() const { return loaded_; }
    std::vector<SceneObject*> GetRootObjects() const;
    int RootCount() const { return static_cast<int>(roots_.size()); }

private:
    friend class Engine;
    friend class Transform;
    std::string name_;
    int buildIndex_;
    bool loaded_ = true;
    std::vector<Transform*> roots_;
};

}  // namespace Platform
