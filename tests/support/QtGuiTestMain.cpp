#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

// The gtest main of tests that open windows or a tray icon: a QApplication on the test's display.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
