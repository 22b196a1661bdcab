/*
 * Runs the process from its arguments to its exit status. It turns a file argument into a URL,
 * offers that to a running instance, and only if none takes it loads the delegate, reports the
 * launch and enters the Qt loop. The same URL string serves both routes: as the message to the
 * other process or as a launch option here. Quitting reaches the delegate through
 * Application::terminate before the state is reset.
 */
#include "UIKit/Application.h"

#include "Foundation/MemoryAllocator.h"
#include "Foundation/SystemLog.h"
#include "UIKit/ApplicationDelegate.h"
#include "UIKit/InterfaceFile.h"
#include "UIKit/InterfaceRegistry.h"
#include "UIKit/SingleInstance.h"
#include "UIKit/TerminationSignals.h"
#include "UIKit/Window.h"

#include <QApplication>
#include <QFileInfo>
#include <QUrl>

#include <cstring>

namespace UIKit {

namespace {

constexpr std::string_view mainInterfaceFileName = "MainWindow";

// The file URL of a `.torrent` path or `file:` URL among the arguments; empty when none.
std::string handedOverURL(const QStringList& arguments)
{
    // Argument 0 is the program itself. The first match wins: with "-v a.torrent b.torrent", "-v"
    // is logged, a.torrent is returned and b.torrent is not looked at.
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        if (argument.startsWith("file:", Qt::CaseInsensitive))
            return QUrl(argument).toString(QUrl::FullyEncoded).toStdString();
        // The path is made absolute because the URL may be opened by another process with a
        // different working directory. Encoding turns "a b.torrent" into a URL ending in
        // "a%20b.torrent".
        if (argument.endsWith(".torrent", Qt::CaseInsensitive))
            return QUrl::fromLocalFile(QFileInfo(argument).absoluteFilePath())
                .toString(QUrl::FullyEncoded)
                .toStdString();
        Foundation::SystemLog::write("Ignoring the argument " + argument.toStdString());
    }
    return {};
}

bool loadDelegate(Application& application, const char* delegateClassName)
{
    if (delegateClassName) {
        const InterfaceObject object = InterfaceRegistry::shared().create(delegateClassName);
        auto delegate = object.as<ApplicationDelegate>();
        if (!delegate) {
            Foundation::SystemLog::write(
                std::string("No application delegate class ") + delegateClassName);
            return false;
        }
        application.setDelegate(std::move(delegate));
        application.keepTopLevelObjects({ object });
        return true;
    }
    InterfaceFile file
        = InterfaceFile::load(mainInterfaceFileName, application.asInterfaceObject());
    // This covers only the loading. A file that leaves the application without a delegate shows up
    // later, when finishLaunching logs it and answers false.
    if (!file.ok()) {
        Foundation::SystemLog::write("Cannot load the main interface file: " + file.error());
        return false;
    }
    application.keepTopLevelObjects(file.objects());
    return true;
}

} // namespace

int applicationMain(
    int argc, char** argv, const char* principalClassName, const char* delegateClassName)
{
    // A null name is accepted as well as "Application"; another name ends the start before Qt is
    // set up.
    if (principalClassName && std::strcmp(principalClassName, "Application") != 0) {
        Foundation::SystemLog::write(std::string("No application class ") + principalClassName);
        return 1;
    }
    Foundation::MemoryAllocator::keepLargeBlocksApart();
    std::unique_ptr<QApplication> qtApplication;
    if (!QApplication::instance())
        qtApplication = std::make_unique<QApplication>(argc, argv);
    // The documents folder is named after the application.
    QCoreApplication::setApplicationName("Swarmlyte");

    const std::string url = handedOverURL(QCoreApplication::arguments());
    Application& application = Application::sharedApplication();
    SingleInstance instance(SingleInstance::defaultSocketPath());
    if (instance.sendToRunningInstance(url))
        return 0;
    // If listening and the second send both fail, the start goes on, only without hearing of later
    // starts.
    const bool listening = instance.listen([&application](const std::string& message) {
        // A later start is the user asking for this window, with a file or without one: the
        // window comes forward, then takes the file.
        if (const auto window = application.keyWindow())
            window->makeKeyAndVisible();
        if (!message.empty())
            application.handOver(Foundation::Value::url(message));
    });
    // Another start may have taken the socket between our two attempts.
    if (!listening && instance.sendToRunningInstance(url))
        return 0;

    if (!loadDelegate(application, delegateClassName))
        return 1;
    // A signal only asks Qt to quit, so it ends through the same aboutToQuit connection as any
    // other quit.
    TerminationSignals terminationSignals([](int) { QCoreApplication::quit(); });
    QObject::connect(
        qApp, &QCoreApplication::aboutToQuit, qApp, [&application] { application.terminate(); });

    Foundation::Value launchOptions;
    if (!url.empty())
        launchOptions.set(UIApplicationLaunchOptionsURLKey, Foundation::Value::url(url));
    application.finishLaunching(launchOptions);
    // Blocks until the application quits. aboutToQuit fires before it returns, so the delegate is
    // still set when terminate tells it.
    const int status = QApplication::exec();
    // Views go before the Qt application that their widgets need.
    application.reset();
    return status;
}

} // namespace UIKit
