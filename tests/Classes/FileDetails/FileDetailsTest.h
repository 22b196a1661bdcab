#pragma once

#include "FileDetailsViewController.h"
#include "FileDetailsViewControllerDelegate.h"

#include "Foundation/Value.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class BTServerRequest;
class QLineEdit;
class TransmissionServerSettings;
class TransmissionUnits;

namespace UIKit {
class BarButtonItem;
class NavigationController;
class SegmentedControl;
class Switch;
class TableView;
class TableViewCell;
class TextField;
class ViewController;
class Window;
}

// What the details screen told the torrent list. Like the list, it pops the screen on each call.
class RecordingDetailsDelegate final : public FileDetailsViewControllerDelegate {
public:
    void didClickStatusControlButton(int button, int forId) override;
    void didClickApply() override;

    UIKit::NavigationController* navigation = nullptr;
    std::vector<std::pair<int, int>> statusControls;
    int applies = 0;
};

// A details screen pushed as the torrent list pushes it: onto a navigation controller in the key
// window, above a screen standing for the list, with a request object and units the test lends.
class FileDetailsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The request object is made for `settings` (kept by the test, as the list keeps its own).
    void openScreen(std::shared_ptr<TransmissionServerSettings> settings, int torrentID);
    // Until the table shows the five sections and the overlay has gone.
    bool waitForTable();
    // The answer to the screen's torrent-get, posted as the request object posts it.
    static void deliver(const Foundation::Value& torrents);
    static Foundation::Value fixtureTorrent(const std::string& fileName);

    static bool eventually(const std::function<bool()>& done, int timeoutMs = 5000);
    static void spin(int milliseconds);

    UIKit::TableViewCell& cellAt(int section, int row);
    // The text shown by the row's value label (tag 12, 152 or 11).
    std::string shownValue(int section, int row);
    UIKit::TextField& rateField(int row);
    QLineEdit& lineEditOf(UIKit::TextField& field);
    UIKit::Switch& limitSwitch(int row);
    UIKit::SegmentedControl& priorityControl();
    // Clicks with the mouse, as the user does, in the middle of `view` or of one segment.
    void click(UIKit::View& view);
    void clickSegment(int segment);
    // Taps the rate row, which focuses its field, and types over the field's whole text.
    void typeRate(int row, const std::string& text);
    std::shared_ptr<UIKit::BarButtonItem> toolbarItem(int tag) const;
    bool toolbarShown() const;
    bool applyEnabled();

    std::shared_ptr<UIKit::Window> m_window;
    std::shared_ptr<UIKit::ViewController> m_list;
    std::shared_ptr<UIKit::NavigationController> m_navigation;
    std::shared_ptr<TransmissionServerSettings> m_settings;
    std::shared_ptr<BTServerRequest> m_request;
    std::shared_ptr<TransmissionUnits> m_units;
    std::shared_ptr<FileDetailsViewController> m_screen;
    UIKit::TableView* m_table = nullptr;
    RecordingDetailsDelegate m_delegate;
};
