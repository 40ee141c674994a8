#pragma once

#include <QString>

class QWidget;

namespace sovaliko::ui {

class AppBar;

// The frame of a form screen: the top bar with its title over a scrolling body kept at most
// `maxWidth` wide and centred. Fills `screen`'s layout; the caller adds the back button.
class FormPage {
public:
    static AppBar* build(QWidget* screen, const QString& title, QWidget* body, int maxWidth = 560);
};

} // namespace sovaliko::ui
