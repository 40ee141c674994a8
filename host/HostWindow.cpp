/*
 * Builds the till's top-level window: a margin-free vertical layout filled by the application's
 * root widget, and a first show held back until one off-screen render has run. On Windows, the
 * title bar follows the user's light or dark app setting and is updated again when the system
 * sends its colour-change message.
 */
#include "HostWindow.h"

#include <QPixmap>
#include <QVBoxLayout>

#ifdef Q_OS_WIN
#include <dwmapi.h>
#include <windows.h>
#endif

HostWindow::HostWindow() {
    setWindowTitle(QStringLiteral("Sovaliko"));
    move(40, 40);
    resize(1280, 800);
    setMinimumSize(800, 600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
#ifdef Q_OS_WIN
    applyTitleBarTheme();
#endif
}

void HostWindow::setRoot(QWidget* root) {
    // Reparenting makes the window own the root widget, so the widget is destroyed with the
    // window.
    root->setParent(this);
    layout()->addWidget(root);
    root->setFocus();
}

void HostWindow::showWhenFirstFrameReady() {
    ensurePolished();
    layout()->activate();
    // Rendering off screen runs every widget's polish, layout and paint once; the pixmap itself is
    // not needed.
    (void)grab();
    show();
}

#ifdef Q_OS_WIN
void HostWindow::applyTitleBarTheme() {
    DWORD light = 1;
    DWORD size = sizeof(light);
    if (::RegGetValueW(HKEY_CURRENT_USER,
                       L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                       L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size) != ERROR_SUCCESS)
        return; // unreadable: leave the title bar as the system draws it
    // Only a stored 0 gives a dark title bar; any other value keeps it light.
    const BOOL dark = light == 0 ? TRUE : FALSE;
    constexpr DWORD kImmersiveDarkMode = 20; // DWMWA_USE_IMMERSIVE_DARK_MODE
    ::DwmSetWindowAttribute(reinterpret_cast<HWND>(winId()), kImmersiveDarkMode, &dark, sizeof(dark));
}

bool HostWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    const auto* msg = static_cast<const MSG*>(message);
    // The colorization message triggers a fresh read of the setting. Returning the base class
    // result leaves Qt's own handling of the event unchanged.
    if (msg->message == WM_DWMCOLORIZATIONCOLORCHANGED) applyTitleBarTheme();
    return QWidget::nativeEvent(eventType, message, result);
}
#endif
