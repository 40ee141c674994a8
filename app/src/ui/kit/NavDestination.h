#pragma once

#include <QIcon>
#include <QString>

namespace sovaliko::ui {

// One top-level destination of the shell: its label and the outlined / filled icon pair.
struct NavDestination {
    QString label;
    QIcon icon;         // not selected (outlined)
    QIcon selectedIcon; // selected (filled)
};

} // namespace sovaliko::ui
