#pragma once

#include "reports/DailyReport.h"

#include <QDate>
#include <QString>

namespace sovaliko::reports {

// "Lundi 3 mars 2025".
QString dayLabel(const QDate& day);
// "Rapport du lundi 3 mars 2025", the subject of the shared report.
QString reportShareSubject(const QDate& day);
// The report as a chat message: "*" marks bold, ordinary spaces only, no trailing white space.
QString reportAsText(const DailyReport& report, const QString& shopName);

} // namespace sovaliko::reports
