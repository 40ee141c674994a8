#pragma once

#include <QWidget>

class QGridLayout;
class QSvgRenderer;
class QVariantAnimation;

namespace sovaliko::ui {

// The brand panel of the wide sign-in screen: on the brand green, the name, the tagline, what
// the till does in six cards and three promises. Its parts fade in one after the other over
// 1.4 s while a large symbol turns slowly behind them (everything at once when the system
// turns animations off).
class DesktopShowcase : public QWidget {
    Q_OBJECT

public:
    explicit DesktopShowcase(QWidget* parent = nullptr);

    static inline const QString slogan = QStringLiteral("La caisse simple\nde votre maquis");
    int featureColumns() const { return _columns; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _placeCards(int columns);

    QSvgRenderer* _symbol;
    QGridLayout* _cards;
    QList<QWidget*> _cardWidgets;
    QList<QWidget*> _parts;
    QVariantAnimation* _turn;
    QVariantAnimation* _intro;
    int _columns = 0;
    qreal _angle = 0;
    bool _introStarted = false;
};

} // namespace sovaliko::ui
