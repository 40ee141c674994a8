#pragma once

#include "ui/kit/KitIcons.h"

#include <QWidget>

class QLabel;

namespace sovaliko::ui {

// A calm placeholder for a list with nothing in it: an icon in a soft circle, a title and an
// optional explanation, centred.
class EmptyState : public QWidget {
    Q_OBJECT
public:
    EmptyState(const QString& title, const QString& message = {}, KitIcons::Glyph glyph = KitIcons::Empty,
               QWidget* parent = nullptr);
    QString title() const;

private:
    QLabel* _title;
};

} // namespace sovaliko::ui
