#pragma once

#include <QFrame>

class QVBoxLayout;

namespace sovaliko::ui {

// A white surface with the line-coloured outline and the 14 radius; content goes in body().
class Card : public QFrame {
    Q_OBJECT
public:
    explicit Card(QWidget* parent = nullptr);
    QVBoxLayout* body() const { return _body; }

private:
    QVBoxLayout* _body;
};

} // namespace sovaliko::ui
