#pragma once

#include <functional>
#include <string>

class FakeTransmission;
class ServerViewController;

// Draws what the torrent list opens, on the list's scripted daemon: the long-press menu of a row
// of each group, the remove sheet, the details pushed from a row, the session settings and the
// filter sheet opened from the toolbar. The list is as it was after. True when every picture
// was saved.
bool saveServerViewActionScreens(ServerViewController& screen, FakeTransmission& daemon,
    const std::function<void()>& settle, const std::function<bool(const std::string& name)>& save);
