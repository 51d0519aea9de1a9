#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace Platform {

// A class-level event raised for one addressee at a time, whose listeners join under the address
// they answer to: a raise calls the handlers joined under its address (and those joined for every
// address), not every listener, so its cost does not grow with the number of listeners. A crew
// damaging one fish among thousands:
//   static inline Platform::AddressedEvent<SceneObject*, float> OnDamageFish;   // the owner class
//   Fishermen::OnDamageFish.Join<&Fish::HandleTakeDamage>(GetSceneObject(), this);
//   Fishermen::OnDamageFish.Leave<&Fish::HandleTakeDamage>(GetSceneObject(), this);
//   OnDamageFish.Raise(fish, damage);
// Handlers take the address too, as their first argument. The rules are StaticEvent's, among the
// handlers a raise reaches:
// - Join appends; joining twice means being called twice per raise.
// - Leave removes the most recent entry with the same address, listener and operation.
// - Raise calls the handlers in join order, synchronously. During a raise, a handler that joins is
//   not called until the next raise; a handler that leaves before its turn is not called.
// - JoinFunction handlers (tests, tools) hear every raise, whatever its address.
// - Raisers test HasSubscribers() first and raise only when there is at least one.
template <class Address, class... Args>
class AddressedEvent {
public:
    template <auto Method, class L>
    void Join(Address address, L* listener) {
        byAddress_[address].push_back({listener, &Thunk<Method, L>, {}, ++joins_, false});
        ++count_;
    }
    template <auto Method, class L>
    void Leave(Address address, L* listener) {
        auto it = byAddress_.find(address);
        if (it == byAddress_.end() || !Remove(it->second, listener, &Thunk<Method, L>)) return;
        if (raising_ > 0)
            editedAddresses_.push_back(address);
        else if (it->second.empty())
            byAddress_.erase(it);
    }
    void JoinFunction(const void* owner, std::function<void(Address, Args...)> fn) {
        everyAddress_.push_back({owner, nullptr, std::move(fn), ++joins_, false});
        ++count_;
    }
    void LeaveFunction(const void* owner) {
        if (Remove(everyAddress_, owner, nullptr) && raising_ > 0) everyAddressEdited_ = true;
    }

    bool HasSubscribers() const { return count_ > 0; }
    size_t SubscriberCount() const { return count_; }

    void Raise(Address address, Args... args) {
        ++raising_;
        // The list stays where it is while handlers join or leave (unordered_map keeps its
        // elements in place; empty lists are erased only after the outermost raise).
        auto it = byAddress_.find(address);
        std::vector<Entry>* own = it == byAddress_.end() ? nullptr : &it->second;
        // Joins during the raise wait for the next one.
        const size_t ownCount = own ? own->size() : 0, everyCount = everyAddress_.size();
        size_t i = 0, j = 0;
        while (i < ownCount || j < everyCount) {
            // Index access: a handler may join (and grow a vector) while we walk it.
            const bool fromOwn =
                j == everyCount || (i < ownCount && (*own)[i].serial < everyAddress_[j].serial);
            Entry& e = fromOwn ? (*own)[i++] : everyAddress_[j++];
            if (e.removed) continue;
            if (e.thunk) {
                e.thunk(const_cast<void*>(e.listener), address, args...);
            } else {
                auto fn = e.function;  // the handler may leave while it runs
                fn(address, args...);
            }
        }
        if (--raising_ == 0) Compact();
    }

private:
    using ThunkFn = void (*)(void*, Address, Args...);
    struct Entry {
        const void* listener;
        ThunkFn thunk;
        std::function<void(Address, Args...)> function;
        uint64_t serial;  // join order across the lists
        bool removed;
    };
    template <auto Method, class L>
    static void Thunk(void* listener, Address address, Args... args) {
        (static_cast<L*>(listener)->*Method)(address, args...);
    }
    // Returns whether an entry went.
    bool Remove(std::vector<Entry>& list, const void* listener, ThunkFn thunk) {
        for (size_t i = list.size(); i-- > 0;) {
            Entry& e = list[i];
            if (e.removed || e.listener != listener || e.thunk != thunk) continue;
            --count_;
            if (raising_ > 0) {
                e.removed = true;  // compacted when the outermost raise ends
            } else {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return true;
        }
        return false;
    }
    void Compact() {
        auto removed = [](const Entry& e) { return e.removed; };
        for (const Address& address : editedAddresses_) {
            auto it = byAddress_.find(address);
            if (it == byAddress_.end()) continue;
            std::erase_if(it->second, removed);
            if (it->second.empty()) byAddress_.erase(it);
        }
        editedAddresses_.clear();
        if (everyAddressEdited_) std::erase_if(everyAddress_, removed);
        everyAddressEdited_ = false;
    }

    std::unordered_map<Address, std::vector<Entry>> byAddress_;
    std::vector<Entry> everyAddress_;
    // What has entries marked removed, compacted when the outermost raise ends.
    std::vector<Address> editedAddresses_;
    bool everyAddressEdited_ = false;
    uint64_t joins_ = 0;
    size_t count_ = 0;
    int raising_ = 0;
};

}  // namespace Platform
