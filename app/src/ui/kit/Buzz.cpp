#include "ui/kit/Buzz.h"

#include "platform/Feedback.h"

namespace sovaliko::ui {

namespace {
// Weak: the host's Platform owns the service and outlives every screen; a test that drops its
// fake simply makes the buzz silent instead of dangling.
std::weak_ptr<platform::Feedback>& installed() {
    static std::weak_ptr<platform::Feedback> feedback;
    return feedback;
}
} // namespace

void Buzz::setFeedback(std::shared_ptr<platform::Feedback> feedback) {
    installed() = feedback;
}

void Buzz::error() {
    if (auto feedback = installed().lock()) feedback->alertSound();
}

void Buzz::click() {
    if (auto feedback = installed().lock()) feedback->lightHaptic();
}

} // namespace sovaliko::ui
