/*
 * Builds the brand panel from word-wrapped white labels in a vertical layout padded by stretches,
 * a grid of six feature cards and a row of three badges. Two QVariantAnimation objects drive it:
 * _turn loops an angle that paintEvent uses to rotate a faint brand symbol over the primary fill,
 * and _intro steps the opacity of each entry in _parts. Both start on the first showEvent.
 * resizeEvent re-flows the cards between one and two columns through _placeCards.
 */
#include "ui/screens/auth/DesktopShowcase.h"

#include "ui/kit/AppTheme.h"
#include "ui/kit/BrandSymbol.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace sovaliko::ui {

namespace {

// alpha is the rgba alpha channel, from 0 to 255; the values 200, 210 and 230 below dim the
// secondary text.
QLabel* whiteLabel(const QString& text, const QFont& font, QWidget* parent, int alpha = 255) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: rgba(255,255,255,%1); background: transparent;").arg(alpha));
    return label;
}

QWidget* featureCard(const QString& title, const QString& subtitle, QWidget* parent) {
    auto* card = new QWidget(parent);
    card->setObjectName(QStringLiteral("featureCard"));
    // A plain QWidget paints no style-sheet background without this attribute.
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(
        QStringLiteral("QWidget#featureCard { background: rgba(255,255,255,22); border: 1px solid "
                       "rgba(255,255,255,46); border-radius: 14px; }"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(2);
    layout->addWidget(whiteLabel(title, AppTheme::bodyFont(15, 600), card));
    layout->addWidget(whiteLabel(subtitle, AppTheme::bodyFont(13), card, 200));
    return card;
}

QWidget* badge(const QString& text, QWidget* parent) {
    auto* label = whiteLabel(text, AppTheme::bodyFont(13, 600), parent);
    // Badges stay on one line. The new style sheet replaces the whole rule set by whiteLabel and
    // adds the dark pill behind the text.
    label->setWordWrap(false);
    label->setStyleSheet(
        QStringLiteral("color: white; background: rgba(0,0,0,40); border-radius: 14px; padding: 6px 12px;"));
    return label;
}

} // namespace

DesktopShowcase::DesktopShowcase(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("desktopShowcase"));
    _symbol = new QSvgRenderer(BrandSymbol::resourcePath, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(48, 40, 48, 40);
    layout->setSpacing(14);

    auto* name = whiteLabel(QStringLiteral("Sovaliko"), AppTheme::titleFont(34), this);
    auto* tagline =
        whiteLabel(QStringLiteral("MAQUIS & CAVES DE CÔTE D'IVOIRE"), AppTheme::bodyFont(13, 600), this, 210);
    auto* title = whiteLabel(slogan, AppTheme::displayFont(), this);
    auto* text =
        whiteLabel(QStringLiteral("Ventes, caisse, stock et crédits de ton maquis, sur l'ordinateur et les "
                                  "téléphones de ton équipe. Même quand le réseau coupe."),
                   AppTheme::bodyFont(16), this, 230);
    // The stretches above and below keep the content block vertically centred.
    layout->addStretch(1);
    layout->addWidget(name);
    layout->addWidget(tagline);
    layout->addSpacing(6);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addSpacing(8);

    auto* cards = new QWidget(this);
    _cards = new QGridLayout(cards);
    _cards->setContentsMargins(0, 0, 0, 0);
    _cards->setSpacing(10);
    const QList<QPair<QString, QString>> features{
        {QStringLiteral("Ventes par table"), QStringLiteral("et vente directe")},
        {QStringLiteral("Caisse"), QStringLiteral("espèces et Mobile Money")},
        {QStringLiteral("Stock"), QStringLiteral("alertes quand il baisse")},
        {QStringLiteral("Crédits clients"), QStringLiteral("qui doit combien")},
        {QStringLiteral("Bénéfices"), QStringLiteral("et point par produit")},
        {QStringLiteral("Reçus"), QStringLiteral("imprimés ou partagés")},
    };
    for (const auto& [t, s] : features)
        _cardWidgets << featureCard(t, s, cards);
    // _columns starts at 0, so this first call always fills the grid in two columns.
    _placeCards(2);
    layout->addWidget(cards);

    auto* badges = new QWidget(this);
    auto* badgeRow = new QHBoxLayout(badges);
    badgeRow->setContentsMargins(0, 6, 0, 0);
    badgeRow->setSpacing(8);
    for (const QString& b : {QStringLiteral("Marche sans internet"), QStringLiteral("Données chiffrées"),
                             QStringLiteral("Téléphones synchronisés")})
        badgeRow->addWidget(badge(b, badges));
    badgeRow->addStretch(1);
    layout->addWidget(badges);
    layout->addStretch(1);

    // This order is the order of the intro fade.
    _parts = {name, tagline, title, text, cards, badges};

    _turn = new QVariantAnimation(this);
    _turn->setStartValue(0.0);
    _turn->setEndValue(360.0);
    _turn->setDuration(90'000);
    // A loop count of -1 repeats forever: one full turn every 90 s.
    _turn->setLoopCount(-1);
    connect(_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _angle = v.toReal();
        update();
    });

    // Each part fades in over its own slice of the 1.4 s.
    _intro = new QVariantAnimation(this);
    _intro->setStartValue(0.0);
    _intro->setEndValue(1.0);
    _intro->setDuration(1400);
    for (QWidget* part : _parts) {
        auto* effect = new QGraphicsOpacityEffect(part);
        // The effects are installed fully opaque, so the parts stay visible until the intro
        // delivers its first value.
        effect->setOpacity(1.0);
        part->setGraphicsEffect(effect);
    }
    connect(_intro, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const qreal t = v.toReal();
        const int n = static_cast<int>(_parts.size());
        for (int i = 0; i < n; ++i) {
            // With six parts, part i starts at 0.1 × i of the run and takes 0.4 of it: the last
            // part fades from t 0.5 to 0.9, that is from 700 to 1260 ms.
            const qreal start = 0.6 * i / n;
            const qreal local = std::clamp((t - start) / 0.4, 0.0, 1.0);
            // The cast holds because each part received a QGraphicsOpacityEffect above.
            static_cast<QGraphicsOpacityEffect*>(_parts[i]->graphicsEffect())->setOpacity(local);
        }
    });
    connect(_intro, &QVariantAnimation::finished, this, [this] {
        // Opacity effects cost a repaint each: dropped once everything is shown.
        for (QWidget* part : _parts)
            part->setGraphicsEffect(nullptr);
    });
}

void DesktopShowcase::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The animations start on the first show only; later shows neither restart the turn nor replay
    // the intro.
    if (_introStarted) return;
    _introStarted = true;
    _intro->start();
    _turn->start();
}

void DesktopShowcase::_placeCards(int columns) {
    // Skips the relayout when the count is unchanged, since resizeEvent calls this on every
    // resize.
    if (columns == _columns) return;
    _columns = columns;
    // QGridLayout cannot move an item, so each card is removed and added again; removeWidget
    // leaves the card parented to the grid's widget.
    for (QWidget* card : _cardWidgets)
        _cards->removeWidget(card);
    for (int i = 0; i < _cardWidgets.size(); ++i)
        _cards->addWidget(_cardWidgets[i], i / columns, i % columns);
}

void DesktopShowcase::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Two card columns are used from a panel width of 520 px upward.
    _placeCards(event->size().width() >= 520 ? 2 : 1);
}

void DesktopShowcase::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), AppTheme::primary);
    // The large symbol turning behind, faint.
    const qreal side = std::max(width(), height()) * 0.75;
    // save and restore keep the opacity, translation and rotation from leaking past the symbol.
    p.save();
    p.setOpacity(0.07);
    p.translate(width() * 0.85, height() * 0.85);
    p.rotate(_angle);
    _symbol->render(&p, QRectF(-side / 2, -side / 2, side, side));
    p.restore();
}

} // namespace sovaliko::ui
