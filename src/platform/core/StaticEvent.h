#pragma once
#include <cstddef>
#include <functional>
#include <vector>

namespace Platform {

// A class-level multicast event: an ordered list of handlers, each a listener object plus one of
// its operations. Owner classes declare them as static members:
//   static inline Platform::StaticEvent<SceneObject*, std::string> OnCaught;
// and listeners pair their joins and leaves:
//   Fish::OnCaught.Join<&Fishermen::HandleFishCaught>(this);   // on creation
//   Fish::OnCaught.Leave<&Fishermen::HandleFishCaught>(this);  // when destroyed
// An event meant for one of many listeners (one fish among thousands) is an AddressedEvent.
// Rules:
// - Join appends; joining twice means being called twice per raise.
// - Leave removes the most recent entry with the same listener and operation; no entry, no effect.
// - Raise calls the handlers in join order, synchronously. During a raise, a handler that joins is
//   not called until the next raise; a handler that leaves before its turn is not called.
// - Raisers test HasSubscribers() first and raise only when there is at least one.
template <class... Args>
class StaticEvent {
public:
    template <auto Method, class L>
    void Join(L* listener) {
        entries_.push_back({listener, &Thunk<Method, L>, {}, false});
    }
    template <auto Method, class L>
    void Leave(L* listener) {
        Remove(listener, &Thunk<Method, L>);
    }
    // A handler that is not an operation of a listener (tests, tools); LeaveFunction(owner) removes
    // the most recent one joined with that owner.
    void JoinFunction(const void* owner, std::function<void(Args...)> fn) {
        entries_.push_back({owner, nullptr, std::move(fn), false});
    }
    void LeaveFunction(const void* owner) { Remove(owner, nullptr); }

    bool HasSubscribers() const { return entries_.size() > removedCount_; }
    size_t SubscriberCount() const { return entries_.size() - removedCount_; }

    void Raise(Args... args) {
        ++raising_;
        const size_t count = entries_.size();  // joins during the raise wait for the next one
        for (size_t i = 0; i < count; ++i) {
            // Index access: a handler may join (and grow the vector) while we walk it.
            if (entries_[i].removed) continue;
            if (entries_[i].thunk) {
                entries_[i].thunk(const_cast<void*>(entries_[i].listener), args...);
            } else {
                auto fn = entries_[i].function;  // the handler may leave while it runs
                fn(args...);
            }
        }
        if (--raising_ == 0 && removedCount_ > 0) {
            std::erase_if(entries_, [](const Entry& e) { return e.removed; });
            removedCount_ = 0;
        }
    }

private:
    using ThunkFn = void (*)(void*, Args...);
    struct Entry {
        const void* listener;
        ThunkFn thunk;
        std::function<void(Args...)> function;
        bool removed;
    };
    template <auto Method, class L>
    static void Thunk(void* listener, Args... args) {
        (static_cast<L*>(listener)->*Method)(args...);
    }
    void Remove(const void* listener, ThunkFn thunk) {
        for (size_t i = entries_.size(); i-- > 0;) {
            Entry& e = entries_[i];
            if (e.removed || e.listener != listener || e.thunk != thunk) continue;
            if (raising_ > 0) {
                e.removed = true;  // compacted when the outermost raise ends
                ++removedCount_;
            } else {
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return;
        }
    }

    std::vector<Entry> entries_;
    size_t removedCount_ = 0;
    int raising_ = 0;
};

}  // namespace Platform
