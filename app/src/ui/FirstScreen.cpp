/*
 * Builds the start screen: a fixed background colour, the product name in large extra-bold type in
 * the primary colour, centred vertically by two equal stretches, and a VersionLabel at the bottom.
 */
#include "ui/FirstScreen.h"

#include "ui/VersionLabel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace sovaliko::ui {

FirstScreen::FirstScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("firstScreen"));
    // Without auto-fill the palette's Window colour would not be painted.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xFF, 0xF6, 0xEA)); // background
    setPalette(p);

    auto* name = new QLabel(QStringLiteral("Sovaliko"), this);
    name->setAlignment(Qt::AlignCenter);
    QFont f = name->font();
    f.setPixelSize(40);
    f.setWeight(QFont::ExtraBold);
    name->setFont(f);
    QPalette np = name->palette();
    np.setColor(QPalette::WindowText, QColor(0x0E, 0x6B, 0x4E)); // primary
    name->setPalette(np);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addStretch(1);
    layout->addWidget(name);
    layout->addStretch(1);
    layout->addWidget(new VersionLabel(this));
}

} // namespace sovaliko::ui
