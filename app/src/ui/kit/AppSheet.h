#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

class QVariantAnimation;
class QVBoxLayout;

namespace sovaliko::ui {

class AppSheet;

struct AppSheetOptions {
    // Allows the sheet to grow to the full window height (otherwise at most 9/16 of it).
    bool isScrollControlled = false;
    bool showDragHandle = false;
    // Keeps clear of system insets; a desktop window has none, so this only records intent.
    bool useSafeArea = false;
};

using AppSheetBuilder = std::function<QWidget*(AppSheet* sheet)>;

// A modal bottom sheet drawn inside the window: a dimmed scrim over the window, and a white panel
// with rounded top corners (24) rising from the bottom edge. It closes with a value through
// close(value); a tap on the scrim or Escape closes it with an empty value. While it is open,
// keyboard focus stays inside it; it returns where it was when the sheet goes.
class AppSheet : public QWidget {
    Q_OBJECT
public:
    AppSheet(QWidget* window, const AppSheetBuilder& builder, const AppSheetOptions& options);
    ~AppSheet() override;

    // Opens a sheet over the window holding `context`; the caller may connect to closed().
    static AppSheet* open(QWidget* context, const AppSheetBuilder& builder,
                          const AppSheetOptions& options = {});

    QWidget* panel() const { return _panel; }
    QWidget* content() const { return _content; }
    bool isClosing() const { return _closing; }

public slots:
    void close(const QVariant& value = {});

signals:
    void closed(const QVariant& value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _place();
    QRect _panelRect() const;

    void _focusInside();

    AppSheetOptions _options;
    QPointer<QWidget> _previousFocus;
    QWidget* _panel;
    QWidget* _content = nullptr;
    QVariantAnimation* _slide;
    qreal _shown = 0; // 0 hidden below the edge, 1 fully shown
    bool _closing = false;
    QVariant _result;
};

// Opens a modal bottom sheet and resumes with the value it is closed with (empty when dismissed
// or when the window goes away first).
QCoro::Task<QVariant> showAppSheet(QWidget* context, AppSheetBuilder builder, AppSheetOptions options = {});

} // namespace sovaliko::ui
