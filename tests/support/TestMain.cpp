#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

// Every test runs inside a Qt application on the offscreen platform, so that timers, sockets and
// widgets work without a display.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
