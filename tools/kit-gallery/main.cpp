// kit-gallery: shows every control of the screen kit, and the splash artwork, so that the look
// can be checked by eye. `--screenshot FILE` saves the window (and any dialog over it) and quits.
//
//   kit-gallery [--page kit|pin|sheet|snack|dialog|datepicker|rangepicker|nav|splash]
//               [--size WxH] [--splash-ms N] [--screenshot FILE]

#include "ui/kit/AppBar.h"
#include "ui/kit/AppDialog.h"
#include "ui/kit/AppForm.h"
#include "ui/kit/AppSheet.h"
#include "ui/kit/AppTabBar.h"
#include "ui/kit/AppTextField.h"
#include "ui/kit/AppTheme.h"
#include "ui/kit/BrandSymbol.h"
#include "ui/kit/Card.h"
#include "ui/kit/Chip.h"
#include "ui/kit/DatePickerDialog.h"
#include "ui/kit/DateRangePickerDialog.h"
#include "ui/kit/EmptyState.h"
#include "ui/kit/ErrorState.h"
#include "ui/kit/FrenchTranslations.h"
#include "ui/kit/KitIcons.h"
#include "ui/kit/LoadingState.h"
#include "ui/kit/NavigationBar.h"
#include "ui/kit/NavigationRail.h"
#include "ui/kit/PageStack.h"
#include "ui/kit/PeriodSelector.h"
#include "ui/kit/PinPad.h"
#include "ui/kit/Responsive.h"
#include "ui/kit/ResponsiveCenter.h"
#include "ui/kit/SegmentedButton.h"
#include "ui/kit/SnackBarMessenger.h"
#include "ui/kit/Wordmark.h"
#include "ui/splash/SplashArtwork.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCommandLineParser>
#include <QDialog>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace sovaliko::ui;

namespace {

// Section headings are upper-cased here. The "kitRole" property is what the theme's styling can
// select on.
QLabel* section(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text.toUpper(), parent);
    label->setProperty("kitRole", QStringLiteral("sectionTitle"));
    return label;
}

// An empty variant sets no property at all, so "Encaisser" shows the default button look, and each
// other label shows its named variant.
QPushButton* button(const QString& text, const QString& variant, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    if (!variant.isEmpty()) b->setProperty("variant", variant);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Each destination pairs a glyph in mutedInk with the same glyph in primaryDark, made with the
// extra flag set. The order matters: index 1 is "Produits", which is the item the nav page badges
// with 3.
QList<NavDestination> destinations() {
    const auto make = [](const QString& label, KitIcons::Glyph glyph) {
        return NavDestination{label, KitIcons::icon(glyph, AppTheme::mutedInk),
                              KitIcons::icon(glyph, AppTheme::primaryDark, true)};
    };
    return {make(QStringLiteral("Accueil"), KitIcons::Dashboard),
            make(QStringLiteral("Produits"), KitIcons::RestaurantMenu),
            make(QStringLiteral("Ventes"), KitIcons::Receipt),
            make(QStringLiteral("Caisse"), KitIcons::PointOfSale),
            make(QStringLiteral("Tables"), KitIcons::Table)};
}

// The controls page: everything a screen is built from.
QWidget* kitPage(QWidget* window, int width) {
    // Both the controls page and the app bar sit in a zero-margin, zero-spacing column, so the bar
    // meets the window edges and the scroll area takes all the height left over.
    auto* page = new QWidget(window);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* bar = new AppBar(QStringLiteral("Caisse"), page);
    bar->showBackButton();
    bar->setBottom(appTabBar({QStringLiteral("Caisse"), QStringLiteral("Crédits"),
                              QStringLiteral("Bénéfices"), QStringLiteral("Point")},
                             bar));
    outer->addWidget(bar);

    // With setWidgetResizable the content widget is stretched to the viewport's width, so the
    // grid's columns share the window width instead of keeping their size hint.
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content widget is created without a parent. QScrollArea::setWidget, called at the end,
    // takes ownership of it.
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(24, 20, 24, 24);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(12);

    // Left column: buttons, chips, segments, fields.
    auto* left = new QVBoxLayout;
    left->setSpacing(12);
    left->addWidget(section(QStringLiteral("Boutons"), content));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(button(QStringLiteral("Encaisser"), {}, content));
    buttons->addWidget(button(QStringLiteral("Ajouter"), QStringLiteral("tonal"), content));
    buttons->addWidget(button(QStringLiteral("Modifier"), QStringLiteral("outlined"), content));
    buttons->addWidget(button(QStringLiteral("Annuler"), QStringLiteral("text"), content));
    buttons->addWidget(button(QStringLiteral("Supprimer"), QStringLiteral("danger"), content));
    buttons->addStretch();
    left->addLayout(buttons);

    left->addWidget(section(QStringLiteral("Puces"), content));
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    // A QButtonGroup is exclusive by default, so only one of the four chips can be checked at a
    // time. The loop checks only "Bières" (i == 0).
    auto* group = new QButtonGroup(content);
    const QStringList kinds{QStringLiteral("Bières"), QStringLiteral("Sucreries"),
                            QStringLiteral("Grillades"), QStringLiteral("Vins")};
    for (int i = 0; i < kinds.size(); ++i) {
        auto* chip = new Chip(kinds[i], true, content);
        group->addButton(chip);
        chip->setChecked(i == 0);
        chips->addWidget(chip);
    }
    // This chip is built with false instead of true and is kept out of the group, so clicking the
    // filter chips never affects it.
    chips->addWidget(new Chip(QStringLiteral("Stock bas : 3"), false, content));
    chips->addStretch();
    left->addLayout(chips);

    left->addWidget(section(QStringLiteral("Segments"), content));
    auto* segments = new SegmentedButton({QStringLiteral("Espèces"), QStringLiteral("Mobile money"),
                                          QStringLiteral("Wave"), QStringLiteral("Autre")},
                                         content);
    left->addWidget(segments);

    left->addWidget(section(QStringLiteral("Période"), content));
    auto* period = new PeriodSelector(content);
    period->setPeriod({PeriodSelector::Kind::week, QStringLiteral("Cette semaine"),
                       QStringLiteral("9 – 15 mars 2025"), QDate(2025, 3, 9), QDate(2025, 3, 15), true});
    left->addWidget(period);

    left->addWidget(section(QStringLiteral("Formulaire"), content));
    // Each field is registered twice: with the form, for validation, and with the form's column,
    // for layout. Both steps are needed.
    auto* form = new AppForm(content);
    auto* formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(12);
    auto* name = new AppTextField(QStringLiteral("Nom du produit"), AppTextField::Kind::text, form);
    name->setPlaceholder(QStringLiteral("Ex. Flag 65 cl"));
    name->setValidator(validators::required(QStringLiteral("Le nom est obligatoire")));
    auto* price = new AppTextField(QStringLiteral("Prix de vente (FCFA)"), AppTextField::Kind::amount, form);
    // The amount is given as an integer, in line with the help text: whole FCFA, with no decimals.
    price->setAmount(1250000);
    price->setHelpText(QStringLiteral("Montant entier, sans décimales"));
    auto* phone = new AppTextField(QStringLiteral("Téléphone"), AppTextField::Kind::digits, form);
    phone->setText(QStringLiteral("0700000000"));
    auto* pin = new AppTextField(QStringLiteral("Code PIN"), AppTextField::Kind::secret, form);
    pin->setText(QStringLiteral("12"));
    pin->setValidator(validators::exactDigits(4, QStringLiteral("Le code PIN compte 4 chiffres")));
    for (AppTextField* field : {name, price, phone, pin}) {
        form->addField(field);
        formColumn->addWidget(field);
    }
    // Validation runs straight away, so the page shows error states as well. "Nom du produit" is
    // empty and fails its required check, and "12" has two digits where the PIN validator wants
    // four.
    form->validate();
    left->addWidget(form);
    left->addStretch();

    // Right column: card, states, pin pad.
    auto* right = new QVBoxLayout;
    right->setSpacing(12);
    right->addWidget(section(QStringLiteral("Carte"), content));
    auto* card = new Card(content);
    auto* cardTitle = new QLabel(QStringLiteral("Table 3"), card);
    cardTitle->setFont(AppTheme::titleFont(20, 600));
    card->body()->addWidget(cardTitle);
    auto* cardText = new QLabel(QStringLiteral("2 bières, 1 poulet braisé — servi à 19h40"), card);
    cardText->setProperty("kitRole", QStringLiteral("muted"));
    cardText->setWordWrap(true);
    card->body()->addWidget(cardText);
    auto* brand = new QHBoxLayout;
    brand->addWidget(new BrandSymbol(card));
    brand->addWidget(new Wordmark(24, card));
    brand->addStretch();
    card->body()->addLayout(brand);
    right->addWidget(card);

    right->addWidget(section(QStringLiteral("États"), content));
    auto* states = new QHBoxLayout;
    auto* empty =
        new EmptyState(QStringLiteral("Aucune vente"), QStringLiteral("Les ventes du jour apparaîtront ici."),
                       KitIcons::Receipt, content);
    auto* error = new ErrorState(QStringLiteral("connexion impossible"), true, content);
    // The casts give the initializer list one element type, QWidget*. Without them the three
    // different pointer types could not be deduced as one list.
    for (QWidget* w : {static_cast<QWidget*>(empty), static_cast<QWidget*>(new LoadingState(content)),
                       static_cast<QWidget*>(error)}) {
        auto* holder = new Card(content);
        holder->body()->setContentsMargins(4, 4, 4, 4);
        holder->body()->addWidget(w);
        // All three states get the same minimum height and stretch factor 1, so the cards line up
        // side by side whatever each state's own size hint is.
        holder->setMinimumHeight(240);
        states->addWidget(holder, 1);
    }
    right->addLayout(states);

    right->addWidget(section(QStringLiteral("Code PIN"), content));
    // The check function always answers false. Only two digits are pressed, though, so the pad is
    // shown part-filled rather than refused.
    auto* pad = new PinPad(
        QStringLiteral("Entre ton code"), QStringLiteral("4 chiffres"),
        [](QString) -> QCoro::Task<bool> { co_return false; }, QStringLiteral("Code incorrect"), content);
    pad->pressDigit(1);
    pad->pressDigit(9);
    auto* padCard = new Card(content);
    padCard->body()->addWidget(pad, 0, Qt::AlignHCenter);
    right->addWidget(padCard);
    right->addStretch();

    // Two columns on a wide window, one under the other on a narrow one, as the screens do.
    if (isWideWidth(width)) {
        // In a wide window both columns sit in row 0 with equal stretch, so each takes half the
        // width. Otherwise the right column goes into row 1 of a single column.
        grid->addLayout(left, 0, 0);
        grid->addLayout(right, 0, 1);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
    } else {
        grid->addLayout(left, 0, 0);
        grid->addLayout(right, 1, 0);
    }
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    return page;
}

// A shell-like page: the navigation the window width calls for, beside or above a titled page.
QWidget* navPage(QWidget* window, int width) {
    // The navigation mode depends only on the width it is given. The bottom bar goes under the
    // page body, and any other mode puts a rail to the left of it. The rail gets true for its
    // third argument only in extendedRail mode.
    auto* page = new QWidget(window);
    const NavigationMode mode = navigationModeForWidth(width);
    auto* body = new QWidget(page);
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->addWidget(new AppBar(QStringLiteral("Accueil"), body));
    // The empty state is created without a parent, and ResponsiveCenter receives it together with
    // the value 560.
    bodyColumn->addWidget(new ResponsiveCenter(
        560,
        new EmptyState(QStringLiteral("Accueil"), QStringLiteral("Le tableau de bord arrive bientôt."),
                       KitIcons::Dashboard),
        body));
    if (mode == NavigationMode::bottomBar) {
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(body, 1);
        auto* bar = new NavigationBar(destinations(), page);
        // Index 1 is "Produits" in the destinations list, so that item carries the badge 3 in both
        // layouts.
        bar->setBadge(1, 3);
        column->addWidget(bar);
    } else {
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* rail = new NavigationRail(destinations(), mode == NavigationMode::extendedRail, page);
        rail->setBadge(1, 3);
        row->addWidget(rail);
        row->addWidget(body, 1);
    }
    return page;
}

// Runs a local event loop for the given number of milliseconds, so that layout, painting and
// timers can move forward while main is still inside its own setup. Blocks the caller until then.
void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The window with every top-level popup (dialogs) painted over it, centred as they would be.
QImage capture(QWidget* window) {
    // A grab of the window leaves out separate top-level windows. Each visible QDialog is
    // therefore grabbed on its own and painted centred on the image, whatever its real position.
    // Other top-level widgets are skipped. The snack bar's messenger is a child of the window, so
    // it already appears in the window's own grab.
    QImage image = window->grab().toImage();
    QPainter painter(&image);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == window || !top->isVisible() || !qobject_cast<QDialog*>(top)) continue;
        const QImage popup = top->grab().toImage();
        painter.drawImage((image.width() - popup.width()) / 2, (image.height() - popup.height()) / 2, popup);
    }
    return image;
}

} // namespace

// The locale, theme and translations are installed before any widget is built, so every page is
// created with French formatting and the kit's style.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    AppTheme::apply(app);
    installFrenchTranslations(app);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("page"), QStringLiteral("Page to show."), QStringLiteral("name"),
                      QStringLiteral("kit")});
    parser.addOption({QStringLiteral("size"), QStringLiteral("Window size."), QStringLiteral("WxH"),
                      QStringLiteral("1280x800")});
    parser.addOption({QStringLiteral("splash-ms"), QStringLiteral("Freeze the splash at this time."),
                      QStringLiteral("ms")});
    parser.addOption(
        {QStringLiteral("screenshot"), QStringLiteral("Save a PNG and quit."), QStringLiteral("file")});
    parser.process(app);

    // "1024x600" gives 1024 by 600. A part that is missing, not a number or not positive converts
    // to 0 and falls back: "abc" gives 1280 by 800, and "900" gives 900 by 800.
    const QStringList size = parser.value(QStringLiteral("size")).split(u'x');
    const int width = size.value(0).toInt() > 0 ? size.value(0).toInt() : 1280;
    const int height = size.value(1).toInt() > 0 ? size.value(1).toInt() : 800;
    const QString pageName = parser.value(QStringLiteral("page"));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Sovaliko — galerie du kit"));
    window.resize(width, height);
    auto* stack = new PageStack(&window);
    auto* windowColumn = new QVBoxLayout(&window);
    windowColumn->setContentsMargins(0, 0, 0, 0);
    windowColumn->addWidget(stack);
    // The messenger is parented to the window, so it lives as long as the window does. The "snack"
    // page below relies on it.
    auto* messenger = new SnackBarMessenger(&window);

    if (pageName == QLatin1String("splash")) {
        auto* splash = new SplashArtwork;
        // Without --splash-ms the artwork is pushed with no freeze time set. With it, the value in
        // milliseconds is passed to freezeAt.
        if (parser.isSet(QStringLiteral("splash-ms")))
            splash->freezeAt(parser.value(QStringLiteral("splash-ms")).toLongLong());
        stack->push(splash);
    } else if (pageName == QLatin1String("pin")) {
        // A refused code: the markers turn red and the error shows until the next digit.
        auto* pad = new PinPad(
            QStringLiteral("Confirme le code"), {}, [](QString) -> QCoro::Task<bool> { co_return false; },
            QStringLiteral("Les codes ne correspondent pas"));
        // Four digits fill the code, and the check answers false, so the pad shows its refused
        // state with the given error text.
        for (int digit : {1, 2, 3, 4})
            pad->pressDigit(digit);
        auto* card = new Card;
        card->body()->setContentsMargins(24, 24, 24, 24);
        card->body()->addWidget(pad);
        auto* page = new QWidget(stack);
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(24, 40, 24, 24);
        column->addWidget(new ResponsiveCenter(360, card), 1);
        stack->push(page);
    } else if (pageName == QLatin1String("nav")) {
        stack->push(navPage(stack, width));
    } else {
        // Any other name falls through to the controls page. That includes "sheet", "snack",
        // "dialog", "datepicker", "rangepicker" and unknown names, so each overlay below opens on
        // top of the controls page.
        stack->push(kitPage(stack, width));
    }
    window.show();
    // The window is shown and given 50 ms first, so it has been laid out before a sheet, snack bar
    // or dialog is opened over it.
    settle(50);

    if (pageName == QLatin1String("sheet")) {
        AppSheet::open(
            stack,
            [](AppSheet* sheet) {
                auto* content = new QWidget;
                auto* column = new QVBoxLayout(content);
                column->setContentsMargins(24, 0, 24, 8);
                column->setSpacing(12);
                auto* title = new QLabel(QStringLiteral("Encaisser Table 3"));
                title->setFont(AppTheme::headlineFont(22));
                column->addWidget(title);
                auto* amount = new AppTextField(QStringLiteral("Montant reçu"), AppTextField::Kind::amount);
                amount->setAmount(7500);
                column->addWidget(amount);
                auto* methods =
                    new SegmentedButton({QStringLiteral("Espèces"), QStringLiteral("Mobile money"),
                                         QStringLiteral("Wave"), QStringLiteral("Autre")});
                column->addWidget(methods);
                auto* confirm = new QPushButton(QStringLiteral("Valider le paiement"));
                // The connection uses the sheet as its context object, so it is dropped when the
                // sheet is destroyed. Pressing the button closes the sheet with the value 7500.
                QObject::connect(confirm, &QPushButton::clicked, sheet, [sheet] { sheet->close(7500); });
                column->addWidget(confirm);
                return content;
            },
            AppSheetOptions{false, true, true});
    } else if (pageName == QLatin1String("snack")) {
        messenger->show(SnackBarRequest{QStringLiteral("Stock bas\nFlag 65 cl : 2 restants"), 0,
                                        QStringLiteral("Voir"), [] {}});
    } else if (pageName == QLatin1String("dialog")) {
        auto* dialog = new AppDialog(QStringLiteral("Annuler la vente ?"), &window);
        auto* text =
            new QLabel(QStringLiteral("Les produits retournent en stock et la table est libérée."), dialog);
        text->setWordWrap(true);
        dialog->body()->addWidget(text);
        dialog->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
        dialog->show();
    } else if (pageName == QLatin1String("datepicker")) {
        // The selected date is three days ago, and only dates from kFirstPickableDate up to today
        // can be picked.
        auto* dialog =
            new DatePickerDialog(QDate::currentDate().addDays(-3), kFirstPickableDate, QDate::currentDate(),
                                 QStringLiteral("Aller à une date"), &window);
        dialog->show();
    } else if (pageName == QLatin1String("rangepicker")) {
        // The range runs from nine days ago to three days ago, within the same bounds as the
        // single-date picker.
        auto* dialog =
            new DateRangePickerDialog(QDate::currentDate().addDays(-9), QDate::currentDate().addDays(-3),
                                      kFirstPickableDate, QDate::currentDate(), {}, &window);
        dialog->show();
    }

    // The 600 ms wait lets any overlay appear before the grab. A PNG that cannot be written gives
    // a warning and exit code 1. In either case the program returns without entering the event
    // loop.
    if (parser.isSet(QStringLiteral("screenshot"))) {
        settle(600);
        const QString file = parser.value(QStringLiteral("screenshot"));
        if (!capture(&window).save(file)) {
            qWarning("cannot write %s", qPrintable(file));
            return 1;
        }
        return 0;
    }
    return app.exec();
}
