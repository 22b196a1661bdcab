#include <QApplication>
#include <QTimer>

#include <cstdlib>

// Leaks an object inside a Qt timer's callback, as a fault of ours would, then ends
// normally; the leak checker must report it.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    QTimer::singleShot(0, &application, [&application] {
        static_cast<void>(new QObject);
        application.quit();
    });
    return application.exec();
}
