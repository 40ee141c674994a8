#pragma once

#include <QString>

namespace sovaliko::platform {

// Where the application keeps its files: the support directory (database, logo) and a
// temporary directory (shared receipt pictures). Both exist when returned.
class AppDirectories {
public:
    virtual ~AppDirectories() = default;
    virtual QString supportDir() const = 0;
    virtual QString tempDir() const = 0;
};

} // namespace sovaliko::platform
