/*
 * Queues the work that needs a file's whole object tree, then runs it with the error location it
 * was queued under. Defer stores a fixup beside the current path, component and field; RunDeferred
 * puts them back, so a Fail inside the fixup names the place that asked for it.
 */
#include "platform/core/LoadContext.h"

#include <nlohmann/json.hpp>

#include "platform/core/SceneObject.h"

namespace Platform {

void LoadContext::Defer(std::function<void(LoadContext&)> fixup) {
    deferred_.push_back({objectPath, component, field, std::move(fixup)});
}

void LoadContext::RunDeferred() {
    // Fixups may defer more (an authored event inside a record); run until none are left.
    for (size_t i = 0; i < deferred_.size(); ++i) {
        // A copy, because a fixup that calls Defer can make the vector reallocate and leave a
        // reference dangling.
        Pending p = deferred_[i];
        objectPath = p.objectPath;
        component = p.component;
        field = p.field;
        try {
            p.fixup(*this);
        } catch (const nlohmann::json::exception& e) {
            Fail(std::string("unexpected value (") + e.what() + ")");
        }
    }
    deferred_.clear();
}

SceneObject* LoadContext::FindByPath(const std::string& path) const {
    // "A/B/C" looks for a root "A", then for "B/C" below it. Where roots share a name, the search
    // goes on to the next one if the rest isn't found.
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (SceneObject* root : roots) {
        if (root->Name() != first) continue;
        if (slash == std::string::npos) return root;
        if (Transform* t = root->GetTransform()->Find(path.substr(slash + 1))) return t->GetSceneObject();
    }
    return nullptr;
}

std::string LoadContext::Where() const {
    std::string w = file;
    if (!objectPath.empty()) w += ": object '" + objectPath + "'";
    if (!component.empty()) w += ", component '" + component + "'";
    if (!field.empty()) w += ", field '" + field + "'";
    return w;
}

void LoadContext::Fail(const std::string& message) const {
    throw AuthoringError(Where() + ": " + message);
}

}  // namespace Platform
