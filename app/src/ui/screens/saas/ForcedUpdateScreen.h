#pragma once

#include <QWidget>

class QLabel;

namespace sovaliko::platform {
class UrlLauncher;
}

namespace sovaliko::ui {

// Shown instead of everything else while this build is older than the cloud allows: the sales
// stay on the device, but nothing can be used until the update is installed.
class ForcedUpdateScreen : public QWidget {
    Q_OBJECT

public:
    ForcedUpdateScreen(const QString& updateUrl, platform::UrlLauncher* launcher, QWidget* parent = nullptr);

    void setUpdateUrl(const QString& url);
    QString updateUrl() const { return _url; }
    // Opens the address in the browser; only http(s) addresses are opened.
    bool openUpdate();

private:
    platform::UrlLauncher* _launcher;
    QString _url;
    QLabel* _address;
};

// True for an absolute http or https address: links that come from the cloud open only then.
bool isWebLink(const QString& url);

} // namespace sovaliko::ui
