/*
 * Forwards a callback's switch between heard and unheard to its sender.
 */
#include "platform/physics/TriggerCallback.h"

#include "platform/physics/TriggerEventSender.h"

namespace Platform {

void TriggerCallback::SubscribersChanged() {
    sender_->HearingChanged();
}

}  // namespace Platform
