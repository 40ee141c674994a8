/*
 * Plain-text access to the system clipboard: text is written with setText and read back with text.
 */
#pragma once

#include <QString>

namespace sovaliko::platform {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString& text) = 0;
    virtual QString text() const = 0;
};

} // namespace sovaliko::platform
