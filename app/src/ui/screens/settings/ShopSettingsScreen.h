#pragma once

#include "state/ShopSettingsStore.h"

#include <QCoroTask>
#include <QWidget>

class QPushButton;

namespace sovaliko::platform {
class FilePicker;
}
namespace sovaliko::state {
class ShopSettingsNotifier;
}

namespace sovaliko::ui {

class AppForm;
class AppNavigator;
class AppTextField;
class ShopLogo;

// "Mon maquis": the shop's name, subtitle, phone, receipt message and logo as customers see them
// on receipts, report texts and reminders. The fields are taken once when the screen opens; the
// logo buttons act at once, outside the form.
class ShopSettingsScreen : public QWidget {
    Q_OBJECT

public:
    ShopSettingsScreen(state::ShopSettingsNotifier& settings, state::ShopSettingsStore store,
                       platform::FilePicker* picker, AppNavigator& navigator, QWidget* parent = nullptr);

    AppTextField* nameField() const { return _name; }
    AppTextField* subtitleField() const { return _subtitle; }
    AppTextField* phoneField() const { return _phone; }
    AppTextField* footerField() const { return _footer; }
    QPushButton* saveButton() const { return _save; }
    QPushButton* pickButton() const { return _pick; }
    QPushButton* defaultLogoButton() const { return _default; }
    ShopLogo* logo() const { return _logo; }
    bool isBusy() const { return _busy; }

    QCoro::Task<> save();
    QCoro::Task<> pickLogo();
    void removeLogo();

private:
    void _showLogo();
    void _snack(const QString& text);

    state::ShopSettingsNotifier& _settings;
    state::ShopSettingsStore _store;
    platform::FilePicker* _picker;
    AppNavigator& _navigator;
    bool _busy = false;

    ShopLogo* _logo;
    QPushButton* _pick;
    QPushButton* _default;
    AppForm* _form;
    AppTextField* _name;
    AppTextField* _subtitle;
    AppTextField* _phone;
    AppTextField* _footer;
    QPushButton* _save;
};

} // namespace sovaliko::ui
