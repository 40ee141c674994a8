// Test entry: a QApplication on the offscreen platform so that event loops, coroutines and
// widgets work in every test program.
#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Where the built programs and the sources are, for tests that run a real binary.
    if (qEnvironmentVariableIsEmpty("SOVALIKO_BIN_DIR"))
        qputenv("SOVALIKO_BIN_DIR", SOVALIKO_DEFAULT_BIN_DIR);
    if (qEnvironmentVariableIsEmpty("SOVALIKO_SOURCE_DIR"))
        qputenv("SOVALIKO_SOURCE_DIR", SOVALIKO_DEFAULT_SOURCE_DIR);
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
