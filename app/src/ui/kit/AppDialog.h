#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>

class QLabel;
class QVBoxLayout;

namespace sovaliko::ui {

// A modal dialog in the theme: white, 24-radius corners, a title in the title typeface, a body
// and a row of buttons. The standard buttons take Qt's French texts once they are installed.
class AppDialog : public QDialog {
    Q_OBJECT
public:
    explicit AppDialog(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QLabel* titleLabel() const { return _title; }
    QVBoxLayout* body() const { return _body; }
    QDialogButtonBox* buttons() const { return _buttons; }
    // Adds standard buttons; accepting ones are filled, the others are text buttons.
    void setStandardButtons(QDialogButtonBox::StandardButtons buttons);

    // A question with a confirming and a cancelling choice; answers true when confirmed.
    // `destructive` paints the confirming button in the danger colour.
    static bool confirm(QWidget* parent, const QString& title, const QString& message,
                        const QString& confirmText, bool destructive = false);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLabel* _title;
    QVBoxLayout* _body;
    QDialogButtonBox* _buttons;
    QPointer<QWidget> _scrim; // dims the window behind while the dialog is open
};

} // namespace sovaliko::ui
