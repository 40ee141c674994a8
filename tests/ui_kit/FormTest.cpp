/*
 * Tests the form-validation and text-field widgets through a small login form and through single
 * fields driven by key clicks. LoginForm builds a window that holds an AppForm with two
 * AppTextField children. Each field gets a validator and is registered with the form.
 * validateOrBuzz is checked for its verdict, for the alerts counted by BuzzCounter and for the
 * message each field shows, read through messageOf. The field tests check digit filtering,
 * grouping of amounts by three with no-break spaces, caret placement while typing, and the
 * fifteen-digit cap. Each test builds its own widgets, so only the feedback service that
 * BuzzCounter installs and clears spans a test.
 */
#include "KitTestSupport.h"

#include "ui/kit/AppForm.h"
#include "ui/kit/AppTextField.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace sovaliko::ui;
using sovaliko::testing::BuzzCounter;

namespace {

// The no-break space (U+00A0) that the amount field puts between groups of three digits. Expected
// texts are built with it, so plain spaces would not match.
const QChar nbsp(0x00A0);

// The form is held through a QPointer so a test can see it become null after the window deletes
// it. Members initialise in declaration order, so form exists before the fields that take it as
// parent.
struct LoginForm {
    QWidget window;
    QPointer<AppForm> form = new AppForm(&window);
    AppTextField* login = new AppTextField(QStringLiteral("Identifiant"), AppTextField::Kind::text, form);
    AppTextField* pin = new AppTextField(QStringLiteral("Code PIN"), AppTextField::Kind::digits, form);
    LoginForm() {
        auto* column = new QVBoxLayout(form);
        column->addWidget(login);
        column->addWidget(pin);
        login->setValidator(validators::required(QStringLiteral("Identifiant requis")));
        // The tests expect the message of the first rule that fails: empty text gives "Code
        // requis", while "12" passes required and gives "4 chiffres".
        pin->setValidator(validators::all({validators::required(QStringLiteral("Code requis")),
                                           validators::exactDigits(4, QStringLiteral("4 chiffres"))}));
        // Only fields registered here take part in the form's validation.
        form->addField(login);
        form->addField(pin);
    }
};

// Finds the message label by object name and answers an empty string while it is hidden, so "no
// message" compares equal to QString(). isVisibleTo is used because the fixture window is never
// shown.
QString messageOf(AppTextField* field) {
    auto* label = field->findChild<QLabel*>(QStringLiteral("fieldMessage"));
    return label->isVisibleTo(field) ? label->text() : QString();
}

} // namespace

TEST(ValidateOrBuzz, OneInvalidFieldFailsAndBuzzesOnceWithEveryMessageShown) {
    BuzzCounter buzz;
    LoginForm f;
    // Text made only of spaces counts as missing, as the expected "Identifiant requis" shows.
    f.login->setText(QStringLiteral("   "));
    f.pin->setText(QStringLiteral("12"));
    // Both fields get their message, so validation does not stop at the first failure, yet the two
    // failures raise a single alert.
    EXPECT_FALSE(validateOrBuzz(f.form));
    EXPECT_EQ(buzz.feedback->alerts, 1);
    EXPECT_EQ(messageOf(f.login), QStringLiteral("Identifiant requis"));
    EXPECT_EQ(messageOf(f.pin), QStringLiteral("4 chiffres"));
    EXPECT_TRUE(f.pin->edit()->property("error").toBool());

    f.login->setText(QStringLiteral("awa"));
    f.pin->setText(QStringLiteral("1234"));
    // A passing validation raises no alert, so the count stays at the one left by the failure
    // above.
    EXPECT_TRUE(validateOrBuzz(f.form));
    EXPECT_EQ(buzz.feedback->alerts, 1);
    EXPECT_EQ(messageOf(f.login), QString());
    EXPECT_FALSE(f.pin->edit()->property("error").toBool());
}

TEST(ValidateOrBuzz, AMissingFormCountsAsInvalid) {
    BuzzCounter buzz;
    // The form dies with the fixture's window at the end of the block, leaving this pointer null.
    QPointer<AppForm> gone;
    {
        LoginForm f;
        gone = f.form;
    }
    // A null form is treated as invalid and still buzzes once.
    EXPECT_FALSE(validateOrBuzz(gone));
    EXPECT_EQ(buzz.feedback->alerts, 1);
}

TEST(AppTextField, AShownMessageFollowsTheCorrectionAsItIsTyped) {
    LoginForm f;
    f.form->validate();
    ASSERT_EQ(messageOf(f.pin), QStringLiteral("Code requis"));
    f.pin->edit()->setFocus();
    // Real key events reach the edit, so the message is refreshed by typing alone, without another
    // validate call.
    QTest::keyClicks(f.pin->edit(), QStringLiteral("12"));
    EXPECT_EQ(messageOf(f.pin), QStringLiteral("4 chiffres"));
    QTest::keyClicks(f.pin->edit(), QStringLiteral("34"));
    EXPECT_EQ(messageOf(f.pin), QString());
}

TEST(AppTextField, DigitFieldsTakeDigitsOnly) {
    AppTextField field(QStringLiteral("Téléphone"), AppTextField::Kind::digits);
    // The letter, the space and the hyphen are refused as they are typed, leaving only the digits.
    QTest::keyClicks(field.edit(), QStringLiteral("07a 12-3"));
    EXPECT_EQ(field.text(), QStringLiteral("07123"));
}

TEST(AppTextField, AmountsAreGroupedByThreeAsTheyAreTyped) {
    AppTextField field(QStringLiteral("Montant"), AppTextField::Kind::amount);
    // Leading zeros and the trailing letter are dropped, leaving 1234567. The edit shows it
    // grouped, while text() and amount() give the bare digits.
    QTest::keyClicks(field.edit(), QStringLiteral("001234567x"));
    EXPECT_EQ(field.edit()->text(), QStringLiteral("1") + nbsp + "234" + nbsp + "567");
    EXPECT_EQ(field.text(), QStringLiteral("1234567"));
    EXPECT_EQ(field.amount(), 1234567);

    // Typing in the middle keeps the caret after the digit just typed.
    field.setAmount(100);
    // In "100", position 1 is after the "1". Typing "2" gives the digits 1200, shown as "1 200",
    // and position 3 counts the inserted separator, so the caret stays right after the typed 2.
    field.edit()->setCursorPosition(1); // after "1"
    QTest::keyClicks(field.edit(), QStringLiteral("2"));
    EXPECT_EQ(field.edit()->text(), QStringLiteral("1") + nbsp + "200");
    EXPECT_EQ(field.edit()->cursorPosition(), 3); // after "1 2"
    // Backspace removes that 2. Back at 100, below four digits, there is no separator, so the
    // caret returns to 1.
    QTest::keyClick(field.edit(), Qt::Key_Backspace);
    EXPECT_EQ(field.edit()->text(), QStringLiteral("100"));
    EXPECT_EQ(field.edit()->cursorPosition(), 1);

    // An empty field has no amount at all rather than zero, while setAmount(0) still shows a
    // single "0".
    field.setText({});
    EXPECT_EQ(field.amount(), std::nullopt);
    field.setAmount(0);
    EXPECT_EQ(field.edit()->text(), QStringLiteral("0"));
}

TEST(AppTextField, AmountsStopAtFifteenDigits) {
    // Beyond 15 digits a 64-bit amount could overflow; the field refuses the extra digits.
    AppTextField field(QStringLiteral("Montant"), AppTextField::Kind::amount);
    // Twenty nines are typed and only the first fifteen are kept.
    QTest::keyClicks(field.edit(), QStringLiteral("99999999999999999999"));
    EXPECT_EQ(field.text(), QString(15, u'9'));
    EXPECT_EQ(field.amount(), 999999999999999LL);
}

TEST(AppTextField, GroupingTable) {
    const std::pair<QString, QString> cases[] = {
        {"", ""},
        {"0", "0"},
        {"950", "950"},
        {"1000", "1 000"},
        {"100000", "100 000"},
        {"1234567", "1 234 567"},
    };
    // Each row's plain spaces become no-break spaces before comparing, and the row's digits are
    // streamed to name a failing case. Grouping counts from the right: 1234567 gives 1 234 567,
    // 100000 gives 100 000, and 950 and the empty string stay as they are.
    for (const auto& [digits, expected] : cases) {
        QString withNbsp = expected;
        withNbsp.replace(u' ', nbsp);
        EXPECT_EQ(AppTextField::groupDigits(digits), withNbsp) << digits.toStdString();
    }
}
