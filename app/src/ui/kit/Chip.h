#pragma once

#include <QPushButton>

namespace sovaliko::ui {

// A fully rounded chip. A choice chip is checkable and shows its selection in the light primary
// colour; put several in a QButtonGroup for a single choice.
class Chip : public QPushButton {
    Q_OBJECT
public:
    explicit Chip(const QString& text, bool choice = false, QWidget* parent = nullptr);
};

} // namespace sovaliko::ui
