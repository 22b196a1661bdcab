#include "ServerListScreenshots.h"

#include "ServerListViewController.h"
#include "TransmissionServerSettings.h"

#include "UIKit/TableView.h"

#include <memory>

namespace {

std::shared_ptr<TransmissionServerSettings> sampleServer(const std::string& name, const std::string& ip, const std::string& port)
{
    auto record = std::make_shared<TransmissionServerSettings>();
    record->clearSettings();
    record->setDefaults();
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
        sampleServer("Seedbox", "seedbox.example.net", "443"), sampleServer("Office", "10.0.0.12", "9091") });
    screen.tableView()->reloadData();
    settle();
    bool saved = save("server-list");
    screen.toggleEdit();
    settle();
    saved = save("server-list-editing") && saved;
    screen.toggleEdit();
    screen.setServerSettingsList({});
    screen.tableView()->reloadData();
    settle();
    return saved;
}
