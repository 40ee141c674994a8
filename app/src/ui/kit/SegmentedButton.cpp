/*
 * Builds a row of checkable push buttons in an exclusive QButtonGroup, one per label, with each
 * group id equal to its label index. The first segment starts checked. _selected mirrors the
 * checked id: a user click updates it and emits selectionChanged only when the id differs, while
 * setSelectedIndex updates it silently. Each button carries kitRole and segmentPosition properties
 * that the style sheet uses to pick its shape.
 */
#include "ui/kit/SegmentedButton.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

namespace sovaliko::ui {

SegmentedButton::SegmentedButton(const QStringList& labels, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("segmentedButton"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Neighbouring segments share one border line (the style sheet drops their left border).
    row->setSpacing(0);
    _group = new QButtonGroup(this);
    _group->setExclusive(true);
    for (int i = 0; i < labels.size(); ++i) {
        auto* button = new QPushButton(labels[i], this);
        button->setObjectName(QStringLiteral("segment%1").arg(i));
        button->setProperty("kitRole", QStringLiteral("segment"));
        QString position = QStringLiteral("middle");
        // Position example: three labels give first, middle and last; a single label gives only,
        // which takes precedence over first.
        if (labels.size() == 1)
            position = QStringLiteral("only");
        else if (i == 0)
            position = QStringLiteral("first");
        else if (i == labels.size() - 1)
            position = QStringLiteral("last");
        button->setProperty("segmentPosition", position);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        _group->addButton(button, i);
        row->addWidget(button);
    }
    // With an empty label list there is no button 0, so nothing is checked and _selected still
    // reads 0.
    if (QAbstractButton* first = _group->button(0)) first->setChecked(true);
    connect(_group, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == _selected) return;
        _selected = id;
        emit selectionChanged(id);
    });
}

void SegmentedButton::setSelectedIndex(int index) {
    // An index with no button is ignored and _selected keeps its value; setChecked does not emit
    // idClicked, so no selectionChanged follows.
    if (QAbstractButton* button = _group->button(index)) {
        button->setChecked(true);
        _selected = index;
    }
}

QPushButton* SegmentedButton::segment(int index) const {
    return qobject_cast<QPushButton*>(_group->button(index));
}

int SegmentedButton::count() const {
    return static_cast<int>(_group->buttons().size());
}

} // namespace sovaliko::ui
