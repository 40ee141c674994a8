/*
 * Derived views of the shop settings, and the function that applies partial changes.
 */
#include "state/ShopSettings.h"

#include <QFileInfo>
#include <QStringList>

namespace sovaliko::state {

bool ShopSettings::hasLogo() const {
    // An empty path counts as no logo, as does a path that is not a regular file at the time of
    // the call.
    return logoPath && !logoPath->isEmpty() && QFileInfo(*logoPath).isFile();
}

QString ShopSettings::subtitleLine() const {
    QStringList parts;
    // Blank is tested on the trimmed text, but the untrimmed value is what gets joined. A blank
    // phone with "Maquis • Bar" gives "Maquis • Bar" with no separator.
    if (!subtitle.trimmed().isEmpty()) parts << subtitle;
    if (!phone.trimmed().isEmpty()) parts << phone;
    return parts.join(QStringLiteral(" • "));
}

ShopSettings ShopSettings::copyWith(const Changes& c) const {
    ShopSettings s = *this;
    if (c.name) s.name = *c.name;
    if (c.subtitle) s.subtitle = *c.subtitle;
    if (c.phone) s.phone = *c.phone;
    if (c.footer) s.footer = *c.footer;
    // clearLogo is applied after logoPath, so asking for both leaves no logo.
    if (c.logoPath) s.logoPath = c.logoPath;
    if (c.clearLogo) s.logoPath.reset();
    return s;
}

} // namespace sovaliko::state
