/*
 * Implements the fixture that opens a server form and performs gestures on it by row number. One
 * of the two open methods has to run before the gestures, because it sets the form and the table
 * they use. Gestures go through cell(), which scrolls the row into sight and lays the table out,
 * so they can move the table as a side effect.
 */
#include "ServerFormTest.h"

#include "UIKit/BarButtonItem.h"
#include "UIKit/Switch.h"
#include "UIKit/TableView.h"
#include "UIKit/View.h"

void ServerFormTest::TearDown()
{
    // The first responder is shared by the whole process, so a field left editing would still be
    // active in the next test.
    if (UIKit::View* responder = UIKit::View::currentFirstResponder())
        responder->resignFirstResponder();
}

void ServerFormTest::openNewForm()
{
    m_form = std::make_shared<AddServerViewController>("AddServerView");
    m_form->setDelegate(&m_delegate);
    m_form->view()->layoutIfNeeded();
    m_table = m_form->addServerView();
    ASSERT_TRUE(m_table) << "the interface file gives no table";
    m_table->layoutIfNeeded();
}

void ServerFormTest::openEditForm(
    const TransmissionServerSettings& record, UIKit::IndexPath indexPath)
{
    m_form
        = std::make_shared<AddServerViewController>("AddServerView", record, std::move(indexPath));
    m_form->setDelegate(&m_delegate);
    m_form->view()->layoutIfNeeded();
    m_table = m_form->addServerView();
    ASSERT_TRUE(m_table) << "the interface file gives no table";
    m_table->layoutIfNeeded();
}

UIKit::IndexPath ServerFormTest::indexPathOf(int rownum)
{
    // Rows 0 to 5 are section 0, rows 6 to 8 section 1 and row 9 section 2: number 7 becomes row 7
    // - 6 = 1 of section 1.
    if (rownum <= 5)
        return UIKit::IndexPath::indexPathForRow(rownum, 0);
    if (rownum <= 8)
        return UIKit::IndexPath::indexPathForRow(rownum - 6, 1);
    return UIKit::IndexPath::indexPathForRow(0, 2);
}

ServerSettingsCell& ServerFormTest::cell(int rownum)
{
    const UIKit::IndexPath path = indexPathOf(rownum);
    m_table->scrollToRowAtIndexPath(path, UIKit::TableViewScrollPosition::None, false);
    m_table->layoutIfNeeded();
    const auto found
        = std::dynamic_pointer_cast<ServerSettingsCell>(m_table->cellForRowAtIndexPath(path));
    // Throwing stops the test at a missing cell or one of another class, before a reference is
    // made from a null pointer.
    if (!found)
        throw std::runtime_error("no form cell for row " + std::to_string(rownum));
    return *found;
}

UIKit::TextField& ServerFormTest::field(int rownum)
{
    const auto& textField = cell(rownum).inputField();
    if (!textField)
        throw std::runtime_error("row " + std::to_string(rownum) + " has no text field");
    return *textField;
}

void ServerFormTest::type(int rownum, const std::string& text)
{
    field(rownum).userEdited(text);
}

void ServerFormTest::tapRow(int rownum)
{
    const UIKit::IndexPath path = indexPathOf(rownum);
    // Called for its scrolling alone; the returned cell is not needed.
    cell(rownum);
    m_table->selectRowAtIndexPath(path, false);
    m_form->didSelectRowAtIndexPath(*m_table, path);
}

void ServerFormTest::tapSwitch()
{
    UIKit::Switch& control = *cell(6).switchControl();
    control.setOn(!control.isOn());
    // Sent after the state has changed, so the form's handler finds the new value.
    control.sendActionsForControlEvents(UIKit::ControlEvent::ValueChanged);
}

bool ServerFormTest::saveEnabled() const
{
    return m_form->saveServerButton()->isEnabled();
}

std::shared_ptr<TransmissionServerSettings> ServerFormTest::sampleRecord()
{
    auto record = std::make_shared<TransmissionServerSettings>();
    record->clearSettings();
    // Defaults come before the sample's own values, which would otherwise be overwritten; port
    // 9092 and interval 10 differ from the defaults 9091 and 3, so a test can tell them apart.
    record->setDefaults();
    record->setName("Living-room NAS");
    record->setIp("nas.example");
    record->setPort("9092");
    record->setUser("admin");
    record->setPwd("secret");
    record->setSslEnabled("1");
    record->setSslUser("proxy");
    record->setSslPwd("hidden");
    record->setAutoRefreshInterval("10");
    return record;
}
