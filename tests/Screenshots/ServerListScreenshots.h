#pragma once

#include <functional>
#include <string>

class ServerListViewController;

// Fills the server list on screen with three sample servers, in plain and in editing mode, and
// hands each picture's name to `save` (which draws the window); the list is empty again after.
// True when every picture was saved.
bool saveServerListScreens(ServerListViewController& screen, const std::function<void()>& settle,
    const std::function<bool(const std::string& name)>& save);
