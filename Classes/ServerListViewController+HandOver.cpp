#include "ServerListViewController.h"

#include "AddFileViewController.h"
#include "BTServerRequest.h"
#include "SwarmlyteAppDelegate.h"

#include "Foundation/Base64.h"
#include "Foundation/DataWithContentsOfURL.h"
#include "Foundation/SystemLog.h"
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
    auto screen = AddFileViewController::createWithServerList(kAddFileInterfaceFile, &m_serverSettingsList, pendingFileURL());
    screen->setDelegate(this);
    presentModalViewController(std::move(screen), true);
}

void ServerListViewController::addFileDidClickApply(std::shared_ptr<TransmissionServerSettings> serverSettings, const std::string&)
{
    // The pending URL may have changed since the screen opened: the latest hand-over is sent.
    const Foundation::Value url = pendingFileURL();
    const std::optional<std::string> bytes = Foundation::dataWithContentsOfURL(url);
    if (!bytes)
        Foundation::SystemLog::write("The handed-over file " + url.text() + " cannot be read; it is sent empty");
    const std::string metainfo = Foundation::Base64::encode(bytes.value_or(std::string()));
    if (serverSettings) {
        m_btrequest = std::make_shared<BTServerRequest>(std::move(serverSettings));
        m_btrequest->torrentAdd(metainfo);
    } else {
        Foundation::SystemLog::write("No server was picked for the handed-over file; nothing is sent");
    }
    clearPendingFileURL();
    dismissModalViewController(true);
}

void ServerListViewController::addFileDidClickCancel()
{
    clearPendingFileURL();
    dismissModalViewController(true);
}
