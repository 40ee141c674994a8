#pragma once

#include <stdexcept>

namespace sovaliko::cloud {

// Raised by the guard when a cloud call ran past its time bound; the call itself may still
// finish at the service.
class GuardTimeout : public std::runtime_error {
public:
    GuardTimeout() : std::runtime_error("cloud call exceeded its time bound") {}
};

} // namespace sovaliko::cloud
