#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace sovaliko::ui {

// The top bar of a screen: primary colour, white centred title, a 24-radius rounded bottom
// edge, an optional leading button (back), trailing actions and an optional bottom widget
// (usually an appTabBar) inside the coloured area.
class AppBar : public QWidget {
    Q_OBJECT
public:
    explicit AppBar(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;

    // A back arrow on the left; emits backRequested when pressed.
    QToolButton* showBackButton(const QString& tooltip = QStringLiteral("Retour"));
    void setLeading(QWidget* widget);
    void addAction(QWidget* widget);
    void setBottom(QWidget* widget);

signals:
    void backRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* _title;
    QWidget* _leadingSlot;
    QHBoxLayout* _leadingLayout;
    QHBoxLayout* _actionsLayout;
    QWidget* _actionsSlot;
    QVBoxLayout* _column;
    QWidget* _bottom = nullptr;
};

} // namespace sovaliko::ui
