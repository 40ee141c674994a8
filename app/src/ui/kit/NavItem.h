#pragma once

#include "ui/kit/NavDestination.h"

#include <QAbstractButton>

namespace sovaliko::ui {

// One destination button of the bottom bar or the rail, painted by the kit: the selection pill in
// the light primary colour, the icon pair, the label and an optional danger badge with a count.
class NavItem : public QAbstractButton {
    Q_OBJECT
public:
    enum class Shape { stacked, inline_ }; // label under the icon, or beside it (extended rail)

    NavItem(const NavDestination& destination, Shape shape, QWidget* parent = nullptr);

    void setBadge(int count);
    int badge() const { return _badge; }
    Shape shape() const { return _shape; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NavDestination _destination;
    Shape _shape;
    int _badge = 0;
};

} // namespace sovaliko::ui
