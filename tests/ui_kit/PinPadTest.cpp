/*
 * Drives PinPad through its key buttons and its pressDigit and pressErase calls, with a Gate
 * standing in for the submit action. actionOf turns a Gate into the pad's SubmitAction: it records
 * each code, and when the gate is not immediate it holds the answer in a nested event loop until
 * release() is called. That wait lets a test act on the pad while it is busy, or delete it. The
 * tests cover submission on the fourth digit, erase, a refusal with its alert and error line, the
 * busy lock, a pad deleted during the wait, and the key width rule.
 */
#include "KitTestSupport.h"

#include "ui/kit/PinPad.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace sovaliko::ui;
using sovaliko::testing::BuzzCounter;
using sovaliko::testing::waitUntil;

namespace {

// The submit side of a pad: records the codes and answers when the test releases it.
struct Gate : QObject {
    Q_OBJECT
public:
    // Every code the pad submitted, in order; the tests use it to check that a code went out
    // exactly once.
    QStringList submitted;
    // What the action returns: false makes the pad treat the code as refused.
    bool answer = true;
    // When false, the action waits in a nested loop until release(), and the pad stays busy in
    // between.
    bool immediate = true;
    void release() { emit released(); }
signals:
    void released();
};

PinPad::SubmitAction actionOf(Gate* gate) {
    // The coroutine keeps a raw Gate pointer, so the gate must outlive any submission that is
    // still waiting.
    return [gate](QString code) -> QCoro::Task<bool> {
        gate->submitted << code;
        if (!gate->immediate) {
            // Quits on released. Events queued meanwhile, such as the tests' zero-delay timers,
            // are handled inside this loop.
            QEventLoop loop;
            QObject::connect(gate, &Gate::released, &loop, &QEventLoop::quit);
            // Waiting through a timer-driven coroutine would need more machinery; a nested loop
            // stands for a slow cloud answer here.
            loop.exec();
        }
        co_return gate->answer;
    };
}

// Looks up the button named pinKey plus each character, for example pinKey4 for '4', and clicks
// it.
void type(PinPad& pad, const QString& digits) {
    for (QChar c : digits)
        QTest::mouseClick(pad.findChild<QPushButton*>(QStringLiteral("pinKey") + c), Qt::LeftButton);
}

QString errorLine(PinPad& pad) {
    return pad.findChild<QLabel*>(QStringLiteral("pinError"))->text();
}

} // namespace

// Four digits submit at once. The fifth arrives while the accepted code is still held, so it
// neither changes the code nor starts a second submission.
TEST(PinPad, AcceptedCodeStaysAndAFifthDigitIsIgnored) {
    BuzzCounter buzz;
    Gate gate;
    PinPad pad(QStringLiteral("Code PIN"), {}, actionOf(&gate), QStringLiteral("Code incorrect"));
    type(pad, QStringLiteral("1234"));
    EXPECT_EQ(gate.submitted, QStringList{QStringLiteral("1234")});
    type(pad, QStringLiteral("5"));
    EXPECT_EQ(pad.code(), QStringLiteral("1234"));
    EXPECT_EQ(gate.submitted.size(), 1);
    EXPECT_FALSE(pad.hasError());
    EXPECT_EQ(buzz.feedback->alerts, 0);
    EXPECT_EQ(buzz.feedback->haptics, 4); // one click per digit taken, none for the ignored one
}

// Erase on an empty code emits no codeChanged; on 97 it leaves 9.
TEST(PinPad, EraseDropsTheLastDigitAndDoesNothingOnAnEmptyCode) {
    Gate gate;
    PinPad pad(QStringLiteral("Code PIN"), {}, actionOf(&gate), QStringLiteral("Code incorrect"));
    QSignalSpy changes(&pad, &PinPad::codeChanged);
    auto* erase = pad.findChild<QToolButton*>(QStringLiteral("pinErase"));
    ASSERT_NE(erase, nullptr);
    EXPECT_EQ(erase->toolTip(), QStringLiteral("Effacer"));
    QTest::mouseClick(erase, Qt::LeftButton);
    EXPECT_EQ(pad.code(), QString());
    EXPECT_EQ(changes.size(), 0);
    type(pad, QStringLiteral("97"));
    QTest::mouseClick(erase, Qt::LeftButton);
    EXPECT_EQ(pad.code(), QStringLiteral("9"));
}

TEST(PinPad, RefusedCodeEmptiesBuzzesAndShowsTheErrorUntilTheNextDigit) {
    BuzzCounter buzz;
    Gate gate;
    // A refused code clears the pad, and the error line keeps the text given to the constructor
    // until a digit is pressed.
    gate.answer = false;
    PinPad pad(QStringLiteral("Code PIN"), {}, actionOf(&gate), QStringLiteral("Code incorrect"));
    type(pad, QStringLiteral("4321"));
    EXPECT_EQ(pad.code(), QString());
    EXPECT_TRUE(pad.hasError());
    EXPECT_FALSE(pad.isBusy());
    EXPECT_EQ(errorLine(pad), QStringLiteral("Code incorrect"));
    EXPECT_EQ(buzz.feedback->alerts, 1);
    // The error stays while nothing is typed, and goes with the next digit.
    QTest::qWait(50);
    EXPECT_TRUE(pad.hasError());
    type(pad, QStringLiteral("4"));
    EXPECT_FALSE(pad.hasError());
    EXPECT_EQ(errorLine(pad), QString());
    EXPECT_EQ(pad.code(), QStringLiteral("4"));
}

TEST(PinPad, BusyBlocksDigitsAndEraseUntilTheAnswerComes) {
    BuzzCounter buzz;
    Gate gate;
    gate.immediate = false;
    gate.answer = false;
    PinPad pad(QStringLiteral("Code PIN"), {}, actionOf(&gate), QStringLiteral("Code incorrect"));
    // The submission waits in a nested loop: drive the pad from inside it.
    QTimer::singleShot(0, &pad, [&] {
        EXPECT_TRUE(pad.isBusy());
        // This runs only once the fourth digit has started the submission and its nested loop
        // turns, so the pad is busy: the digit and the erase are both ignored.
        pad.pressDigit(7);
        pad.pressErase();
        EXPECT_EQ(pad.code(), QStringLiteral("1111"));
        gate.release();
    });
    pad.pressDigit(1);
    pad.pressDigit(1);
    pad.pressDigit(1);
    pad.pressDigit(1);
    ASSERT_TRUE(waitUntil([&] { return !pad.isBusy(); }));
    EXPECT_EQ(gate.submitted.size(), 1);
    // Once the refusal lands, the held code is cleared and the error is set, as in the immediate
    // case.
    EXPECT_EQ(pad.code(), QString());
    EXPECT_TRUE(pad.hasError());
}

TEST(PinPad, APadClosedWhileTheAnswerIsAwaitedIsLeftAlone) {
    BuzzCounter buzz;
    Gate gate;
    gate.immediate = false;
    gate.answer = false;
    QPointer<PinPad> pad =
        new PinPad(QStringLiteral("Code PIN"), {}, actionOf(&gate), QStringLiteral("Code incorrect"));
    // Fires inside the fourth press's nested loop, so the pad is deleted before the gate releases
    // the answer.
    QTimer::singleShot(0, &gate, [&] {
        delete pad.data();
        gate.release();
    });
    // The pad is deleted only during the fourth press, so the loop never calls through a null
    // pointer.
    for (int i = 0; i < 4; ++i)
        pad->pressDigit(2);
    EXPECT_TRUE(pad.isNull());
    EXPECT_EQ(buzz.feedback->alerts, 0); // no buzz for a pad that is gone
}

TEST(PinPad, KeyWidthFollowsTheSpaceWithinItsBounds) {
    // Expected widths: 76 from 264 upward and for -1, 54 at 200, and 52 from 192 down to 0, so the
    // width stays between 52 and 76.
    const std::pair<int, int> cases[] = {
        {-1, 76}, // unbounded: 264 wide
        {264, 76}, {300, 76}, {200, 54}, {192, 52}, {120, 52}, {0, 52},
    };
    for (const auto& [available, expected] : cases)
        EXPECT_EQ(PinPad::keyWidthFor(available), expected) << "available " << available;
}

#include "PinPadTest.moc"
