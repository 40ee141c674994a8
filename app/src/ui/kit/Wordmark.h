#pragma once

#include <QWidget>

namespace sovaliko::ui {

// The product name as a two-colour wordmark in the title typeface ("Sova" in primary,
// "liko" in accent).
class Wordmark : public QWidget {
    Q_OBJECT
public:
    explicit Wordmark(int pixelSize = 24, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _pixelSize;
};

} // namespace sovaliko::ui
