#include "platform/physics/TriggerDelivery.h"

#include <emmintrin.h>

#include <algorithm>
#include <cassert>
#include <cstddef>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/ITriggerListener.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/TriggerEventSender.h"

namespace Platform::PhysicsDetail {

namespace {
constexpr uint8_t kHearingAll =
    TriggerEventSender::kHearsEnter | TriggerEventSender::kHearsStay | TriggerEventSender::kHearsExit;

// The kinds of event whose handler a listener overrides. The others run ITriggerListener's own,
// which does nothing: the listener hears nothing of them. GCC tells which function a virtual call
// on an object reaches (its bound member function extension); elsewhere every kind counts.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
using Handler = void (*)(ITriggerListener*, Collider*);
struct NothingOverridden final : ITriggerListener {
    NothingOverridden() : ITriggerListener(SelfReporting{}) {}  // no listener anyone hears from
};
uint8_t HandledKinds(ITriggerListener* l) {
    static NothingOverridden plain;
    ITriggerListener* base = &plain;
    auto differs = [&](void (ITriggerListener::*handler)(Collider*)) {
        return Handler(l->*handler) != Handler(base->*handler);
    };
    return uint8_t((differs(&ITriggerListener::OnTriggerEnter) ? TriggerEventSender::kHearsEnter : 0) |
                   (differs(&ITriggerListener::OnTriggerStay) ? TriggerEventSender::kHearsStay : 0) |
                   (differs(&ITriggerListener::OnTriggerExit) ? TriggerEventSender::kHearsExit : 0));
}
#pragma GCC diagnostic pop
#else
uint8_t HandledKinds(ITriggerListener*) {
    return kHearingAll;
}
#endif
}  // namespace

void TriggerDelivery::Grow() {
    hearing_.push_back(0);
    colliderAt_.push_back(nullptr);
    objects_.push_back(nullptr);
    generations_.push_back(0);
    listeners_.emplace_back();
}

void TriggerDelivery::Join(uint32_t index, uint32_t generation, Collider* collider, SceneObject* object) {
    hearing_[index] = kHearingUnknown;
    ++hearingRaised_;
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
        ++hearingRaised_;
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
            hears |= HandledKinds(l);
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

// The same pair of the same colliders, each side a trigger or not as before: the key and both
// generations (16 bytes) and the sides compared at once.
static_assert(offsetof(TriggerDelivery::Touch, key) == 0 && offsetof(TriggerDelivery::Touch, genLow) == 8 &&
                  offsetof(TriggerDelivery::Touch, genHigh) == 12 &&
                  offsetof(TriggerDelivery::Touch, sides) == 16,
              "the lanes below are the touch's fields");
bool TriggerDelivery::SameTouch(const Touch& a, const Touch& b) {
    const __m128i ka = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&a));
    const __m128i kb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&b));
    const bool same = (_mm_movemask_epi8(_mm_cmpeq_epi8(ka, kb)) == 0xFFFF) & (a.sides == b.sides);
    assert(same ==
           ((a.key == b.key) & (a.genLow == b.genLow) & (a.genHigh == b.genHigh) & (a.sides == b.sides)));
    return same;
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
    const uint8_t* const hearing = hearing_.data();
    bool anyQuiet = false;
    uint64_t lastQuietKey = 0;
    // Both lists under way (most pairs are in both: a stay), then the rest of either.
    size_t i = 0, j = 0;
    while (i < lastCount && j < nowCount) {
        const Touch& before = last[i];
        Touch& found = now[j];
        if (SameTouch(before, found) & before.announced) {
            // A stay: heard on a side that is a trigger and hears stays (both sides' bytes are read,
            // a side that is no trigger masked off).
            found.announced = true;
            const uint8_t heard = uint8_t((hearing[KeyLow(found.key)] & -(found.sides & 1)) |
                                          (hearing[KeyHigh(found.key)] & -((found.sides >> 1) & 1))) &
                                  KindBit(EventKind::Stay);
            assert((heard != 0) == HeardAtDiff(found));
            if (heard) {
                add(EventKind::Stay, found, uint32_t(j));
            } else {
                found.quiet = true;
                anyQuiet = true;
                lastQuietKey = found.key;
            }
            ++i;
            ++j;
            continue;
        }
        if (before.key == found.key) {
            // Another collider in a slot, a side that became a trigger or stopped being one, or a
            // pair whose enter was never delivered: it leaves (if it was there) and enters again.
            if (before.announced) add(EventKind::Exit, before, 0);
            add(EventKind::Enter, found, uint32_t(j));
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
    anyQuiet_ = anyQuiet;
    lastQuietKey_ = lastQuietKey;
    touching_.swap(found_);
}

TriggerDelivery::Touch* TriggerDelivery::FindTouch(uint64_t key, uint32_t genLow, uint32_t genHigh) {
    auto it = std::lower_bound(touching_.begin(), touching_.end(), key,
                               [](const Touch& t, uint64_t k) { return t.key < k; });
    if (it == touching_.end() || it->key != key || it->genLow != genLow || it->genHigh != genHigh)
        return nullptr;
    return &*it;
}

// Whether a side of the pair hears stays, as `hearing_` stands.
bool TriggerDelivery::HeardAtDiff(const Touch& t) const {
    const uint8_t stay = KindBit(EventKind::Stay);
    return ((t.sides & 1) && (hearing_[KeyLow(t.key)] & stay)) ||
           ((t.sides & 2) && (hearing_[KeyHigh(t.key)] & stay));
}

// The step's events from `from` on with the quiet stays of keys above `after` among them, in key
// order (a quiet stay is its pair's only event), into `spelledOut_`; returns how many.
size_t TriggerDelivery::WithQuietStays(size_t from, uint64_t after) {
    spelledOut_.clear();
    auto t = std::upper_bound(touching_.begin(), touching_.end(), after,
                              [](uint64_t k, const Touch& x) { return k < x.key; });
    for (size_t i = from;; ++i) {
        const uint64_t next = i < eventCount_ ? PairKey(events_[i].low, events_[i].high) : UINT64_MAX;
        for (; t != touching_.end() && t->key < next; ++t)
            if (t->quiet)
                spelledOut_.push_back({EventKind::Stay, t->sides, KeyLow(t->key), t->genLow, KeyHigh(t->key),
                                       t->genHigh, uint32_t(t - touching_.begin())});
        if (i == eventCount_) break;
        spelledOut_.push_back(events_[i]);
    }
    return spelledOut_.size();
}

// Debug builds: the quiet stays of keys between `after` and `before` are heard by nobody now, as
// the plain walk over every event would find.
void TriggerDelivery::CheckQuiet([[maybe_unused]] uint64_t after, [[maybe_unused]] uint64_t before) const {
#ifndef NDEBUG
    for (const Touch& t : touching_)
        assert(!(t.quiet && t.key > after && t.key < before && HeardAtDiff(t)) && "a quiet stay is heard");
#endif
}

// Stays that nobody hears (most pairs stay, and nobody hears them) are left out of the step's
// events. They stay unheard while no entry of `hearing_` gains a kind; once one does (a listener
// joined or started hearing during the delivery), the rest of the step is spelled out with them.
void TriggerDelivery::Deliver() {
    RefreshHearing();
    const uint64_t raisedAtDiff = hearingRaised_;
    Diff();
    touchingEdited_ = false;
    const Event* events = events_.data();
    size_t count = eventCount_;
    bool spelled = !anyQuiet_;
    uint64_t lastKey = 0;  // of the last event delivered (no pair has key 0)
    for (size_t i = 0;;) {
        // Hears for either side: the listener changes are looked at once for both.
        if (!spelled) {
            if (i == count && lastQuietKey_ <= lastKey) break;
            RefreshHearing();
            if (hearingRaised_ != raisedAtDiff) {
                count = WithQuietStays(i, lastKey);
                events = spelledOut_.data();
                i = 0;
                spelled = true;
                continue;
            }
            if (i == count) {
                CheckQuiet(lastKey, UINT64_MAX);
                break;
            }
        } else {
            if (i == count) break;
            RefreshHearing();
        }
        const Event ev = events[i++];
        if (!spelled) CheckQuiet(lastKey, PairKey(ev.low, ev.high));
        lastKey = PairKey(ev.low, ev.high);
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
