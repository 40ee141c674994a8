#pragma once

#include <QLabel>

namespace sovaliko::ui {

// The build label ("Version 1.0.0 du 18/11/2026 à 07h30"), centred, muted ink, size 12.
class VersionLabel : public QLabel {
    Q_OBJECT

public:
    explicit VersionLabel(QWidget* parent = nullptr);
};

} // namespace sovaliko::ui
