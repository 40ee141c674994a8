#pragma once

#include <QWidget>

class QSvgRenderer;

namespace sovaliko::ui {

// The brand symbol (the smiling cap), drawn from its vector picture at any size.
class BrandSymbol : public QWidget {
    Q_OBJECT
public:
    explicit BrandSymbol(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {40, 40}; }

    static inline const QString resourcePath = QStringLiteral(":/assets/brand/sovaliko-symbole.svg");

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer* _renderer;
};

} // namespace sovaliko::ui
