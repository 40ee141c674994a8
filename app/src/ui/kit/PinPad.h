#pragma once

#include <QCoroTask>
#include <QWidget>

#include <functional>

class QGridLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVariantAnimation;

namespace sovaliko::ui {

// Collects a 4-digit code. When the fourth digit is typed the pad turns busy and hands the code
// to the submit action; a refused code buzzes, shakes the markers, shows the error text and
// empties the pad. An accepted code stays on the pad: its owner moves on.
class PinPad : public QWidget {
    Q_OBJECT
public:
    // Answers true when the code is accepted. May complete later (a cloud check).
    using SubmitAction = std::function<QCoro::Task<bool>(QString code)>;

    static constexpr int codeLength = 4;
    static constexpr int keyHeight = 60;

    PinPad(const QString& title, const QString& subtitle, SubmitAction submit, const QString& errorText,
           QWidget* parent = nullptr);

    QString code() const { return _code; }
    bool isBusy() const { return _busy; }
    bool hasError() const { return _error; }
    QString errorText() const { return _errorText; }

    // Same as pressing the keys.
    void pressDigit(int digit);
    void pressErase();

    // Key width for an available width: (width − 36) / 3 within 52..76; 76 when unbounded.
    static int keyWidthFor(int availableWidth);

signals:
    void codeChanged(const QString& code);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> _submit(QString code);
    void _refresh();
    void _shake();

    SubmitAction _action;
    QString _errorText;
    QString _code;
    bool _error = false;
    bool _busy = false;

    QWidget* _markers;
    QWidget* _markersRow;
    QLabel* _errorLine;
    QList<QPushButton*> _keys;
    QToolButton* _erase;
    QGridLayout* _grid;
    QVariantAnimation* _shakeAnimation;
};

} // namespace sovaliko::ui
