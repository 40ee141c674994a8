#pragma once

#include <QPixmap>
#include <QWidget>

#include <optional>

class QSvgRenderer;

namespace sovaliko::state {
struct ShopSettings;
}

namespace sovaliko::ui {

// The shop's logo in a square of the given side: the imported picture with corners rounded at
// 0.22 of the side, or the application's own symbol when the shop has no logo (or its file has
// disappeared).
class ShopLogo : public QWidget {
    Q_OBJECT

public:
    explicit ShopLogo(int size, QWidget* parent = nullptr);

    void setSettings(const state::ShopSettings& settings);
    // True when the picture shown is the shop's own, false for the default symbol.
    bool showsLogo() const { return !_picture.isNull(); }
    int side() const { return _size; }
    QSize sizeHint() const override { return {_size, _size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _size;
    QPixmap _picture;
    QSvgRenderer* _symbol;
};

} // namespace sovaliko::ui
