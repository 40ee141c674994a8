#pragma once

#include <QWidget>

class QVariantAnimation;

namespace sovaliko::ui {

// An indeterminate circular progress in the primary colour, centred in the space it is given.
class LoadingState : public QWidget {
    Q_OBJECT
public:
    explicit LoadingState(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {96, 96}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* _spin;
    qreal _phase = 0;
};

} // namespace sovaliko::ui
