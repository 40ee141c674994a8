#pragma once

// Feedback for refused input: the system alert sound, and the light click of the PIN pad.
// The platform's Feedback service is installed once at start (tests install a fake).

#include <memory>

namespace sovaliko::platform {
class Feedback;
}

namespace sovaliko::ui {

class Buzz {
public:
    static void setFeedback(std::shared_ptr<platform::Feedback> feedback);
    // Plays the alert sound; silent when no feedback service is installed.
    static void error();
    // A light haptic click where the device has one.
    static void click();
};

} // namespace sovaliko::ui
