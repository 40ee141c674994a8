/*
 * Tests the kit's dialogs. It covers the bounds, clamping, French headlines and help texts of
 * DatePickerDialog and DateRangePickerDialog, the French stock buttons after
 * installFrenchTranslations, and AppDialog's confirm helper and dimming overlay. pick and confirm
 * block in their own modal loop, so each test first queues a zero-delay timer that finds the
 * active modal widget and accepts or rejects it. The static helper then returns what that answer
 * implies. Range-picker taps are fed straight through tapDate.
 */
#include "ui/kit/AppDialog.h"
#include "ui/kit/DatePickerDialog.h"
#include "ui/kit/DateRangePickerDialog.h"
#include "ui/kit/FrenchTranslations.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace sovaliko::ui;

TEST(DatePicker, RunsFromFirstJanuary2020ToTodayWithItsHelpText) {
    // Uses the real current date, so the upper bound follows the system clock.
    const QDate today = QDate::currentDate();
    DatePickerDialog picker(today, kFirstPickableDate, today, QStringLiteral("Aller à une date"));
    EXPECT_EQ(picker.calendar()->minimumDate(), QDate(2020, 1, 1));
    EXPECT_EQ(picker.calendar()->maximumDate(), today);
    // Weeks start on Monday.
    EXPECT_EQ(picker.calendar()->firstDayOfWeek(), Qt::Monday);
    EXPECT_EQ(picker.helpText(), QStringLiteral("Aller à une date"));
    EXPECT_EQ(picker.selectedDate(), today);

    // Dates outside the range land on its nearest end.
    picker.setSelectedDate(QDate(2019, 6, 1));
    EXPECT_EQ(picker.selectedDate(), QDate(2020, 1, 1));
    // Five days ahead is pulled back to today, the upper bound.
    picker.setSelectedDate(today.addDays(5));
    EXPECT_EQ(picker.selectedDate(), today);
    // The headline is French.
    picker.setSelectedDate(QDate(2025, 3, 3));
    EXPECT_EQ(picker.findChild<QLabel*>(QStringLiteral("pickerHeadline"))->text(),
              QStringLiteral("Lun. 3 mars"));
}

TEST(DatePicker, StockButtonsAreFrenchOnceTheTranslationsAreInstalled) {
    // The first install is asserted because the button check below depends on it; a repeated
    // install still reports success.
    ASSERT_TRUE(installFrenchTranslations(*qApp));
    EXPECT_TRUE(installFrenchTranslations(*qApp)); // a second call changes nothing
    DatePickerDialog picker(QDate(2024, 5, 10));
    EXPECT_EQ(picker.buttons()->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuler"));
}

TEST(DatePicker, PickAnswersTheChosenDateOrNothingWhenCancelled) {
    // The zero-delay timer fires inside pick's modal loop once the dialog is active. ASSERT_NE in
    // the lambda only leaves the lambda.
    const auto answerWith = [](bool accept) {
        QTimer::singleShot(0, [accept] {
            auto* dialog = qobject_cast<DatePickerDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->setSelectedDate(QDate(2024, 2, 29));
            accept ? dialog->accept() : dialog->reject();
        });
    };
    answerWith(true);
    // Accepting returns the date set inside the dialog, not the one pick was opened with.
    EXPECT_EQ(DatePickerDialog::pick(nullptr, QDate(2024, 3, 1)), QDate(2024, 2, 29));
    answerWith(false);
    // Rejecting gives no date, even with a date selected.
    EXPECT_EQ(DatePickerDialog::pick(nullptr, QDate(2024, 3, 1)), std::nullopt);
}

TEST(DateRangePicker, TapsSetStartThenEndAndATapBeforeTheStartBeginsAgain) {
    const QDate last(2025, 3, 20);
    DateRangePickerDialog picker(QDate(2025, 3, 1), QDate(2025, 3, 7), kFirstPickableDate, last);
    EXPECT_EQ(picker.calendar()->minimumDate(), QDate(2020, 1, 1));
    EXPECT_EQ(picker.helpText(), QStringLiteral("Choisir une période"));
    EXPECT_EQ(picker.range(), std::pair(QDate(2025, 3, 1), QDate(2025, 3, 7)));

    // Starting from a complete range, a tap begins a new one-day range, and a later tap completes
    // it.
    picker.tapDate(QDate(2025, 3, 5)); // a new start
    EXPECT_EQ(picker.range(), std::pair(QDate(2025, 3, 5), QDate(2025, 3, 5)));
    picker.tapDate(QDate(2025, 3, 9));
    EXPECT_EQ(picker.range(), std::pair(QDate(2025, 3, 5), QDate(2025, 3, 9)));
    EXPECT_EQ(picker.findChild<QLabel*>(QStringLiteral("pickerHeadline"))->text(),
              QStringLiteral("5 mars – 9 mars"));

    picker.tapDate(QDate(2025, 3, 12)); // a complete range: start again
    picker.tapDate(QDate(2025, 3, 10)); // before the start: start again from there
    EXPECT_EQ(picker.range(), std::pair(QDate(2025, 3, 10), QDate(2025, 3, 10)));

    picker.tapDate(QDate(2025, 3, 25));  // after the last day: refused
    picker.tapDate(QDate(2019, 12, 31)); // before the first day: refused
    EXPECT_EQ(picker.range(), std::pair(QDate(2025, 3, 10), QDate(2025, 3, 10)));
}

// A start before the first pickable date moves up to it, and an end past last comes down to last.
TEST(DateRangePicker, InitialRangeIsKeptWithinBounds) {
    DateRangePickerDialog picker(QDate(2019, 5, 1), QDate(2030, 1, 1), kFirstPickableDate,
                                 QDate(2025, 1, 31));
    EXPECT_EQ(picker.range(), std::pair(QDate(2020, 1, 1), QDate(2025, 1, 31)));
}

TEST(AppDialog, ConfirmAnswersTrueOnlyWhenConfirmed) {
    for (const bool yes : {true, false}) {
        // The queued callback runs inside confirm's modal loop. With the last argument true, the
        // test expects the confirm button to carry the "danger" variant.
        QTimer::singleShot(0, [yes] {
            auto* dialog = qobject_cast<AppDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* confirm = dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"));
            ASSERT_NE(confirm, nullptr);
            EXPECT_EQ(confirm->property("variant").toString(), QStringLiteral("danger"));
            yes ? confirm->click() : dialog->reject();
        });
        // confirm answers true only for a click on the confirm button and false on reject.
        EXPECT_EQ(AppDialog::confirm(nullptr, QStringLiteral("Annuler la vente ?"), QStringLiteral("Sûr ?"),
                                     QStringLiteral("Annuler la vente"), true),
                  yes);
    }
}

TEST(AppDialog, DimsTheWindowBehindWhileOpen) {
    QWidget window;
    window.resize(800, 600);
    window.show();
    // The overlay is recognised as a visible direct child covering the whole window that lets
    // mouse events pass through.
    const auto dimmed = [&] {
        for (QWidget* child : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child->isVisible() && child->geometry() == window.rect() &&
                child->testAttribute(Qt::WA_TransparentForMouseEvents))
                return true;
        return false;
    };
    AppDialog dialog(QStringLiteral("Titre"), &window);
    dialog.show();
    EXPECT_TRUE(dimmed());
    dialog.hide();
    // Pending deferred deletions are processed before checking, so an overlay released through
    // deleteLater on hide also counts as gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dimmed());
}
