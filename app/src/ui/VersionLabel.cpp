/*
 * A centred label showing the build label text at a fixed 12-pixel size in a muted text colour.
 */
#include "ui/VersionLabel.h"

#include "core/BuildInfo.h"

namespace sovaliko::ui {

VersionLabel::VersionLabel(QWidget* parent) : QLabel(core::BuildInfo::buildLabel(), parent) {
    setObjectName(QStringLiteral("versionLabel"));
    setAlignment(Qt::AlignCenter);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor(0x5B, 0x56, 0x50)); // muted ink
    setPalette(p);
}

} // namespace sovaliko::ui
