#pragma once

#include <QWidget>

namespace sovaliko::ui {

// Holds one child at most `maxWidth` wide, centred horizontally and placed at the top. The child
// takes the full height when it wants to grow vertically (a scroll area), else its own height.
class ResponsiveCenter : public QWidget {
    Q_OBJECT
public:
    ResponsiveCenter(int maxWidth, QWidget* child, QWidget* parent = nullptr);

    int maxContentWidth() const { return _maxWidth; }
    QWidget* child() const { return _child; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void _place();

    int _maxWidth;
    QWidget* _child;
};

} // namespace sovaliko::ui
