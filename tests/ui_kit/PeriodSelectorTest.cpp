/*
 * Tests PeriodSelector, which shows a period with previous and next arrows, a tappable label and a
 * segmented choice of kind. The Fixture pins the clock to kToday at 15:00. It also swaps in
 * pickers that record each call and return dateAnswer or rangeAnswer, where an empty optional acts
 * as a cancel. In these tests the selector never changes its own period: it emits
 * previousRequested, nextRequested, ofTypeRequested or customRequested. Spies record these
 * signals, and the test then sets the next period with setPeriod from View values built by today,
 * pastWeek and customRange.
 */
#include "ui/kit/PeriodSelector.h"
#include "ui/kit/SegmentedButton.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace sovaliko::ui;
using Kind = PeriodSelector::Kind;

namespace {

const QDate kToday(2025, 3, 12); // a Wednesday

// A selector on a fixed clock whose pickers record how they were opened and answer as told.
struct Fixture {
    // The selector must be declared before the spies, because members initialise in declaration
    // order and each spy connects to it on construction.
    PeriodSelector selector;
    struct DateCall {
        QDate initial, first, last;
        QString help;
    };
    struct RangeCall {
        QDate start, end, first, last;
    };
    QList<DateCall> dateCalls;
    QList<RangeCall> rangeCalls;
    std::optional<QDate> dateAnswer;
    std::optional<std::pair<QDate, QDate>> rangeAnswer;
    QSignalSpy previous{&selector, &PeriodSelector::previousRequested};
    QSignalSpy next{&selector, &PeriodSelector::nextRequested};
    QSignalSpy ofType{&selector, &PeriodSelector::ofTypeRequested};
    QSignalSpy custom{&selector, &PeriodSelector::customRequested};

    Fixture() {
        // Both the arrows' "holds now" check and the pickers' upper bound come from this fixed
        // clock rather than the system time.
        selector.setClock([] { return QDateTime(kToday, QTime(15, 0)); });
        selector.setPickers({[this](QWidget*, QDate initial, QDate first, QDate last, QString help) {
                                 dateCalls << DateCall{initial, first, last, help};
                                 return dateAnswer;
                             },
                             [this](QWidget*, QDate start, QDate end, QDate first, QDate last) {
                                 rangeCalls << RangeCall{start, end, first, last};
                                 return rangeAnswer;
                             }});
    }
    QToolButton* button(const char* name) {
        return selector.findChild<QToolButton*>(QString::fromLatin1(name));
    }
    // The segment index is the Kind's underlying value, so the segment order must match the
    // enum's.
    void tapKind(Kind kind) {
        QTest::mouseClick(selector.findChild<SegmentedButton*>()->segment(static_cast<int>(kind)),
                          Qt::LeftButton);
    }
    int selectedKind() { return selector.findChild<SegmentedButton*>()->selectedIndex(); }
};

// The fields are kind, label, a default-built member, first day, last day and a flag. The flag is
// true in each fixture View whose range contains kToday and false in pastWeek.
PeriodSelector::View today() {
    return {Kind::day, QStringLiteral("Aujourd'hui"), {}, kToday, kToday, true};
}
PeriodSelector::View pastWeek() {
    return {Kind::week, QStringLiteral("3 – 9 mars 2025"), {}, QDate(2025, 3, 3), QDate(2025, 3, 9), false};
}
PeriodSelector::View customRange() {
    return {Kind::custom, QStringLiteral("5 – 14 mars 2025"), {}, QDate(2025, 3, 5), QDate(2025, 3, 14),
            true};
}

} // namespace

TEST(PeriodSelector, ArrowsFollowTheKindAndWhetherThePeriodHoldsNow) {
    Fixture f;
    EXPECT_EQ(f.button("periodPrevious")->toolTip(), QStringLiteral("Période précédente"));
    EXPECT_EQ(f.button("periodNext")->toolTip(), QStringLiteral("Période suivante"));
    // The period holds now, so next is disabled while previous stays enabled.
    f.selector.setPeriod(today());
    EXPECT_TRUE(f.button("periodPrevious")->isEnabled());
    EXPECT_FALSE(f.button("periodNext")->isEnabled()); // the future cannot be reached
    f.selector.setPeriod(pastWeek());
    EXPECT_TRUE(f.button("periodNext")->isEnabled());
    QTest::mouseClick(f.button("periodNext"), Qt::LeftButton);
    QTest::mouseClick(f.button("periodPrevious"), Qt::LeftButton);
    EXPECT_EQ(f.next.size(), 1);
    EXPECT_EQ(f.previous.size(), 1);
    // A custom period disables both arrows, even though it holds now.
    f.selector.setPeriod(customRange());
    EXPECT_FALSE(f.button("periodPrevious")->isEnabled());
    EXPECT_FALSE(f.button("periodNext")->isEnabled());
}

TEST(PeriodSelector, SwitchingKindUsesNowInsideTheCurrentPeriodAndItsStartOtherwise) {
    Fixture f;
    f.selector.setPeriod(today());
    // Tapping the kind already shown emits nothing.
    f.tapKind(Kind::day); // the current kind: nothing
    EXPECT_EQ(f.ofType.size(), 0);
    f.tapKind(Kind::month);
    ASSERT_EQ(f.ofType.size(), 1);
    // ofTypeRequested carries the new kind and an anchor date: kToday here, because the current
    // period contains now.
    EXPECT_EQ(f.ofType[0][0].value<Kind>(), Kind::month);
    EXPECT_EQ(f.ofType[0][1].toDate(), kToday);
    // Until the screen answers, the segments keep showing the screen's period.
    EXPECT_EQ(f.selectedKind(), static_cast<int>(Kind::day));

    // This week lies before kToday, so the anchor becomes the week's first day instead.
    f.selector.setPeriod(pastWeek());
    f.tapKind(Kind::day);
    ASSERT_EQ(f.ofType.size(), 2);
    EXPECT_EQ(f.ofType[1][0].value<Kind>(), Kind::day);
    EXPECT_EQ(f.ofType[1][1].toDate(), QDate(2025, 3, 3)); // that week's Monday
}

TEST(PeriodSelector, DatesOpensTheRangePickerFrom2020ToToday) {
    Fixture f;
    f.selector.setPeriod(pastWeek());
    // The range picker opens on the current period, bounded by the first pickable date and kToday.
    // The empty rangeAnswer acts as a cancel, so nothing is emitted and the segments stay on week.
    f.tapKind(Kind::custom);
    ASSERT_EQ(f.rangeCalls.size(), 1);
    EXPECT_EQ(f.rangeCalls[0].start, QDate(2025, 3, 3));
    EXPECT_EQ(f.rangeCalls[0].end, QDate(2025, 3, 9));
    EXPECT_EQ(f.rangeCalls[0].first, QDate(2020, 1, 1));
    EXPECT_EQ(f.rangeCalls[0].last, kToday);
    EXPECT_EQ(f.custom.size(), 0); // cancelled: nothing sent
    EXPECT_EQ(f.selectedKind(), static_cast<int>(Kind::week));

    // A period running past today starts the picker at today at the latest.
    f.selector.setPeriod(
        {Kind::month, QStringLiteral("Mars 2025"), {}, QDate(2025, 3, 1), QDate(2025, 3, 31), true});
    // This month runs past kToday, so the picker's end is pulled back to kToday. The answered
    // range is forwarded unchanged through customRequested.
    f.rangeAnswer = std::pair(QDate(2025, 2, 10), QDate(2025, 2, 20));
    f.tapKind(Kind::custom);
    ASSERT_EQ(f.rangeCalls.size(), 2);
    EXPECT_EQ(f.rangeCalls[1].end, kToday);
    ASSERT_EQ(f.custom.size(), 1);
    EXPECT_EQ(f.custom[0][0].toDate(), QDate(2025, 2, 10));
    EXPECT_EQ(f.custom[0][1].toDate(), QDate(2025, 2, 20));
}

TEST(PeriodSelector, TappingTheLabelPicksADateOrARangeForACustomPeriod) {
    Fixture f;
    f.selector.setPeriod(today());
    // For a day or week period, the label opens the single-date picker on the period's first day,
    // with the same bounds and its help text.
    QTest::mouseClick(f.button("periodLabel"), Qt::LeftButton);
    ASSERT_EQ(f.dateCalls.size(), 1);
    EXPECT_EQ(f.dateCalls[0].initial, kToday);
    EXPECT_EQ(f.dateCalls[0].first, QDate(2020, 1, 1));
    EXPECT_EQ(f.dateCalls[0].last, kToday);
    EXPECT_EQ(f.dateCalls[0].help, QStringLiteral("Aller à une date"));
    EXPECT_EQ(f.ofType.size(), 0); // cancelled

    f.selector.setPeriod(pastWeek());
    // A chosen date becomes ofTypeRequested with the current kind, week, anchored on that date.
    f.dateAnswer = QDate(2025, 1, 15);
    QTest::mouseClick(f.button("periodLabel"), Qt::LeftButton);
    EXPECT_EQ(f.dateCalls[1].initial, QDate(2025, 3, 3));
    ASSERT_EQ(f.ofType.size(), 1);
    EXPECT_EQ(f.ofType[0][0].value<Kind>(), Kind::week);
    EXPECT_EQ(f.ofType[0][1].toDate(), QDate(2025, 1, 15));

    f.selector.setPeriod(customRange());
    // On a custom period the label opens the range picker instead, so the count of date calls
    // stays at 2.
    QTest::mouseClick(f.button("periodLabel"), Qt::LeftButton);
    EXPECT_EQ(f.dateCalls.size(), 2);
    ASSERT_EQ(f.rangeCalls.size(), 1);
    EXPECT_EQ(f.rangeCalls[0].start, QDate(2025, 3, 5));
    EXPECT_EQ(f.rangeCalls[0].end, kToday); // the earlier of its last day and now
}
