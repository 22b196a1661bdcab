/*
 * Shows the torrent details screen with canned data and saves it at three scroll positions. The
 * server record points at a port where the screen's own request fails, and the sample JSON is then
 * posted as a notification in the reply's place. Once the overlay has gone, the table is scrolled
 * and drawn again, and the navigation stack is put back.
 */
#include "FileDetailsScreenshots.h"

#include "BTServerRequest.h"
#include "FileDetailsViewController.h"
#include "TransmissionServerSettings.h"
#include "TransmissionUnits.h"

#include "Foundation/JsonReader.h"
#include "Foundation/NotificationCenter.h"
#include "UIKit/NavigationController.h"
#include "UIKit/TableView.h"

#include <memory>

namespace {

// What a daemon answers for a torrent that is half way down and whose tracker refuses it.
constexpr const char* kSampleAnswer
    = R"json({"torrents":[{"activityDate":1704463380,"addedDate":1704380000,
    "bandwidthPriority":1,"comment":"Debian CD from cdimage.debian.org","corruptEver":16384,
    "creator":"mktorrent 1.1","dateCreated":1707562000,"doneDate":0,"downloadLimit":2500,
    "downloadLimited":true,"downloadedEver":301989888,"errorString":"Tracker gave HTTP response code 404 (Not Found)",
    "haveValid":299892736,"isPrivate":false,"name":"debian-12.5.0-amd64-netinst.iso","percentDone":0.4523,
    "status":4,"uploadLimit":100,"uploadLimited":false,"uploadRatio":0.1834,"uploadedEver":55383244}]})json";

} // namespace

bool saveFileDetailsScreens(UIKit::NavigationController& navigation,
    const std::function<void()>& settle, const std::function<bool(const std::string& name)>& save)
{
    auto server = std::make_shared<TransmissionServerSettings>();
    server->setDefaults();
    // Nothing listens there: the screen's own torrent-get fails, and the sample answers instead.
    server->setIp("127.0.0.1");
    server->setPort("1");
    // The screen and the notification below must share this one object, since it is posted as the
    // sender.
    const auto request = std::make_shared<BTServerRequest>(server);
    auto units = std::make_shared<TransmissionUnits>();
    units->setSpeedBytes(Foundation::Value::integer(1024));

    const auto screen = FileDetailsViewController::create(
        "FileDetailsView", request, Foundation::Value::integer(3), units);
    screen->setTitle("File details");
    navigation.pushViewController(screen, false);
    // Posted after the push, when the screen exists to receive it. The sample's figures agree:
    // 55383244 bytes up over 301989888 down gives the ratio 0.1834.
    Foundation::NotificationCenter::defaultCenter().post(
        std::to_string(kTagFileDetails), request.get(), Foundation::readJson(kSampleAnswer));
    // The overlay waits for its minimum time before it fades.
    settle();
    settle();
    bool saved = save("file-details");

    const auto table = screen->fileDetailsView();
    // Puts the given row at the bottom edge, so the picture shows the rows leading up to it. The
    // jump is not animated, but the table still gets time to settle.
    const auto scrolledTo = [&](int row, int section, const std::string& name) {
        table->scrollToRowAtIndexPath(UIKit::IndexPath::indexPathForRow(row, section),
            UIKit::TableViewScrollPosition::Bottom, false);
        settle();
        return save(name);
    };
    // Arguments are row, then section, both counted from 0: the eighth row of the second section.
    saved = scrolledTo(7, 1, "file-details-transfer") && saved;
    saved = scrolledTo(3, 4, "file-details-limits") && saved;

    navigation.popViewControllerAnimated(false);
    navigation.setToolbarHidden(true, false);
    settle();
    return saved;
}
