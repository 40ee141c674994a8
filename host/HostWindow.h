#pragma once

#include <QWidget>

// The top-level window of the till. Sizes are logical pixels: Qt multiplies them by the
// screen's DPI / 96 (per monitor, and again when the window moves to another monitor), which is
// the scaling the window settings ask for.
class HostWindow : public QWidget {
    Q_OBJECT

public:
    HostWindow();

    // Puts the application's root widget inside the window, filling it.
    void setRoot(QWidget* root);

    // Lays out and paints the whole window once off screen, then shows it: the first frame
    // the user sees is complete, never an empty window.
    void showWhenFirstFrameReady();

#ifdef Q_OS_WIN
protected:
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // Dark or light title bar after the user's "AppsUseLightTheme" setting.
    void applyTitleBarTheme();
#endif
};
