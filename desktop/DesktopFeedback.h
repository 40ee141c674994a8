#pragma once

#include "platform/Feedback.h"

namespace sovaliko::desktop {

// The system alert sound. A desktop has no vibrator: the light haptic click does nothing.
class DesktopFeedback : public platform::Feedback {
public:
    void alertSound() override;
    void lightHaptic() override {}
};

} // namespace sovaliko::desktop
