/*
 * Fills the server list with sample records and saves it in normal mode, in edit mode and with
 * names in many scripts. Each new list is followed by a table reload and a settling pause before
 * drawing. The screen is left empty and out of edit mode.
 */
#include "ServerListScreenshots.h"

#include "ServerListViewController.h"
#include "TransmissionServerSettings.h"

#include "UIKit/TableView.h"

#include <memory>

namespace {

std::shared_ptr<TransmissionServerSettings> sampleServer(
    const std::string& name, const std::string& ip, const std::string& port)
{
    auto record = std::make_shared<TransmissionServerSettings>();
    record->clearSettings();
    record->setDefaults();
    // Name, address and port are set after the defaults, so they are the values that last.
    record->setName(name);
    record->setIp(ip);
    record->setPort(port);
    return record;
}

} // namespace

bool saveServerListScreens(ServerListViewController& screen, const std::function<void()>& settle,
    const std::function<bool(const std::string& name)>& save)
{
    screen.setServerSettingsList({ sampleServer("Living room NAS", "nas.example.org", "9091"),
        sampleServer("Seedbox", "seedbox.example.net", "443"),
        sampleServer("Office", "10.0.0.12", "9091") });
    screen.tableView()->reloadData();
    settle();
    bool saved = save("server-list");
    // Switches edit mode on; the second toggle below switches it off again, so the scripts picture
    // shows the normal list.
    screen.toggleEdit();
    settle();
    saved = save("server-list-editing") && saved;
    screen.toggleEdit();
    // Names in any script are drawn with glyphs from the fallback faces, never as boxes.
    screen.setServerSettingsList(
        { sampleServer("种子 トレント Торрент Ünïcødé 🐢", "nas.example.org", "9091"),
            sampleServer("家のサーバー", "192.168.1.20", "9091"),
            sampleServer("Сервер в офисе", "10.0.0.12", "9091"),
            sampleServer("서울 시드박스", "seoul.example.kr", "443"),
            sampleServer("Ελληνικός διακομιστής", "10.0.0.30", "9091"),
            sampleServer("خادم المنزل", "10.0.0.40", "9091"),
            sampleServer("हिन्दी सर्वर · เซิร์ฟเวอร์", "10.0.0.50", "9091") });
    // Replacing the list and refreshing the table are separate steps, and the reload makes the
    // rows follow the new records.
    screen.tableView()->reloadData();
    settle();
    saved = save("server-list-scripts") && saved;
    // Clears the samples, because the caller goes on to use this same screen for later pictures.
    screen.setServerSettingsList({});
    screen.tableView()->reloadData();
    settle();
    return saved;
}
