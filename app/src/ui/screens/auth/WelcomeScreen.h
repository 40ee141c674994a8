#pragma once

#include <QWidget>

namespace sovaliko::ui {

class AppNavigator;

// The first screen of a device never linked: the brand, what the till does, and the two ways
// in (sign in, create a shop). On a wide window the owner shows the sign-in screen instead.
class WelcomeScreen : public QWidget {
    Q_OBJECT

public:
    explicit WelcomeScreen(AppNavigator& navigator, QWidget* parent = nullptr);
};

} // namespace sovaliko::ui
