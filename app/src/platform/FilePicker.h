#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace sovaliko::platform {

// System file and image selection. nullopt when the user cancels.
class FilePicker {
public:
    virtual ~FilePicker() = default;
    // nameFilters uses Qt's dialog syntax, e.g. "Images (*.png *.jpg)".
    virtual QCoro::Task<std::optional<QString>> openFile(QString title, QString nameFilters) = 0;
    virtual QCoro::Task<std::optional<QString>> saveFile(QString title, QString suggestedName,
                                                         QString nameFilters) = 0;
    virtual QCoro::Task<std::optional<QString>> pickImage() = 0;
};

} // namespace sovaliko::platform
