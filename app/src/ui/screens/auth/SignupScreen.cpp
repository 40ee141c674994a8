/*
 * Builds the shop-creation form and runs sign-up. Each edit of the identifier restarts a
 * single-shot timer while the normalised text matches the format pattern. When the timer fires,
 * _check asks the gateway, and its answer drives both the mark beside the field and the field's
 * validator. submit() validates the form and, when a recovery number is given, checks it by SMS,
 * asking again after a wrong code. It then creates the account, signs in with the identifier and
 * PIN, enters the workspace and opens the shell. _busy keeps two submissions from overlapping.
 */
#include "ui/screens/auth/SignupScreen.h"

#include "cloud/ApiException.h"
#include "cloud/SaasApi.h"
#include "ui/kit/AppBar.h"
#include "ui/kit/AppForm.h"
#include "ui/kit/AppTextField.h"
#include "ui/kit/AppTheme.h"
#include "ui/kit/FieldValidator.h"
#include "ui/kit/FormPage.h"
#include "ui/screens/auth/AccountForm.h"
#include "ui/screens/auth/AccountGateway.h"
#include "ui/screens/auth/LoginFormat.h"
#include "ui/screens/auth/OtpDialog.h"
#include "ui/shell/AppNavigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace sovaliko::ui {

namespace {

QLabel* sectionHeading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(AppTheme::headlineFont(22));
    label->setProperty("kitRole", QStringLiteral("headline"));
    return label;
}

} // namespace

SignupScreen::SignupScreen(AccountGateway& gateway, AppNavigator& navigator, QWidget* parent)
    : QWidget(parent), _gateway(gateway), _navigator(navigator) {
    setObjectName(QStringLiteral("signupScreen"));
    setAttribute(Qt::WA_StyledBackground);
    _askOtp = [this](const QString& masked, const std::optional<QString>& error) {
        return OtpDialog::ask(window(), masked, error);
    };

    _form = new AppForm();
    auto* column = new QVBoxLayout(_form);
    column->setContentsMargins(20, 20, 20, 28);
    column->setSpacing(10);
    // Text is trimmed first: " A " fails with "Champ requis", "Bo" passes.
    const FieldValidator twoChars = [](const QString& t) {
        return t.trimmed().size() < 2 ? QStringLiteral("Champ requis") : QString();
    };

    column->addWidget(sectionHeading(QStringLiteral("Ton maquis"), _form));
    _shop = new AppTextField(QStringLiteral("Nom du maquis"), AppTextField::Kind::text, _form);
    _shop->setValidator(twoChars);
    _manager = new AppTextField(QStringLiteral("Nom du gérant"), AppTextField::Kind::text, _form);
    _manager->setValidator(twoChars);
    _phone = new AppTextField(QStringLiteral("Numéro de secours"), AppTextField::Kind::text, _form);
    _phone->setHelpText(QStringLiteral("Facultatif : pour recevoir un code par SMS si tu oublies ton PIN"));
    AccountForm::phoneInput(_phone);
    // The recovery number is optional: an empty or blank field passes, any other text must be
    // accepted by normalizePhone.
    _phone->setValidator([](const QString& t) {
        if (t.trimmed().isEmpty()) return QString();
        return cloud::normalizePhone(t.trimmed()) ? QString() : QStringLiteral("Numéro invalide");
    });
    // Each field is registered with the form, which submit() validates as a whole, and is placed
    // in the column.
    for (AppTextField* f : {_shop, _manager, _phone}) {
        _form->addField(f);
        column->addWidget(f);
    }

    column->addSpacing(8);
    column->addWidget(sectionHeading(QStringLiteral("Connexion"), _form));
    auto* loginRow = new QHBoxLayout();
    _login = new AppTextField(QStringLiteral("Ton identifiant"), AppTextField::Kind::text, _form);
    _login->setHelpText(
        QStringLiteral("Personnel et unique sur Sovaliko : tu te connecteras avec lui et ton PIN."));
    _login->setPlaceholder(QStringLiteral("ex : awa.koffi"));
    LoginFormat::install(_login->edit());
    // Format errors come first; then only a confirmed "taken" fails. Unknown, for example after a
    // failed check, passes and leaves the judgement to the cloud at submit.
    _login->setValidator([this](const QString& t) {
        if (auto message = LoginFormat::validate(t)) return *message;
        return _availability == Availability::taken ? QStringLiteral("Identifiant déjà pris") : QString();
    });
    _mark = new QLabel(_form);
    _mark->setObjectName(QStringLiteral("availabilityMark"));
    // A fixed width keeps the field from moving when the mark switches between "…", "✓", "✕" and
    // nothing.
    _mark->setFixedWidth(28);
    _mark->setAlignment(Qt::AlignCenter);
    loginRow->addWidget(_login, 1);
    loginRow->addWidget(_mark, 0, Qt::AlignTop);
    _form->addField(_login);
    column->addLayout(loginRow);

    auto* pins = new QHBoxLayout();
    pins->setSpacing(12);
    _pin = new AppTextField(QStringLiteral("Code PIN"), AppTextField::Kind::secret, _form);
    _pin->setPlaceholder(QStringLiteral("4 chiffres"));
    AccountForm::digitsOnly(_pin, 4, true);
    _pin->setValidator(validators::exactDigits(4, QStringLiteral("4 chiffres")));
    _confirm = new AppTextField(QStringLiteral("Confirmer"), AppTextField::Kind::secret, _form);
    _confirm->setPlaceholder(QStringLiteral("Même PIN"));
    AccountForm::digitsOnly(_confirm, 4, true);
    // Compares the raw text with the PIN field as it is now, so editing the PIN afterwards makes
    // the confirmation fail until it is typed again.
    _confirm->setValidator(
        [this](const QString& t) { return t == _pin->text() ? QString() : QStringLiteral("Différent"); });
    pins->addWidget(_pin);
    pins->addWidget(_confirm);
    _form->addField(_pin);
    _form->addField(_confirm);
    column->addLayout(pins);

    _error = AccountForm::errorLine(QStringLiteral("signupError"), _form);
    column->addWidget(_error);
    _submit = new QPushButton(QStringLiteral("Créer mon maquis"), _form);
    _submit->setObjectName(QStringLiteral("signupSubmit"));
    column->addWidget(_submit);
    column->addStretch(1);

    AppBar* bar = FormPage::build(this, QStringLiteral("Créer mon maquis"), _form);
    connect(bar->showBackButton(), &QToolButton::clicked, this, [this] { _navigator.back(this); });

    // A debounce: the availability check runs only once the identifier has stayed unchanged for
    // checkDelayMs.
    _timer = new QTimer(this);
    _timer->setSingleShot(true);
    _timer->setInterval(checkDelayMs);
    // The text is read when the timer fires, so the check is for what the field holds then.
    connect(_timer, &QTimer::timeout, this, [this] { _check(LoginFormat::normalize(_login->text())); });
    connect(_login, &AppTextField::textChanged, this, &SignupScreen::_onLoginEdited);
    connect(_submit, &QPushButton::clicked, this, [this] { submit(); });
    // Enter in the confirmation field submits; submit() also ignores calls while busy.
    connect(_confirm, &AppTextField::submitted, this, [this] {
        if (!_busy) submit();
    });
}

QString SignupScreen::errorText() const {
    return _error->isHidden() ? QString() : _error->text();
}

void SignupScreen::_onLoginEdited() {
    // Stopping on every edit restarts the delay: typing "awa", "awa.", "awa.k" less than 500 ms
    // apart gives one check, for "awa.k".
    _timer->stop();
    static const QRegularExpression re(LoginFormat::pattern());
    const QString login = LoginFormat::normalize(_login->text());
    // Text that does not match the pattern gets no check and clears the mark.
    if (!re.match(login).hasMatch()) {
        _availability = Availability::unknown;
        _checking = false;
    } else {
        // The previous availability is kept; the mark switches to "…" at once because checking
        // takes priority in _showAvailability.
        _checking = true;
        _timer->start();
    }
    _showAvailability();
}

// The identifier is taken by value so it stays valid while the coroutine is suspended.
QCoro::Task<> SignupScreen::_check(QString login) {
    QPointer<SignupScreen> self(this);
    std::optional<bool> available;
    try {
        // Any exception leaves available empty.
        available = co_await _gateway.checkLogin(login);
    } catch (const std::exception&) {
        // A failing check never blocks the form: the cloud judges at submit.
    }
    if (!self) co_return;
    // An answer for an identifier no longer in the field is dropped; a newer check is running.
    if (LoginFormat::normalize(_login->text()) != login) co_return;
    _checking = false;
    // After a failed check, the previous availability stays as it was.
    if (available) _availability = *available ? Availability::available : Availability::taken;
    _showAvailability();
}

void SignupScreen::_showAvailability() {
    // "…" takes priority over any known answer while a check is pending.
    if (_checking) {
        _mark->setText(QStringLiteral("…"));
        _mark->setStyleSheet(
            QStringLiteral("color: %1; font-size: 20px;").arg(AppTheme::css(AppTheme::mutedInk)));
        _mark->setToolTip(QStringLiteral("Vérification…"));
    } else if (_availability == Availability::available) {
        _mark->setText(QStringLiteral("✓"));
        _mark->setStyleSheet(
            QStringLiteral("color: %1; font-size: 20px;").arg(AppTheme::css(AppTheme::primary)));
        _mark->setToolTip(QStringLiteral("Disponible"));
    } else if (_availability == Availability::taken) {
        _mark->setText(QStringLiteral("✕"));
        _mark->setStyleSheet(
            QStringLiteral("color: %1; font-size: 20px;").arg(AppTheme::css(AppTheme::danger)));
        _mark->setToolTip(QStringLiteral("Déjà pris"));
    } else {
        _mark->clear();
        _mark->setToolTip(QString());
    }
}

void SignupScreen::_setBusy(bool busy) {
    _busy = busy;
    // Only the submit button is disabled; Enter in the confirmation field is blocked by _busy
    // itself.
    _submit->setEnabled(!busy);
    _submit->setText(busy ? QStringLiteral("Création…") : QStringLiteral("Créer mon maquis"));
}

QCoro::Task<> SignupScreen::submit() {
    if (_busy) co_return;
    // Stops before anything becomes busy when any registered field fails its validator.
    if (!validateOrBuzz(QPointer<AppForm>(_form))) co_return;
    QPointer<SignupScreen> self(this);
    _setBusy(true);
    _error->hide();
    // The values are read before the first co_await, so edits made during the SMS step do not
    // change the identifier, PIN or number that are sent.
    const QString phone = _phone->text().trimmed();
    const QString login = LoginFormat::normalize(_login->text());
    const QString pin = _pin->text();
    try {
        std::optional<QString> masked;
        // The SMS check starts only when a number is given; without one, masked stays empty and
        // the loop runs once with no code.
        if (!phone.isEmpty()) masked = co_await _gateway.phoneOtpStart(phone);
        if (!self) co_return;
        std::optional<QString> otpError;
        for (;;) {
            std::optional<QString> otp;
            if (masked) {
                otp = _askOtp(*masked, otpError);
                if (!self) co_return;
                // Cancelling the code dialog ends sign-up quietly: no account is created and no
                // error is shown.
                if (!otp) {
                    _setBusy(false);
                    co_return;
                }
            }
            // Rebuilt on each attempt so it carries the latest code; shop and manager names are
            // read from their fields each time.
            cloud::SignupRequest request{login,
                                         _shop->text().trimmed(),
                                         _manager->text().trimmed(),
                                         pin,
                                         phone.isEmpty() ? std::nullopt : std::optional(phone),
                                         otp};
            try {
                co_await _gateway.signupStart(request);
                break;
            } catch (const cloud::ApiException& e) {
                // Only a wrong code that was really sent is retried, and the dialog reopens with
                // "Code incorrect".
                if (e.code() == u"wrong_otp" && otp) {
                    otpError = QStringLiteral("Code incorrect, vérifie le SMS.");
                    continue;
                }
                throw;
            }
        }
        if (!self) co_return;
        // Signs in with the same identifier and PIN that were just registered.
        const cloud::CodeLogin result = co_await _gateway.loginByCode(login, pin);
        if (!self) co_return;
        const auto user = co_await _gateway.enterWorkspace(result);
        if (!self) co_return;
        // The shell opens only when entering the workspace returns a user; otherwise the form
        // simply becomes usable again.
        if (user) _navigator.openShell();
    } catch (const cloud::ApiException& e) {
        if (!self) co_return;
        // The cloud's message is shown in the error line that was hidden when submit started.
        _error->setText(e.error());
        _error->show();
    }
    if (self) _setBusy(false);
}

} // namespace sovaliko::ui
