/*
 * Builds one form column (title, intro, identifier and PIN fields, error line, submit button,
 * links) and two containers for it: a narrow one with a top bar and a scroll area, and a wide one
 * with the showcase and a card. On each resize, _applyLayout moves the column into the container
 * that suits the width and shows only that one. submit validates the form, signs in through the
 * gateway with the normalized identifier and the PIN, enters the workspace and opens the shell, or
 * shows the cloud's error text. While busy, the buttons are disabled.
 */
#include "ui/screens/auth/ManagerLoginScreen.h"

#include "cloud/ApiException.h"
#include "core/StartTrace.h"
#include "ui/VersionLabel.h"
#include "ui/kit/AppBar.h"
#include "ui/kit/AppForm.h"
#include "ui/kit/AppTextField.h"
#include "ui/kit/AppTheme.h"
#include "ui/kit/Buzz.h"
#include "ui/kit/FieldValidator.h"
#include "ui/kit/KitIcons.h"
#include "ui/kit/Responsive.h"
#include "ui/screens/auth/AccountForm.h"
#include "ui/screens/auth/AccountGateway.h"
#include "ui/screens/auth/DesktopShowcase.h"
#include "ui/screens/auth/LoginFormat.h"
#include "ui/shell/AppNavigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace sovaliko::ui {

namespace {
const QString kIntro = QStringLiteral("Entre ton identifiant et ton code PIN.");
}

ManagerLoginScreen::ManagerLoginScreen(AccountGateway& gateway, AppNavigator& navigator,
                                       std::optional<QString> prefill, bool startMode, QWidget* parent)
    : QWidget(parent), _gateway(gateway), _navigator(navigator), _startMode(startMode) {
    setObjectName(QStringLiteral("managerLoginScreen"));
    setAttribute(Qt::WA_StyledBackground);

    // The form column, shared by both layouts.
    _column = new QWidget(this);
    auto* column = new QVBoxLayout(_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Shown only in the wide layout; the narrow top bar carries its own title.
    _cardTitle = new QLabel(QStringLiteral("Connexion"), _column);
    _cardTitle->setFont(AppTheme::headlineFont(28));
    _cardTitle->setProperty("kitRole", QStringLiteral("headline"));
    _intro = new QLabel(kIntro, _column);
    _intro->setWordWrap(true);
    _intro->setProperty("kitRole", QStringLiteral("muted"));
    column->addWidget(_cardTitle);
    column->addWidget(_intro);

    _form = new AppForm(_column);
    auto* formLayout = new QVBoxLayout(_form);
    formLayout->setContentsMargins(0, 4, 0, 0);
    formLayout->setSpacing(8);
    _login = new AppTextField(QStringLiteral("Identifiant"), AppTextField::Kind::text, _form);
    _login->setObjectName(QStringLiteral("loginField"));
    _login->setPlaceholder(QStringLiteral("ex : awa.koffi"));
    LoginFormat::install(_login->edit());
    // validate returns none for a valid identifier; value_or turns that into an empty string for
    // the field.
    _login->setValidator([](const QString& text) { return LoginFormat::validate(text).value_or(QString()); });
    // The prefill is shown as given; submit normalizes it anyway.
    if (prefill) _login->setText(*prefill);
    _pin = new AppTextField(QStringLiteral("Code PIN (4 chiffres)"), AppTextField::Kind::secret, _form);
    _pin->setObjectName(QStringLiteral("pinField"));
    AccountForm::digitsOnly(_pin, 4, true);
    _pin->setValidator(validators::exactDigits(4, QStringLiteral("4 chiffres requis")));
    // Registered with the form so the validation in submit covers both fields.
    _form->addField(_login);
    _form->addField(_pin);
    formLayout->addWidget(_login);
    formLayout->addWidget(_pin);
    column->addWidget(_form);

    _error = AccountForm::errorLine(QStringLiteral("loginError"), _column);
    column->addWidget(_error);

    _submit = new QPushButton(QStringLiteral("Se connecter"), _column);
    _submit->setObjectName(QStringLiteral("loginSubmit"));
    _submit->setCursor(Qt::PointingHandCursor);
    column->addWidget(_submit);

    // One link per line: side by side they do not fit the 420-wide card.
    auto* links = new QVBoxLayout();
    links->setSpacing(0);
    _forgot = new QPushButton(QStringLiteral("Code PIN oublié ?"), _column);
    _forgot->setObjectName(QStringLiteral("forgotPin"));
    _forgot->setProperty("variant", QStringLiteral("text"));
    links->addWidget(_forgot, 0, Qt::AlignHCenter);
    // Only start mode offers a new shop; otherwise _create stays null, hence the null checks when
    // connecting and in _setBusy.
    if (_startMode) {
        _create = new QPushButton(QStringLiteral("Créer un nouveau maquis"), _column);
        _create->setObjectName(QStringLiteral("createShop"));
        _create->setProperty("variant", QStringLiteral("text"));
        links->addWidget(_create, 0, Qt::AlignHCenter);
    }
    column->addLayout(links);

    connect(_submit, &QPushButton::clicked, this, [this] { submit(); });
    connect(_pin, &AppTextField::submitted, this, [this] {
        // The Enter key on the PIN field is ignored while a sign-in is running.
        if (!_busy) submit();
    });
    connect(_forgot, &QPushButton::clicked, this,
            [this] { _navigator.openForgotPin(LoginFormat::normalize(_login->text())); });
    if (_create) connect(_create, &QPushButton::clicked, this, [this] { _navigator.openSignup(); });

    // Narrow layout: a top bar over the scrolling form, at most 560 wide.
    _narrow = new QWidget(this);
    auto* narrow = new QVBoxLayout(_narrow);
    narrow->setContentsMargins(0, 0, 0, 0);
    narrow->setSpacing(0);
    _appBar = new AppBar(QStringLiteral("Se connecter"), _narrow);
    // Start mode is the root of the navigation, so there is nothing to go back to.
    if (!_startMode)
        connect(_appBar->showBackButton(), &QToolButton::clicked, this, [this] { _navigator.back(this); });
    narrow->addWidget(_appBar);
    auto* scroll = new QScrollArea(_narrow);
    scroll->setWidgetResizable(true);
    auto* narrowBody = new QWidget(scroll);
    auto* narrowOuter = new QHBoxLayout(narrowBody);
    narrowOuter->setContentsMargins(20, 24, 20, 24);
    auto* narrowInner = new QWidget(narrowBody);
    narrowInner->setMaximumWidth(560);
    _narrowSlot = new QVBoxLayout(narrowInner);
    _narrowSlot->setContentsMargins(0, 0, 0, 0);
    narrowOuter->addStretch(1);
    // Stretches of 1, 100 and 1 give the inner widget nearly all the width up to its 560 maximum;
    // the side stretches take the rest and centre it.
    narrowOuter->addWidget(narrowInner, 100);
    narrowOuter->addStretch(1);
    scroll->setWidget(narrowBody);
    narrow->addWidget(scroll);

    // Wide layout: the brand panel and a white card on the background.
    _wideSide = new QWidget(this);
    auto* wide = new QHBoxLayout(_wideSide);
    wide->setContentsMargins(0, 0, 0, 0);
    wide->setSpacing(0);
    _showcase = new DesktopShowcase(_wideSide);
    wide->addWidget(_showcase, 11);
    auto* right = new QWidget(_wideSide);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(32, 20, 32, 20);
    if (!_startMode) {
        _wideBack = new QToolButton(right);
        _wideBack->setObjectName(QStringLiteral("wideBack"));
        _wideBack->setProperty("kitRole", QStringLiteral("icon"));
        _wideBack->setToolTip(QStringLiteral("Retour"));
        _wideBack->setIcon(KitIcons::icon(KitIcons::Back, AppTheme::ink));
        _wideBack->setIconSize(QSize(24, 24));
        connect(_wideBack, &QToolButton::clicked, this, [this] { _navigator.back(this); });
        rightLayout->addWidget(_wideBack, 0, Qt::AlignLeft);
    }
    rightLayout->addStretch(1);
    _card = new QFrame(right);
    _card->setProperty("kitRole", QStringLiteral("card"));
    _card->setMaximumWidth(420);
    _cardSlot = new QVBoxLayout(_card);
    _cardSlot->setContentsMargins(28, 28, 28, 24);
    // Stretches on both sides rather than an alignment: an aligned widget keeps its size hint,
    // which squeezed the card (and clipped its fields) instead of letting it grow to 420.
    auto* cardRow = new QHBoxLayout();
    cardRow->addStretch(1);
    cardRow->addWidget(_card, 100);
    cardRow->addStretch(1);
    rightLayout->addLayout(cardRow);
    rightLayout->addSpacing(12);
    rightLayout->addWidget(new VersionLabel(right));
    rightLayout->addStretch(1);
    wide->addWidget(right, 9);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(_narrow);
    root->addWidget(_wideSide);
    // Starts narrow; since _laidOut is still false, this call always places the column.
    _applyLayout(false);
}

QString ManagerLoginScreen::errorText() const {
    // A hidden error line counts as no error, whatever text it still holds.
    return _error->isHidden() ? QString() : _error->text();
}

void ManagerLoginScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The layout is chosen from the new width on every resize; _applyLayout ignores calls that
    // change nothing.
    _applyLayout(isWideWidth(event->size().width()));
}

void ManagerLoginScreen::_applyLayout(bool wide) {
    // Skips reparenting when the layout is already the right one, so a resize within the same
    // layout costs nothing.
    if (_laidOut && wide == _wide) return;
    _laidOut = true;
    _wide = wide;
    // The same fields move between the two layouts, so nothing typed is lost on a resize.
    if (wide)
        _cardSlot->addWidget(_column);
    else
        _narrowSlot->addWidget(_column);
    _cardTitle->setVisible(wide);
    _narrow->setVisible(!wide);
    _wideSide->setVisible(wide);
}

void ManagerLoginScreen::_setBusy(bool busy) {
    _busy = busy;
    _submit->setEnabled(!busy);
    _submit->setText(busy ? QStringLiteral("Connexion…") : QStringLiteral("Se connecter"));
    _forgot->setEnabled(!busy);
    if (_create) _create->setEnabled(!busy);
}

QCoro::Task<> ManagerLoginScreen::submit() {
    // Re-entry guard: a second click or Enter during a sign-in does nothing.
    if (_busy) co_return;
    // A failing field stops the submission before any request or busy state.
    if (!validateOrBuzz(QPointer<AppForm>(_form))) co_return;
    core::StartTrace::mark("login-submit");
    // The awaits below can outlive the screen, so each step checks it still exists before touching
    // it.
    QPointer<ManagerLoginScreen> self(this);
    _setBusy(true);
    // The previous error is cleared before a new attempt.
    _error->clear();
    _error->hide();
    // The identifier goes out normalized; the PIN goes as typed, its digits already checked.
    const QString login = LoginFormat::normalize(_login->text());
    const QString pin = _pin->text();
    try {
        const cloud::CodeLogin result = co_await _gateway.loginByCode(login, pin);
        if (!self) co_return;
        // If this yields no user, the shell is not opened; the screen stays with no error and is
        // released from busy below.
        const auto user = co_await _gateway.enterWorkspace(result);
        if (!self) co_return;
        if (user) _navigator.openShell();
    } catch (const cloud::ApiException& e) {
        if (!self) co_return;
        // The cloud's own message is shown under the form.
        _error->setText(e.error());
        _error->show();
    }
    // Busy ends after success or an API error, but only if the screen still exists.
    if (self) _setBusy(false);
}

} // namespace sovaliko::ui
