#pragma once

#include <QWidget>

namespace sovaliko::ui {

// The screen the till opens on until the start-up sequence and the splash screen take over:
// the product name on the background colour, with the build label at the bottom.
class FirstScreen : public QWidget {
    Q_OBJECT

public:
    explicit FirstScreen(QWidget* parent = nullptr);
};

} // namespace sovaliko::ui
