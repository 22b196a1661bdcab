/*
 * Saves two pictures of the add-torrent screen: one built from a file URL and a server list, the
 * other from a single server with a link on the pasteboard. Both go through one helper that
 * presents, settles, saves and dismisses, so the second starts from the bare presenter.
 */
#include "AddFileScreenshots.h"

#include "AddFileViewController.h"
#include "TransmissionServerSettings.h"

#include "UIKit/Pasteboard.h"
#include "UIKit/ViewController.h"

#include <memory>

namespace {

std::shared_ptr<TransmissionServerSettings> sampleServer(
    const std::string& name, const std::string& ip)
{
    auto record = std::make_shared<TransmissionServerSettings>();
    record->clearSettings();
    record->setDefaults();
    // Set after the defaults, which could otherwise replace the sample values.
    record->setName(name);
    record->setIp(ip);
    return record;
}

bool saveScreen(UIKit::ViewController& presenter, std::shared_ptr<AddFileViewController> screen,
    const std::function<void()>& settle, const std::function<bool(const std::string&)>& save,
    const std::string& name)
{
    presenter.presentModalViewController(screen, false);
    settle();
    const bool saved = save(name);
    presenter.dismissModalViewController(false);
    // Lets the dismissal finish before the caller presents another screen.
    settle();
    return saved;
}

} // namespace

bool saveAddFileScreens(UIKit::ViewController& presenter, const std::function<void()>& settle,
    const std::function<bool(const std::string& name)>& save)
{
    const AddFileViewController::ServerList servers { sampleServer(
                                                          "Living room NAS", "nas.example.org"),
        sampleServer("Seedbox", "seedbox.example.net"), sampleServer("Office", "10.0.0.12") };
    const auto fileScreen = AddFileViewController::createWithServerList("AddFileView", &servers,
        Foundation::Value::url(
            "file:///home/user/Downloads/debian-12.5.0-amd64-netinst.iso.torrent"));
    bool saved = saveScreen(presenter, fileScreen, settle, save, "add-torrent-file");

    // The link is in place before the link screen is created, so it is there whenever that screen
    // reads the pasteboard.
    UIKit::Pasteboard::generalPasteboard().setString(
        "https://cdimage.example.org/debian-12.5.0-amd64-netinst.iso.torrent");
    const auto linkScreen
        = AddFileViewController::createWithServerSettings("AddFileView", servers.front().get());
    // The save stands left of `&&`, so this picture is attempted even if the first one failed.
    return saveScreen(presenter, linkScreen, settle, save, "add-torrent-link") && saved;
}
