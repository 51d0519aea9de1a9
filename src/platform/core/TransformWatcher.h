#pragma once

namespace Platform {

class Transform;

// Something that keeps its own copy of a transform's local values (position, rotation, scale and
// parent) and must hear when they change. Moves of an ancestor change none of them and are not
// reported. A transform has at most one watcher, which must unset itself before it goes away.
class TransformWatcher {
public:
    virtual void LocalValuesChanged(Transform& t) = 0;

protected:
    ~TransformWatcher() = default;
};

}  // namespace Platform
