/*
 * Edits the shop's identity. The notifier's state is read once to fill the four fields, and again
 * through _showLogo on every change, but only to refresh the logo and its buttons. save builds a
 * Changes from the trimmed field texts and hands copyWith of the current state to the notifier's
 * update. pickLogo goes through the FilePicker and the store's importLogo, then updates the
 * notifier the same way, and removeLogo sets clearLogo. Each action ends with a snackbar from the
 * nearest SnackBarMessenger, and the back arrow goes through AppNavigator with this screen as the
 * page.
 */
#include "ui/screens/settings/ShopSettingsScreen.h"

#include "platform/FilePicker.h"
#include "state/ShopSettingsNotifier.h"
#include "ui/kit/AppBar.h"
#include "ui/kit/AppForm.h"
#include "ui/kit/AppTextField.h"
#include "ui/kit/AppTheme.h"
#include "ui/kit/FieldValidator.h"
#include "ui/kit/FormPage.h"
#include "ui/kit/KitIcons.h"
#include "ui/kit/SnackBarMessenger.h"
#include "ui/screens/settings/ShopLogo.h"
#include "ui/shell/AppNavigator.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace sovaliko::ui {

ShopSettingsScreen::ShopSettingsScreen(state::ShopSettingsNotifier& settings, state::ShopSettingsStore store,
                                       platform::FilePicker* picker, AppNavigator& navigator, QWidget* parent)
    : QWidget(parent), _settings(settings), _store(store), _picker(picker), _navigator(navigator) {
    setObjectName(QStringLiteral("shopSettingsScreen"));
    setAttribute(Qt::WA_StyledBackground);

    // Created without a parent; it is handed to FormPage::build with the title below.
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 24, 20, 28);
    column->setSpacing(14);
    auto* intro =
        new QLabel(QStringLiteral("Ces informations apparaissent sur les reçus (écran, image partagée, "
                                  "ticket imprimé), le rapport du jour et les messages de rappel."),
                   body);
    intro->setWordWrap(true);
    intro->setProperty("kitRole", QStringLiteral("muted"));
    column->addWidget(intro);

    // The logo in its frame, with its buttons underneath.
    auto* frame = new QFrame(body);
    frame->setProperty("kitRole", QStringLiteral("card"));
    auto* framed = new QVBoxLayout(frame);
    framed->setContentsMargins(16, 20, 16, 16);
    framed->setSpacing(14);
    _logo = new ShopLogo(110, frame);
    framed->addWidget(_logo, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    buttons->addStretch(1);
    _pick = new QPushButton(frame);
    _pick->setObjectName(QStringLiteral("pickLogo"));
    _pick->setProperty("variant", QStringLiteral("tonal"));
    _pick->setIcon(KitIcons::icon(KitIcons::Image, AppTheme::primaryDark));
    _pick->setCursor(Qt::PointingHandCursor);
    _default = new QPushButton(QStringLiteral("Logo par défaut"), frame);
    _default->setObjectName(QStringLiteral("defaultLogo"));
    _default->setProperty("variant", QStringLiteral("text"));
    _default->setCursor(Qt::PointingHandCursor);
    buttons->addWidget(_pick);
    buttons->addWidget(_default);
    buttons->addStretch(1);
    framed->addLayout(buttons);
    column->addWidget(frame);

    // Read only here to fill the fields, which are not refreshed from later changes.
    const state::ShopSettings& current = _settings.state();
    _form = new AppForm(body);
    auto* fields = new QVBoxLayout(_form);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(8);
    _name = new AppTextField(QStringLiteral("Nom du maquis"), AppTextField::Kind::text, _form);
    _name->setObjectName(QStringLiteral("shopName"));
    _name->setMaxLength(40);
    _name->setValidator(validators::required(QStringLiteral("Nom requis")));
    _name->setText(current.name);
    _subtitle = new AppTextField(QStringLiteral("Sous-titre"), AppTextField::Kind::text, _form);
    _subtitle->setObjectName(QStringLiteral("shopSubtitle"));
    _subtitle->setHelpText(QStringLiteral("Activité, quartier…"));
    _subtitle->setPlaceholder(QStringLiteral("Ex. : Maquis • Cocody Angré"));
    _subtitle->setMaxLength(50);
    _subtitle->setText(current.subtitle);
    _phone = new AppTextField(QStringLiteral("Téléphone"), AppTextField::Kind::text, _form);
    _phone->setObjectName(QStringLiteral("shopPhone"));
    _phone->setHelpText(QStringLiteral("Facultatif"));
    _phone->setMaxLength(20);
    // This is a hint to the input method; it does not filter text typed on a physical keyboard.
    _phone->edit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _phone->setText(current.phone);
    _footer = new AppTextField(QStringLiteral("Message en bas du reçu"), AppTextField::Kind::text, _form);
    _footer->setObjectName(QStringLiteral("shopFooter"));
    _footer->setMaxLength(60);
    _footer->setText(current.footer);
    // Each field is registered with _form, the form save passes to validateOrBuzz, and also added
    // to the layout. This order is the on-screen order.
    for (AppTextField* field : {_name, _subtitle, _phone, _footer}) {
        _form->addField(field);
        fields->addWidget(field);
    }
    column->addWidget(_form);
    _save = new QPushButton(QStringLiteral("Enregistrer"), body);
    _save->setObjectName(QStringLiteral("saveShop"));
    _save->setCursor(Qt::PointingHandCursor);
    column->addWidget(_save);
    column->addStretch(1);

    AppBar* bar = FormPage::build(this, QStringLiteral("Mon maquis"), body);
    // The screen passes itself, so the navigator closes the page that holds it.
    connect(bar->showBackButton(), &QToolButton::clicked, this, [this] { _navigator.back(this); });

    connect(_save, &QPushButton::clicked, this, [this] { save(); });
    connect(_pick, &QPushButton::clicked, this, [this] { pickLogo(); });
    connect(_default, &QPushButton::clicked, this, [this] { removeLogo(); });
    // Only the logo follows changes made elsewhere; the form keeps what was typed.
    connect(&_settings, &state::ShopSettingsNotifier::changed, this, [this] { _showLogo(); });
    // Called once now, so the logo and button text match the state before any change arrives.
    _showLogo();
}

// With a logo, the pick button reads "Changer le logo" and "Logo par défaut" is shown. Without
// one, it reads "Choisir un logo" and the default button is hidden.
void ShopSettingsScreen::_showLogo() {
    const state::ShopSettings& s = _settings.state();
    _logo->setSettings(s);
    const bool has = s.hasLogo();
    _pick->setText(has ? QStringLiteral("Changer le logo") : QStringLiteral("Choisir un logo"));
    _default->setVisible(has);
}

// Whatever is currently shown is hidden before the new text is shown. When no messenger is found,
// nothing is shown at all.
void ShopSettingsScreen::_snack(const QString& text) {
    if (auto* messenger = SnackBarMessenger::of(this)) {
        messenger->hideCurrent();
        messenger->show(text);
    }
}

// Returns at once while _busy is set or when the form does not validate. Only the four text fields
// go into the Changes, so the logo is left as it is. Each value is trimmed: "  Maquis  " is saved
// as "Maquis".
QCoro::Task<> ShopSettingsScreen::save() {
    if (_busy) co_return;
    if (!validateOrBuzz(QPointer<AppForm>(_form))) co_return;
    _busy = true;
    _save->setEnabled(false);
    state::ShopSettings::Changes changes;
    changes.name = _name->text().trimmed();
    changes.subtitle = _subtitle->text().trimmed();
    changes.phone = _phone->text().trimmed();
    changes.footer = _footer->text().trimmed();
    // copyWith applies the Changes to the current state, and the result replaces it in the
    // notifier.
    _settings.update(_settings.state().copyWith(changes));
    _busy = false;
    _save->setEnabled(true);
    _snack(QStringLiteral("Paramètres enregistrés"));
    co_return;
}

// Returns silently when there is no picker.
QCoro::Task<> ShopSettingsScreen::pickLogo() {
    if (!_picker) co_return;
    // The QPointer records whether the screen was destroyed while the picker was open. After the
    // await, `this` is used only if self is still set, and a cancelled choice returns without a
    // message.
    QPointer<ShopSettingsScreen> self(this);
    const std::optional<QString> chosen = co_await _picker->pickImage();
    if (!self || !chosen) co_return;
    // Stores the path returned by importLogo, not the one chosen. Any std::exception from the
    // import or the update ends in the catch, with the settings unchanged.
    try {
        const QString path = _store.importLogo(*chosen);
        state::ShopSettings::Changes changes;
        changes.logoPath = path;
        _settings.update(_settings.state().copyWith(changes));
    } catch (const std::exception&) {
        // Undecodable or unwritable: the previous logo stays.
        _snack(QStringLiteral("Impossible d'utiliser cette image."));
        co_return;
    }
    // Reached only when both the import and the update succeeded.
    _snack(QStringLiteral("Logo mis à jour"));
}

// Acts at once, with no confirmation. Only clearLogo is set in the Changes, so the text settings
// keep their stored values.
void ShopSettingsScreen::removeLogo() {
    state::ShopSettings::Changes changes;
    changes.clearLogo = true;
    _settings.update(_settings.state().copyWith(changes));
    _snack(QStringLiteral("Logo par défaut rétabli"));
}

} // namespace sovaliko::ui
