#pragma once

namespace sovaliko::platform {

// The system alert sound and a light haptic click (a no-op where the device has none).
class Feedback {
public:
    virtual ~Feedback() = default;
    virtual void alertSound() = 0;
    virtual void lightHaptic() = 0;
};

} // namespace sovaliko::platform
