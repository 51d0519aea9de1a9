#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/AuthoringError.h"

namespace Platform {

class SceneObject;

// What a field reader knows while one scene or template file is read: where it is (for errors)
// and how to find the file's objects by path. References are resolved after every object of the
// file exists, through Defer.
class LoadContext {
public:
    std::string file;
    std::string objectPath;
    std::string component;
    std::string field;
    // Roots of the file's tree, to resolve "Root/Child/Grandchild" paths by authored name.
    std::vector<SceneObject*> roots;
    // A template file read for an instance in another file: the template's name, and the context
    // of the file holding the instance (the chain names a template cycle).
    std::string templateName;
    const LoadContext* outer = nullptr;

    // Runs after the whole file's tree exists; the context (file, path, field) is restored for it.
    void Defer(std::function<void(LoadContext&)> fixup);
    void RunDeferred();

    SceneObject* FindByPath(const std::string& path) const;
    [[noreturn]] void Fail(const std::string& message) const;
    std::string Where() const;

private:
    struct Pending {
        std::string objectPath, component, field;
        std::function<void(LoadContext&)> fixup;
    };
    std::vector<Pending> deferred_;
};

}  // namespace Platform
