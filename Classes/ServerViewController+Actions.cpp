#include "ServerViewController.h"

#include "AddFileViewController.h"
#include "BTServerRequest.h"
#include "ServerHeaderView.h"
#include "TransmissionRequest.h"

#include "UIKit/BarButtonItem.h"
#include "UIKit/Image.h"
#include "UIKit/TargetAction.h"

using Foundation::Value;
using namespace UIKit;

namespace {

constexpr const char* kAddFileInterfaceFile = "AddFileView";
constexpr float kSpeedLimitOverlaySeconds = 0.8f;

} // namespace

void ServerViewController::configRightNavButton()
{
    navigationItem().setRightBarButtonItem(
        BarButtonItem::createWithImage(Image::named("AddToolbar.png"), BarButtonItem::Style::Plain,
            targetAction(*this, &ServerViewController::addTorrentFromLink)));
}

void ServerViewController::addTorrentFromLink()
{
    // The record lives in this screen's request object, which outlives the modal screen.
    auto screen = AddFileViewController::createWithServerSettings(
        kAddFileInterfaceFile, m_btrequest->tRequest().serverSettings().get());
    screen->setDelegate(this);
    presentModalViewController(std::move(screen), true);
}

void ServerViewController::addFileDidClickApply(
    std::shared_ptr<TransmissionServerSettings>, const std::string& fileLink)
{
    m_btrequest->torrentAddFromLink(fileLink);
    dismissModalViewController(true);
}

void ServerViewController::addFileDidClickCancel()
{
    dismissModalViewController(true);
}

void ServerViewController::turtleModeSwitch()
{
    const bool on = !m_turtleMode;
    if (m_serverHeader)
        m_serverHeader->enableTurtleIndicator(on);
    m_turtleMode = on;
    showHudWithImage(Image::named("TurtleHUD.png"), on ? "Speed limit ON" : "Speed limit OFF",
        kSpeedLimitOverlaySeconds);
    // Nothing waits for the daemon: a failed switch is reported like any other failure.
    m_btrequest->requestSessionSet(
        Value::dictionary({ { "alt-speed-enabled", Value::integer(on ? 1 : 0) } }));
}

void ServerViewController::handleLongPressOnCell(GestureRecognizer&)
{
    // The long-press menu comes with the torrent actions; until then a long press opens nothing.
}

void ServerViewController::showFileDetailsForIndexPath(const IndexPath&)
{
    // The torrent details screen comes with the torrent actions; until then this opens nothing.
}

void ServerViewController::sessionSettings()
{
    // The session settings screen comes with the torrent actions; until then this opens nothing.
}

void ServerViewController::filterSwitch()
{
    // The filter and sort sheet comes with the torrent actions; until then this opens nothing.
}
