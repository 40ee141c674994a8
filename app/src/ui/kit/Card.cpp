/*
 * Sets up the card's style-sheet role and its padded vertical layout, where callers add content
 * through body().
 */
#include "ui/kit/Card.h"

#include <QVBoxLayout>

namespace sovaliko::ui {

Card::Card(QWidget* parent) : QFrame(parent) {
    setProperty("kitRole", QStringLiteral("card"));
    // Makes the QFrame paint its style-sheet background and rounded border.
    setAttribute(Qt::WA_StyledBackground, true);
    _body = new QVBoxLayout(this);
    _body->setContentsMargins(16, 16, 16, 16);
    _body->setSpacing(10);
}

} // namespace sovaliko::ui
