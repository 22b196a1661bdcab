#include "ServerListViewController.h"

#include "AddFileViewController.h"
#include "BTServerRequest.h"
#include "SwarmlyteAppDelegate.h"

#include "Foundation/Base64.h"
#include "Foundation/DataWithContentsOfURL.h"
#include "Foundation/SystemLog.h"
#include "Foundation/Timer.h"
#include "UIKit/Application.h"

namespace {

constexpr const char* kAddFileInterfaceFile = "AddFileView";

SwarmlyteAppDelegate* appDelegate()
{
    return dynamic_cast<SwarmlyteAppDelegate*>(UIKit::Application::sharedApplication().delegate());
}

} // namespace

Foundation::Value ServerListViewController::pendingFileURL()
{
    const SwarmlyteAppDelegate* delegate = appDelegate();
    return delegate ? delegate->nFileURL() : Foundation::Value();
}

void ServerListViewController::clearPendingFileURL()
{
    if (SwarmlyteAppDelegate* delegate = appDelegate())
        delegate->setNFileURL({});
}

void ServerListViewController::addNewFile()
{
    // Over the server form the add-torrent screen would take the form with it when it goes, and
    // what the user typed there with it: the file waits until this screen shows again. So it does
    // while a modal screen comes or goes. Over an add-torrent screen it opens again.
    if (ViewController* top = topModalScreen();
        top && !(dynamic_cast<AddFileViewController*>(top) && top->isVisible())) {
        m_fileWaiting = true;
        return;
    }
    m_fileWaiting = false;
    auto screen = AddFileViewController::createWithServerList(
        kAddFileInterfaceFile, &m_serverSettingsList, pendingFileURL());
    screen->setDelegate(this);
    presentModalViewController(std::move(screen), true);
}

void ServerListViewController::viewDidAppear(bool animated)
{
    TableViewController::viewDidAppear(animated);
    if (m_fileWaiting && pendingFileURL())
        Foundation::performAfterDelay(shared_from_this(), 0, [this] { addNewFile(); });
}

UIKit::ViewController* ServerListViewController::topModalScreen()
{
    ViewController* root = this;
    while (root->parentViewController())
        root = root->parentViewController();
    ViewController* top = nullptr;
    for (ViewController* modal = root->modalViewController().get(); modal;
         modal = modal->modalViewController().get())
        top = modal;
    return top;
}

void ServerListViewController::addFileDidClickApply(
    std::shared_ptr<TransmissionServerSettings> serverSettings, const std::string&)
{
    // The pending URL may have changed since the screen opened: the latest hand-over is sent.
    const Foundation::Value url = pendingFileURL();
    const std::optional<std::string> bytes = Foundation::dataWithContentsOfURL(url);
    if (!bytes)
        Foundation::SystemLog::write(
            "The handed-over file " + url.text() + " cannot be read; it is sent empty");
    const std::string metainfo = Foundation::Base64::encode(bytes.value_or(std::string()));
    if (serverSettings) {
        m_btrequest = std::make_shared<BTServerRequest>(std::move(serverSettings));
        m_btrequest->torrentAdd(metainfo);
    } else {
        Foundation::SystemLog::write(
            "No server was picked for the handed-over file; nothing is sent");
    }
    clearPendingFileURL();
    dismissModalViewController(true);
}

void ServerListViewController::addFileDidClickCancel()
{
    clearPendingFileURL();
    dismissModalViewController(true);
}
