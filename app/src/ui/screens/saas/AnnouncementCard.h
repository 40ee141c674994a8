#pragma once

#include "state/AppNotices.h"

#include <QFrame>

class QToolButton;

namespace sovaliko::ui {

// One announcement from the cloud: coloured by its level, the message in bold, "En savoir plus"
// when it carries a link (the whole card then opens it), and a close button.
class AnnouncementCard : public QFrame {
    Q_OBJECT

public:
    explicit AnnouncementCard(const state::AppAnnouncement& announcement, QWidget* parent = nullptr);

    const state::AppAnnouncement& announcement() const { return _announcement; }
    QToolButton* closeButton() const { return _close; }
    bool hasLink() const { return _announcement.link.has_value(); }

signals:
    void dismissRequested(const QString& id);
    void linkActivated(const QString& link);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    state::AppAnnouncement _announcement;
    QToolButton* _close;
};

} // namespace sovaliko::ui
