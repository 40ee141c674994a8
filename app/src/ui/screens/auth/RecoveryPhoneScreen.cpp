/*
 * Shows and edits the recovery number through the gateway. Four stacked pages show the current
 * number: loading, failed, number and none. Their order must match the Current enum, because
 * _showCurrent uses the enum value as the page index. save() checks the typed number and asks the
 * gateway to start an SMS check. While the gateway returns a masked number, it asks for the code
 * until setRecoveryPhone succeeds, the dialog is cancelled or another API error comes. remove()
 * confirms, then sends an empty number. Both share the busy flag, and both reload and show a snack
 * bar on success.
 */
#include "ui/screens/auth/RecoveryPhoneScreen.h"

#include "cloud/ApiException.h"
#include "cloud/SaasApi.h"
#include "ui/kit/AppBar.h"
#include "ui/kit/AppDialog.h"
#include "ui/kit/AppTextField.h"
#include "ui/kit/AppTheme.h"
#include "ui/kit/FormPage.h"
#include "ui/kit/KitIcons.h"
#include "ui/kit/LoadingState.h"
#include "ui/kit/SnackBarMessenger.h"
#include "ui/screens/auth/AccountForm.h"
#include "ui/screens/auth/AccountGateway.h"
#include "ui/screens/auth/OtpDialog.h"
#include "ui/shell/AppNavigator.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace sovaliko::ui {

namespace {

// Shown as the load error when reading fails with an exception that is not an ApiException.
const QString kUnreachable = QStringLiteral("Impossible de joindre le serveur.");

QLabel* iconLabel(KitIcons::Glyph glyph, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(parent);
    // A 28-pixel glyph centred in a fixed 36×36 box, so both cards line up whatever the glyph.
    label->setPixmap(KitIcons::icon(glyph, colour).pixmap(28, 28));
    label->setFixedSize(36, 36);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A card: icon, a main line and a muted line under it, and an optional trailing widget.
QFrame* numberCard(QLabel* icon, QLabel* main, const QString& sub, QWidget* trailing, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setProperty("kitRole", QStringLiteral("card"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 8, 12);
    row->setSpacing(12);
    // The icon, main label and trailing widget may arrive without a parent; reparenting them makes
    // the card own and delete them.
    icon->setParent(card);
    row->addWidget(icon);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    // The stretches above and below centre the two text lines against the icon when the card is
    // taller than the text.
    texts->addStretch(1);
    main->setParent(card);
    main->setFont(AppTheme::bodyFont(16, 600));
    main->setWordWrap(true);
    texts->addWidget(main);
    auto* second = new QLabel(sub, card);
    second->setProperty("kitRole", QStringLiteral("muted"));
    second->setWordWrap(true);
    texts->addWidget(second);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    // The "none" card passes no trailing widget, so only the number card gets the remove button.
    if (trailing) {
        trailing->setParent(card);
        row->addWidget(trailing);
    }
    return card;
}

} // namespace

RecoveryPhoneScreen::RecoveryPhoneScreen(AccountGateway& gateway, AppNavigator& navigator, QWidget* parent)
    : QWidget(parent), _gateway(gateway), _navigator(navigator) {
    setObjectName(QStringLiteral("recoveryPhoneScreen"));
    setAttribute(Qt::WA_StyledBackground);
    // The default asker opens OtpDialog over the top-level window; setOtpAsker replaces it.
    _askOtp = [this](const QString& masked, const std::optional<QString>& error) {
        return OtpDialog::ask(window(), masked, error);
    };
    // The default confirmer returns true only when the user confirms; setRemoveConfirmer replaces
    // it.
    _confirmRemove = [this] {
        return AppDialog::confirm(
            window(), QStringLiteral("Retirer le numéro ?"),
            QStringLiteral("Sans numéro de secours, un PIN oublié ne pourra plus être réinitialisé par SMS."),
            QStringLiteral("Retirer"), true);
    };

    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 24, 20, 28);
    column->setSpacing(14);
    auto* intro =
        new QLabel(QStringLiteral("Si un gérant oublie son code PIN, Sovaliko envoie un code temporaire "
                                  "par SMS à ce numéro. Il est facultatif."),
                   body);
    intro->setWordWrap(true);
    column->addWidget(intro);

    // The current number: loading, failed, a number or none.
    _state = new QStackedWidget(body);
    // Page indexes: loading 0, failed 1, number 2, none 3, the same order as Current.
    auto* loading = new LoadingState(_state);
    loading->setFixedHeight(96);
    _state->addWidget(loading);
    _loadErrorLabel = new QLabel(_state);
    _loadErrorLabel->setObjectName(QStringLiteral("recoveryLoadError"));
    _loadErrorLabel->setProperty("kitRole", QStringLiteral("fieldError"));
    _loadErrorLabel->setWordWrap(true);
    _state->addWidget(_loadErrorLabel);
    // Created without a parent; numberCard reparents it into the number card.
    _remove = new QToolButton();
    _remove->setObjectName(QStringLiteral("removeRecoveryPhone"));
    _remove->setProperty("kitRole", QStringLiteral("icon"));
    _remove->setToolTip(QStringLiteral("Retirer"));
    _remove->setIcon(KitIcons::icon(KitIcons::Delete, AppTheme::danger));
    _remove->setIconSize(QSize(24, 24));
    _remove->setCursor(Qt::PointingHandCursor);
    _numberLabel = new QLabel();
    _numberLabel->setObjectName(QStringLiteral("recoveryNumber"));
    _state->addWidget(numberCard(iconLabel(KitIcons::Phone, AppTheme::primary, nullptr), _numberLabel,
                                 QStringLiteral("Numéro actuel"), _remove, _state));
    _state->addWidget(numberCard(iconLabel(KitIcons::PhoneOff, AppTheme::mutedInk, nullptr),
                                 new QLabel(QStringLiteral("Aucun numéro de secours")),
                                 QStringLiteral("Un PIN oublié ne peut pas être réinitialisé par SMS."),
                                 nullptr, _state));
    column->addWidget(_state);

    _phone = new AppTextField(QStringLiteral("Nouveau numéro"), AppTextField::Kind::text, body);
    _phone->setObjectName(QStringLiteral("recoveryPhoneField"));
    _phone->setPlaceholder(QStringLiteral("Ex : 07 08 09 10 11"));
    AccountForm::phoneInput(_phone);
    column->addWidget(_phone);
    _error = AccountForm::errorLine(QStringLiteral("recoveryError"), body);
    column->addWidget(_error);
    _save = new QPushButton(QStringLiteral("Vérifier par SMS et enregistrer"), body);
    _save->setObjectName(QStringLiteral("saveRecoveryPhone"));
    _save->setCursor(Qt::PointingHandCursor);
    column->addWidget(_save);
    column->addStretch(1);

    AppBar* bar = FormPage::build(this, QStringLiteral("Numéro de secours"), body);
    connect(bar->showBackButton(), &QToolButton::clicked, this, [this] { _navigator.back(this); });

    connect(_save, &QPushButton::clicked, this, [this] { save(); });
    connect(_phone, &AppTextField::submitted, this, [this] { save(); });
    connect(_remove, &QToolButton::clicked, this, [this] { remove(); });
    // Shows the loading page, page 0, before the first read starts.
    _showCurrent();
    reload();
}

QString RecoveryPhoneScreen::loadError() const {
    // _loadError keeps its last text after a later read succeeds, so it is reported only while the
    // failed page is current.
    return _current == Current::failed ? _loadError : QString();
}

QString RecoveryPhoneScreen::errorText() const {
    // The error line is empty for callers whenever it is hidden, even if old text remains in it.
    return _error->isHidden() ? QString() : _error->text();
}

void RecoveryPhoneScreen::_showCurrent() {
    _state->setCurrentIndex(static_cast<int>(_current));
    // Both labels are refreshed on every switch, so hidden pages never keep outdated text.
    _loadErrorLabel->setText(_loadError);
    _numberLabel->setText(_number);
}

void RecoveryPhoneScreen::_showError(const QString& message) {
    AccountForm::showError(_error, message);
}

void RecoveryPhoneScreen::_setBusy(bool busy) {
    // The flag is what save() and remove() test to ignore calls made during a request.
    _busy = busy;
    _save->setEnabled(!busy);
    _save->setText(busy ? QStringLiteral("Un instant…") : QStringLiteral("Vérifier par SMS et enregistrer"));
    _remove->setEnabled(!busy);
}

QCoro::Task<> RecoveryPhoneScreen::reload() {
    // Guards every step after a co_await: if the screen was destroyed while suspended, self is
    // null and nothing is touched.
    QPointer<RecoveryPhoneScreen> self(this);
    // Each read takes a new number. If read 1 is still pending when read 2 starts, read 1 finds
    // _loads at 2 on return and is dropped, so only the latest read is shown.
    const int load = ++_loads;
    _current = Current::loading;
    _showCurrent();
    QString failure;
    std::optional<QString> number;
    try {
        number = co_await _gateway.recoveryPhone();
    } catch (const cloud::ApiException& e) {
        failure = e.error();
    } catch (const std::exception&) {
        failure = kUnreachable;
    }
    if (!self || load != _loads) co_return;
    if (!failure.isEmpty()) {
        _current = Current::failed;
        _loadError = failure;
    } else if (number && !number->trimmed().isEmpty()) {
        _current = Current::number;
        _number = *number;
    } else {
        _current = Current::none;
        _number.clear();
    }
    _showCurrent();
}

void RecoveryPhoneScreen::_saved(const QString& message) {
    // The field is cleared before the reload so the new value is shown on its own.
    _phone->setText(QString());
    reload();
    // The snack bar is shown only when a messenger is found above this widget; hideCurrent first
    // makes the new message replace any showing one.
    if (auto* messenger = SnackBarMessenger::of(this)) {
        messenger->hideCurrent();
        messenger->show(message);
    }
}

QCoro::Task<> RecoveryPhoneScreen::save() {
    // Repeat clicks or Enter presses during a request do nothing.
    if (_busy) co_return;
    const QString phone = _phone->text().trimmed();
    // Only a number that normalizePhone accepts goes on; the trimmed text, not the normalised
    // form, is what is sent.
    if (!cloud::normalizePhone(phone)) {
        _showError(QStringLiteral("Numéro invalide."));
        co_return;
    }
    QPointer<RecoveryPhoneScreen> self(this);
    _setBusy(true);
    _showError(QString());
    try {
        // With no masked number, no code is asked and the loop calls setRecoveryPhone once with no
        // code.
        const std::optional<QString> masked = co_await _gateway.phoneOtpStart(phone);
        if (!self) co_return;
        std::optional<QString> otpError;
        for (;;) {
            std::optional<QString> otp;
            if (masked) {
                otp = _askOtp(*masked, otpError);
                if (!self) co_return;
                if (!otp) break; // cancelled: the held number stays as it was
            }
            try {
                co_await _gateway.setRecoveryPhone(phone, otp);
            } catch (const cloud::ApiException& e) {
                // A wrong code is retried only when a code was sent: the dialog reopens showing
                // "Code incorrect". Any other error, or wrong_otp without a code, goes to the
                // outer handler.
                if (e.code() == u"wrong_otp" && otp) {
                    if (!self) co_return;
                    otpError = QStringLiteral("Code incorrect, vérifie le SMS.");
                    continue;
                }
                throw;
            }
            if (!self) co_return;
            _saved(QStringLiteral("Numéro de secours enregistré."));
            break;
        }
    } catch (const cloud::ApiException& e) {
        if (!self) co_return;
        // The cloud's message appears under the field; the busy state is then cleared below.
        _showError(e.error());
    }
    // Reached after success, after a cancel (break) and after an API error, so the buttons come
    // back in each case.
    if (self) _setBusy(false);
}

QCoro::Task<> RecoveryPhoneScreen::remove() {
    if (_busy) co_return;
    // A refusal returns before anything becomes busy or clears the error.
    if (!_confirmRemove()) co_return;
    QPointer<RecoveryPhoneScreen> self(this);
    _setBusy(true);
    _showError(QString());
    try {
        // An empty number with no code asks the gateway to drop the recovery number.
        co_await _gateway.setRecoveryPhone(QString(), std::nullopt);
        if (!self) co_return;
        _saved(QStringLiteral("Numéro de secours retiré."));
    } catch (const cloud::ApiException& e) {
        if (!self) co_return;
        _showError(e.error());
    }
    if (self) _setBusy(false);
}

} // namespace sovaliko::ui
