#pragma once

#include <functional>
#include <string>

class ServerListViewController;

// Opens a sample server from the server list on a scripted daemon and draws its torrent list:
// each filter, the rows of every status, search, the pull header, the toolbar with automatic
// refresh, the overlays and the failure alert. Each picture's name goes to `save`; the server
// list is empty again after. True when every picture was saved.
bool saveServerViewScreens(ServerListViewController& servers, const std::function<void()>& settle,
    const std::function<bool(const std::string& name)>& save);
