/*
 * Puts a details screen into a real window and navigation controller, and gives the tests helpers
 * that find a row's controls and work them with mouse and keys. SetUp builds the surroundings,
 * openScreen makes the request object and pushes the screen, and waitForTable must succeed before
 * rows are looked up. The cell helpers scroll the wanted row into sight, so using one may move
 * another row out. A missing cell or control throws, which ends the test at the look-up, while
 * toolbarItem returns null.
 */
#include "FileDetailsTest.h"

#include "BTServerRequest.h"
#include "TransmissionServerSettings.h"
#include "TransmissionUnits.h"
#include "support/Fixtures.h"
#include "support/Mouse.h"

#include "Foundation/JsonReader.h"
#include "Foundation/NotificationCenter.h"
#include "UIKit/Application.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/Label.h"
#include "UIKit/NavigationController.h"
#include "UIKit/SegmentedControl.h"
#include "UIKit/Switch.h"
#include "UIKit/TableView.h"
#include "UIKit/TextField.h"
#include "UIKit/Toolbar.h"
#include "UIKit/Window.h"

#include <QLineEdit>
#include <QTest>

#include <stdexcept>

using Foundation::Value;

// The call is recorded before the pop, so the record stands whatever the pop sets off. With no
// navigation controller set, it only records.
void RecordingDetailsDelegate::didClickStatusControlButton(int button, int forId)
{
    statusControls.emplace_back(button, forId);
    if (navigation)
        navigation->popViewControllerAnimated(false);
}

void RecordingDetailsDelegate::didClickApply()
{
    ++applies;
    if (navigation)
        navigation->popViewControllerAnimated(false);
}

void FileDetailsTest::SetUp()
{
    UIKit::Application::sharedApplication().reset();
    m_list = std::make_shared<UIKit::ViewController>();
    m_list->setTitle("Torrents");
    m_navigation = std::make_shared<UIKit::NavigationController>(m_list);
    m_window = std::make_shared<UIKit::Window>(UIKit::Rect(0, 0, 320, 480));
    m_window->addSubview(m_navigation->view());
    m_window->makeKeyAndVisible();
    m_window->layoutIfNeeded();
    m_delegate.navigation = m_navigation.get();
    // Sizes in steps of 1024, to show that the lent units are the ones used.
    m_units = std::make_shared<TransmissionUnits>();
    // With this step 1536 bytes read 1.50 KB; steps of 1000 would give 1.54.
    m_units->setSpeedBytes(Value::integer(1024));
}

void FileDetailsTest::TearDown()
{
    // Editing ends while the field and its screen still exist.
    if (UIKit::View* responder = UIKit::View::currentFirstResponder())
        responder->resignFirstResponder();
    // Fades still under way hold the views they move.
    spin(400);
    // The screen is let go before the controller and window that showed it, and the shared
    // application is reset last, so the next test starts without this window.
    m_screen.reset();
    m_navigation.reset();
    m_list.reset();
    m_window.reset();
    m_request.reset();
    UIKit::Application::sharedApplication().reset();
}

void FileDetailsTest::openScreen(
    std::shared_ptr<TransmissionServerSettings> settings, int torrentID)
{
    m_settings = std::move(settings);
    // Made from the member, because the parameter has just been moved from.
    m_request = std::make_shared<BTServerRequest>(m_settings);
    m_screen = FileDetailsViewController::create(
        "FileDetailsView", m_request, Value::integer(torrentID), m_units);
    // A failed ASSERT leaves only this function, so a caller that must stop as well has to check
    // for it.
    ASSERT_TRUE(m_screen);
    m_screen->setDelegate(&m_delegate);
    m_screen->setTitle("File details");
    m_screen->tableView()->setFrame(UIKit::Rect(0, 0, 320, 30));
    m_navigation->pushViewController(m_screen, false);
    // A bare pointer to a table the screen owns; it is good only as long as m_screen keeps that
    // screen alive.
    m_table = m_screen->fileDetailsView().get();
    ASSERT_TRUE(m_table) << "the interface file gives no table";
    ASSERT_EQ(m_table, m_screen->tableView().get()) << "the outlet is the screen's own table";
    m_window->layoutIfNeeded();
}

bool FileDetailsTest::waitForTable()
{
    // The overlay takes every touch until it has gone.
    return eventually([this] {
        // The data and the table are both checked, since the table could still lag behind the data
        // it is built from.
        return m_screen->fileDetails().size() == 5 && m_table->numberOfSections() == 5
            && !m_screen->hud();
    });
}

void FileDetailsTest::deliver(const Value& torrents)
{
    // Posting under the tag's number reaches the screen without the server. Tests read the rows
    // right afterwards, so they count on observers being called before post returns.
    Foundation::NotificationCenter::defaultCenter().post(
        std::to_string(kTagFileDetails), nullptr, Value::dictionary({ { "torrents", torrents } }));
}

Value FileDetailsTest::fixtureTorrent(const std::string& fileName)
{
    // Only the first torrent of the file is used.
    return Foundation::readJson(fixtureText(fileName))["arguments"]["torrents"].at(0);
}

bool FileDetailsTest::eventually(const std::function<bool()>& done, int timeoutMs)
{
    // The event loop runs while waiting, so replies and timers can make the condition true; on
    // time-out the result is false.
    return QTest::qWaitFor(done, timeoutMs);
}

void FileDetailsTest::spin(int milliseconds)
{
    QTest::qWait(milliseconds);
}

UIKit::TableViewCell& FileDetailsTest::cellAt(int section, int row)
{
    const auto path = UIKit::IndexPath::indexPathForRow(row, section);
    m_table->scrollToRowAtIndexPath(path, UIKit::TableViewScrollPosition::None, false);
    // Without this layout a row just scrolled in might have no cell yet, and the look-up would
    // throw.
    m_table->layoutIfNeeded();
    const auto cell = m_table->cellForRowAtIndexPath(path);
    if (!cell)
        throw std::runtime_error("no cell in sight for section " + std::to_string(section) + " row "
            + std::to_string(row));
    return *cell;
}

std::string FileDetailsTest::shownValue(int section, int row)
{
    UIKit::View& content = *cellAt(section, row).contentView();
    // The first of these tags that belongs to a label wins; the error row, for one, uses 152.
    for (const int tag : { 12, 152, 11 }) {
        if (const auto label = std::dynamic_pointer_cast<UIKit::Label>(content.viewWithTag(tag)))
            return label->text();
    }
    throw std::runtime_error(
        "no value label in section " + std::to_string(section) + " row " + std::to_string(row));
}

UIKit::TextField& FileDetailsTest::rateField(int row)
{
    // Row 0 is the download rate and row 2 the upload rate. Rows 1 and 3 hold switches, so asking
    // for them ends in the throw below.
    const int tag = row == 0 ? FileDetailsViewController::kDownloadRateTag
                             : FileDetailsViewController::kUploadRateTag;
    const auto field = std::dynamic_pointer_cast<UIKit::TextField>(
        cellAt(4, row).contentView()->viewWithTag(tag));
    if (!field)
        throw std::runtime_error("no rate field in row " + std::to_string(row));
    return *field;
}

QLineEdit& FileDetailsTest::lineEditOf(UIKit::TextField& field)
{
    // Keys are sent to the Qt line edit inside the field, so they take the same way as real
    // typing.
    auto* lineEdit = field.widget()->findChild<QLineEdit*>();
    if (!lineEdit)
        throw std::runtime_error("the text field has no line edit");
    return *lineEdit;
}

UIKit::Switch& FileDetailsTest::limitSwitch(int row)
{
    // Row 1 is the download switch and row 3 the upload switch.
    const int tag = row == 1 ? FileDetailsViewController::kDownloadLimitedTag
                             : FileDetailsViewController::kUploadLimitedTag;
    const auto control
        = std::dynamic_pointer_cast<UIKit::Switch>(cellAt(4, row).contentView()->viewWithTag(tag));
    if (!control)
        throw std::runtime_error("no limit switch in row " + std::to_string(row));
    return *control;
}

UIKit::SegmentedControl& FileDetailsTest::priorityControl()
{
    const auto control = std::dynamic_pointer_cast<UIKit::SegmentedControl>(
        cellAt(3, 0).contentView()->viewWithTag(FileDetailsViewController::kPriorityTag));
    if (!control)
        throw std::runtime_error("no priority control");
    return *control;
}

void FileDetailsTest::click(UIKit::View& view)
{
    const UIKit::Rect bounds = view.bounds();
    clickMouse(view, UIKit::Point { bounds.width() / 2, bounds.height() / 2 });
}

void FileDetailsTest::clickSegment(int segment)
{
    UIKit::SegmentedControl& control = priorityControl();
    // The segment's frame lies within the control, so its origin is added to reach the middle of
    // that segment.
    const UIKit::Rect frame = control.segmentFrame(std::size_t(segment));
    clickMouse(control,
        UIKit::Point { frame.origin.x + frame.width() / 2, frame.origin.y + frame.height() / 2 });
}

void FileDetailsTest::typeRate(int row, const std::string& text)
{
    click(cellAt(4, row));
    UIKit::TextField& field = rateField(row);
    ASSERT_TRUE(field.isFirstResponder()) << "a tap on the rate row focuses its field";
    QLineEdit& lineEdit = lineEditOf(field);
    // With everything selected the first key replaces the old text. Keys arrive one by one, so a
    // limit on length acts on each character.
    lineEdit.selectAll();
    QTest::keyClicks(&lineEdit, QString::fromStdString(text));
}

std::shared_ptr<UIKit::BarButtonItem> FileDetailsTest::toolbarItem(int tag) const
{
    for (const auto& item : m_navigation->toolbar().items()) {
        // Spaces are passed over, so one that shares the tag is not taken for a button.
        if (!item->isSpace() && item->tag() == tag)
            return item;
    }
    return nullptr;
}

bool FileDetailsTest::toolbarShown() const
{
    return !m_navigation->isToolbarHidden();
}

bool FileDetailsTest::applyEnabled()
{
    const auto& apply = m_screen->navigationItem().rightBarButtonItem();
    // A screen without a right button counts as not enabled.
    return apply && apply->isEnabled();
}
