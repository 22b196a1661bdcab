// Draws the application's screens offscreen, as the user sees them in the window, into
// DIR/<name>.png: swarmlyte_screenshots DIR.
#include "AddFileScreenshots.h"
#include "Alerter.h"
#include "FileDetailsScreenshots.h"
#include "FilterSortScreenshots.h"
#include "InterfaceClasses.h"
#include "ServerFormScreenshots.h"
#include "ServerListScreenshots.h"
#include "ServerListViewController.h"
#include "ServerViewScreenshots.h"
#include "SessionSettingsScreenshots.h"
#include "SwarmlyteAppDelegate.h"
#include "UIKit/AlertView.h"
#include "UIKit/Application.h"
#include "UIKit/InterfaceFile.h"
#include "UIKit/NavigationController.h"
#include "UIKit/TabBarController.h"
#include "UIKit/Window.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// Lets animations run to their end.
void settle(int milliseconds = 500)
{
    // A nested event loop, unlike a sleep, keeps timers and animations running while the time
    // passes.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// A blank or missing picture means the screen did not draw.
bool save(UIKit::Window& window, const QDir& folder, const QString& name)
{
    const QString path = folder.filePath(name + ".png");
    if (!window.renderToImage(path.toStdString())) {
        std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    // The picture is read back from disk, so the check covers the file that was written and not
    // just the drawing call.
    const QImage image(path);
    // The top left pixel is the reference, and a single pixel that differs from it is enough to
    // accept the picture. Only a picture of one colour is scanned to the end.
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != first) {
                std::printf("%s\n", qPrintable(path));
                return true;
            }
        }
    }
    // The blank file stays in the folder, but the false result makes the run fail.
    std::fprintf(stderr, "screenshots: %s is blank\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: swarmlyte_screenshots DIR\n");
        // Exit code 2 means wrong usage; 1 means that the interface did not load or a picture
        // failed.
        return 2;
    }
    // Qt picks its platform plugin when QApplication is constructed, so this must come first. The
    // final 1 replaces a value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A profile of its own: nothing of the user's data is read or written.
    QTemporaryDir profile;
    // Set before any Qt or application code looks up the data folder. `profile` is declared ahead
    // of `qtApplication`, so its folder is removed only after the application object is gone.
    setenv("XDG_DATA_HOME", qPrintable(profile.filePath("data")), 1);
    QApplication qtApplication(argc, argv);
    QCoreApplication::setApplicationName("Swarmlyte");
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Creates missing parent folders too, because saving a picture does not create them.
    QDir().mkpath(folder.path());
    // Must precede loading and launching, so that the delegate starts with the temporary root.
    SwarmlyteAppDelegate::setFileSystemRoot(profile.filePath("root").toStdString());

    // Registered before the load, so the classes are known when the interface file is read.
    registerInterfaceClasses();
    UIKit::Application& application = UIKit::Application::sharedApplication();
    UIKit::InterfaceFile file
        = UIKit::InterfaceFile::load("MainWindow", application.asInterfaceObject());
    if (!file.ok()) {
        std::fprintf(stderr, "screenshots: %s\n", file.error().c_str());
        return 1;
    }
    application.keepTopLevelObjects(file.objects());
    // Launching comes before the window and tab controller are fetched from the delegate below.
    application.finishLaunching({});
    auto* delegate = dynamic_cast<SwarmlyteAppDelegate*>(application.delegate());
    UIKit::Window& window = *delegate->window();
    UIKit::TabBarController& tabs = *delegate->tabBarController();

    bool drawn = true;
    for (int index = 0; index < int(tabs.viewControllers().size()); ++index) {
        tabs.setSelectedIndex(index);
        settle(100);
        const QString title = QString::fromStdString(
            tabs.viewControllers()[std::size_t(index)]->tabBarItem().title());
        // The index keeps names distinct and the title is lowercased: a second tab titled "Foo"
        // would give tab-1-foo.png. `save` stands left of `&&`, so one failure does not skip later
        // pictures yet still reaches the exit code.
        drawn = save(window, folder, QString("tab-%1-%2").arg(index).arg(title.toLower())) && drawn;
    }
    // Adapts `save` to the callback type that the screen functions take, with the window and
    // folder bound by reference.
    const auto saveNamed = [&](const std::string& name) {
        return save(window, folder, QString::fromStdString(name));
    };
    // The loop above ends on the last tab; the code below needs the first, whose navigation
    // controller has the server list at its root.
    tabs.setSelectedIndex(0);
    settle(100);
    auto* navigation = dynamic_cast<UIKit::NavigationController*>(tabs.viewControllers()[0].get());
    auto* servers = dynamic_cast<ServerListViewController*>(navigation->viewControllers()[0].get());
    drawn = saveServerListScreens(
                *servers, [] { settle(); }, saveNamed)
        && drawn;
    drawn = saveServerFormScreens(
                tabs, [] { settle(); }, saveNamed)
        && drawn;
    drawn = saveAddFileScreens(
                tabs, [] { settle(); }, saveNamed)
        && drawn;
    drawn = saveSessionSettingsScreens(
                tabs, [] { settle(); }, saveNamed)
        && drawn;
    // Pushes onto the first tab's stack instead of presenting over the tabs, and pops again before
    // returning.
    drawn = saveFileDetailsScreens(
                *navigation, [] { settle(); }, saveNamed)
        && drawn;
    drawn = saveFilterSortScreens(
                tabs, [] { settle(); }, saveNamed)
        && drawn;
    drawn = saveServerViewScreens(
                *servers, [] { settle(); }, saveNamed)
        && drawn;
    const auto saveAlert
        = [&](const std::string& title, const std::string& message, const std::string& name) {
              Alerter::popNote(title, message);
              settle();
              const bool saved = saveNamed(name);
              // Dismissed only after the picture is taken; an alert left up would appear in the
              // next one.
              for (const auto& alert : UIKit::AlertView::visibleAlerts())
                  alert->dismissWithClickedButtonIndex(0, false);
              return saved;
          };
    drawn = saveAlert("Error", "Could not connect to the server.", "alert") && drawn;
    // What the server list says once when no keychain keeps the passwords.
    drawn = saveAlert("Passwords", "Passwords cannot be kept beyond this run.",
                "alert-passwords-not-kept")
        && drawn;
    // Done while `qtApplication` and the temporary profile still exist, since both are destroyed
    // when main returns.
    application.reset();
    return drawn ? 0 : 1;
}
