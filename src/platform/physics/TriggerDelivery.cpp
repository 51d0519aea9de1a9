#include "platform/physics/TriggerDelivery.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/ITriggerListener.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/TriggerEventSender.h"

namespace Platform::PhysicsDetail {

namespace {
constexpr uint8_t kHearingAll =
    TriggerEventSender::kHearsEnter | TriggerEventSender::kHearsStay | TriggerEventSender::kHearsExit;
}

void TriggerDelivery::Grow() {
    hearing_.push_back(0);
    colliderAt_.push_back(nullptr);
    objects_.push_back(nullptr);
    generations_.push_back(0);
    listeners_.emplace_back();
}

void TriggerDelivery::Join(uint32_t index, uint32_t generation, Collider* collider, SceneObject* object) {
    hearing_[index] = kHearingUnknown;
    colliderAt_[index] = collider;
    objects_[index] = object;
    generations_[index] = generation;
    listeners_[index].clear();
}

// Whether a listener on the object of the collider at `index` may hear events of `kind`.
bool TriggerDelivery::Hears(uint32_t index, EventKind kind) {
    RefreshHearing();
    return hearing_[index] & KindBit(kind);
}

// Everybody's hearing unknown once any listener anywhere has changed.
void TriggerDelivery::RefreshHearing() {
    if (ITriggerListener::Changes() != listenerChangesSeen_) {
        listenerChangesSeen_ = ITriggerListener::Changes();
        std::fill(hearing_.begin(), hearing_.end(), kHearingUnknown);
    }
}

// The listeners of `object` that may hear something, into `out`; returns what they may hear.
uint8_t TriggerDelivery::ListListeners(const SceneObject* object, std::vector<ListenerSlot>& out) {
    out.clear();
    uint8_t hears = 0;
    for (const auto& c : object->Components()) {
        if (!c->IsAlive()) continue;
        if (auto* sender = dynamic_cast<TriggerEventSender*>(c.get())) {
            const uint8_t kinds = sender->Hearing();
            if (kinds == 0) continue;
            hears |= kinds;
            out.push_back({c->Id(), c.get(), sender, sender});
        } else if (auto* l = dynamic_cast<ITriggerListener*>(c.get())) {
            hears = kHearingAll;  // who knows what it overrides
            out.push_back({c->Id(), c.get(), l, nullptr});
        }
    }
    return hears;
}

void TriggerDelivery::Notify(uint32_t index, EventKind kind, Collider* other) {
    SceneObject* o = objects_[index];
    if (!o->ActiveInHierarchy() || o->IsDestroyed()) return;
    if (hearing_[index] == kHearingUnknown) hearing_[index] = ListListeners(o, listeners_[index]);
    // Index access: a handler may add components (and refresh this list) while it runs.
    const std::vector<ListenerSlot>& listeners = listeners_[index];
    for (size_t i = 0; i < listeners.size(); ++i) {
        ListenerSlot slot = listeners[i];
        if (slot.sender) {
            if (!slot.sender->IsActiveAndEnabled()) continue;
            switch (kind) {
                case EventKind::Enter:
                    slot.sender->OnTriggerEnter(other);
                    break;
                case EventKind::Stay:
                    slot.sender->OnTriggerStay(other);
                    break;
                case EventKind::Exit:
                    slot.sender->OnTriggerExit(other);
                    break;
            }
            continue;
        }
        if (!Object::IsAlive(slot.id) || !slot.component->IsActiveAndEnabled()) continue;
        switch (kind) {
            case EventKind::Enter:
                slot.listener->OnTriggerEnter(other);
                break;
            case EventKind::Stay:
                slot.listener->OnTriggerStay(other);
                break;
            case EventKind::Exit:
                slot.listener->OnTriggerExit(other);
                break;
        }
    }
}

// One event of a pair whose two colliders are joined.
void TriggerDelivery::DeliverOne(EventKind kind, uint32_t low, uint32_t high, uint32_t genHigh,
                                 uint8_t sides) {
    Collider* lowCollider = colliderAt_[low];
    Collider* highCollider = colliderAt_[high];
    const uint64_t removalsBefore = removals_;
    if ((sides & 1) && Hears(low, kind)) Notify(low, kind, highCollider);
    // The low side's listeners may have removed the high collider (and its slot may hold another
    // one by now).
    if ((sides & 2) && (removals_ == removalsBefore || Joined(high, genHigh)) && Hears(high, kind))
        Notify(high, kind, lowCollider);
}

// Compares the pairs of this step with those of the last; `touching_` becomes this step's. Each
// turn of the walk passes a pair of one list or of both and makes at most one event for each list's
// pair: at most as many events as pairs in the two lists, written through plain pointers (a push
// onto a member vector made the walk read the lists' bounds again after every event).
void TriggerDelivery::Diff() {
    const size_t lastCount = touching_.size(), nowCount = found_.size();
    if (events_.size() < lastCount + nowCount) events_.resize(lastCount + nowCount);
    Event* const out = events_.data();
    const Touch* const last = touching_.data();
    Touch* const now = found_.data();
    size_t count = 0;
    auto add = [out, &count](EventKind kind, const Touch& t, uint32_t at) {
        out[count++] = {kind, t.sides, KeyLow(t.key), t.genLow, KeyHigh(t.key), t.genHigh, at};
    };
    // Both lists under way (most pairs are in both: a stay), then the rest of either.
    size_t i = 0, j = 0;
    while (i < lastCount && j < nowCount) {
        const Touch& before = last[i];
        Touch& found = now[j];
        if (before.key == found.key) {
            const bool same = (before.genLow == found.genLow) & (before.genHigh == found.genHigh) &
                              (before.sides == found.sides);
            if (same && before.announced) {
                found.announced = true;
                add(EventKind::Stay, found, uint32_t(j));
            } else {
                if (before.announced) add(EventKind::Exit, before, 0);
                add(EventKind::Enter, found, uint32_t(j));
            }
            ++i;
            ++j;
        } else if (before.key < found.key) {
            if (before.announced) add(EventKind::Exit, before, 0);
            ++i;
        } else {
            add(EventKind::Enter, found, uint32_t(j));
            ++j;
        }
    }
    for (; i < lastCount; ++i)
        if (last[i].announced) add(EventKind::Exit, last[i], 0);
    for (; j < nowCount; ++j) add(EventKind::Enter, now[j], uint32_t(j));
    eventCount_ = count;
    touching_.swap(found_);
}

TriggerDelivery::Touch* TriggerDelivery::FindTouch(uint64_t key, uint32_t genLow, uint32_t genHigh) {
    auto it = std::lower_bound(touching_.begin(), touching_.end(), key,
                               [](const Touch& t, uint64_t k) { return t.key < k; });
    if (it == touching_.end() || it->key != key || it->genLow != genLow || it->genHigh != genHigh)
        return nullptr;
    return &*it;
}

void TriggerDelivery::Deliver() {
    Diff();
    touchingEdited_ = false;
    for (size_t i = 0; i < eventCount_; ++i) {
        const Event ev = events_[i];
        // Hears for either side: the listener changes are looked at once for both.
        RefreshHearing();
        const uint8_t kind = KindBit(ev.kind);
        const bool heard =
            ((ev.sides & 1) && (hearing_[ev.low] & kind)) || ((ev.sides & 2) && (hearing_[ev.high] & kind));
        if (touchingEdited_) {
            // A collider left during this delivery (and had its exits delivered as it left): its
            // pairs are gone from `touching_`, the others have moved.
            if (!Joined(ev.low, ev.genLow) || !Joined(ev.high, ev.genHigh)) continue;
            if (ev.kind != EventKind::Exit) {
                Touch* t = FindTouch(PairKey(ev.low, ev.high), ev.genLow, ev.genHigh);
                if (!t) continue;
                t->announced = true;
            }
        } else if (ev.kind == EventKind::Enter) {
            // Until then every collider of the step's events is joined and the pairs are where the
            // diff put them (a pair that stays was announced before).
            touching_[ev.at].announced = true;
        }
        if (heard) DeliverOne(ev.kind, ev.low, ev.high, ev.genHigh, ev.sides);
    }
    eventCount_ = 0;
}

void TriggerDelivery::Leave(uint32_t index, uint32_t generation) {
    std::vector<Touch> gone;
    touchingEdited_ = true;
    ++removals_;
    std::erase_if(touching_, [&](const Touch& t) {
        const bool mine = (KeyLow(t.key) == index && t.genLow == generation) ||
                          (KeyHigh(t.key) == index && t.genHigh == generation);
        if (mine && t.announced) gone.push_back(t);
        return mine;
    });
    for (const Touch& t : gone) {
        const uint32_t lo = KeyLow(t.key), hi = KeyHigh(t.key);
        // The leaving collider is still joined while its exits run; the other may have gone during
        // an earlier exit.
        if (Joined(lo, t.genLow) && Joined(hi, t.genHigh))
            DeliverOne(EventKind::Exit, lo, hi, t.genHigh, t.sides);
    }
    hearing_[index] = 0;
    colliderAt_[index] = nullptr;
    objects_[index] = nullptr;
    listeners_[index].clear();
}

std::string TriggerDelivery::CheckListenerCache() const {
    // Moved changes: every entry is unknown from the next look on.
    if (ITriggerListener::Changes() != listenerChangesSeen_) return "";
    std::vector<ListenerSlot> rebuilt, kept;
    for (uint32_t i = 0; i < colliderAt_.size(); ++i) {
        if (!colliderAt_[i] || hearing_[i] == kHearingUnknown) continue;
        const uint8_t hears = ListListeners(objects_[i], rebuilt);
        // A listener that is no longer alive may stay in a list (delivery skips it); senders may not.
        kept = listeners_[i];
        std::erase_if(kept, [](const ListenerSlot& s) { return !s.sender && !Object::IsAlive(s.id); });
        // Hearing more than the listeners do only costs a look; hearing less loses events.
        if ((hears & ~hearing_[i]) != 0 || rebuilt != kept)
            return "the listeners kept for collider " + std::to_string(i) + " on '" + objects_[i]->Name() +
                   "' are not those on its object";
    }
    return "";
}

}  // namespace Platform::PhysicsDetail
