#pragma once
#include <type_traits>

#include "platform/core/Object.h"

namespace Platform {

// A checked reference to a scene object or component, to keep across frames. Resolving it after
// the target was destroyed gives nothing, never a dangling pointer. A raw pointer obtained from a
// Ref is good until the end of the current frame (memory is released after the frame's last phase).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            id_ = static_cast<const Object*>(target)->Id();
            ptr_ = target;
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return Object::IsAlive(id_) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }
    ObjectId Id() const { return id_; }
    void Reset() { *this = Ref(); }

private:
    ObjectId id_;
    T* ptr_ = nullptr;
};

}  // namespace Platform
