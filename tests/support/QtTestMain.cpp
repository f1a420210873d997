/*
 * Runs the gtest suite with a Qt application object alive: a QApplication when PARLORA_GUI_TEST is
 * defined, otherwise a QCoreApplication.
 */
#include <QStandardPaths>

#include <gtest/gtest.h>

#ifdef PARLORA_GUI_TEST
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    // Sends Qt's standard writable locations to test folders, away from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
