/*
 * Presents the session settings screen in a window of its own and plays clicks and keys into it.
 * `open` has to come first: it builds the request object, the window, the presenting controller
 * and the screen, and teardown lets them go with the screen first, because the screen was given a
 * reference to the request object. Gestures on a row go through `cell`, which scrolls it into
 * sight so that the click meets a control that is laid out. The waiting helpers run Qt's event
 * loop, which lets network answers and animations proceed meanwhile.
 */
#include "SessionSettingsScreenTest.h"

#include "BTServerRequest.h"
#include "TransmissionServerSettings.h"
#include "support/Mouse.h"

#include "UIKit/Application.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/Switch.h"
#include "UIKit/TableView.h"
#include "UIKit/TextField.h"
#include "UIKit/Window.h"

#include <QLineEdit>
#include <QTest>

#include <stdexcept>

void SessionSettingsScreenTest::TearDown()
{
    // Focus is given up while the field and its window still exist.
    if (UIKit::View* responder = UIKit::View::currentFirstResponder())
        responder->resignFirstResponder();
    // A test that never called `open` has no presenter, and one that dismissed the screen itself
    // has nothing left to dismiss.
    if (m_presenter && m_presenter->modalViewController())
        m_presenter->dismissModalViewController(false);
    // Fades still under way hold the views they move.
    spin(400);
    m_screen.reset();
    m_presenter.reset();
    m_window.reset();
    m_btreq.reset();
    UIKit::Application::sharedApplication().reset();
}

void SessionSettingsScreenTest::open(std::shared_ptr<TransmissionServerSettings> record)
{
    m_record = std::move(record);
    m_btreq = std::make_unique<BTServerRequest>(m_record);
    m_window = std::make_shared<UIKit::Window>(UIKit::Rect(0, 0, 320, 480));
    m_presenter = std::make_shared<UIKit::ViewController>();
    m_window->addSubview(m_presenter->view());
    m_window->makeKeyAndVisible();
    m_screen = std::make_shared<SessionSettingsViewController>("SessionSettingsView", *m_btreq);
    m_screen->setDelegate(&m_delegate);
    m_presenter->presentModalViewController(m_screen, false);
    m_window->layoutIfNeeded();
    ASSERT_TRUE(m_screen->sessionSettingsView()) << "the interface file gives no table";
}

bool SessionSettingsScreenTest::awaitRows(int timeoutMs)
{
    // Three sections alone would not do: while the overlay is up it covers the window and would
    // take the clicks.
    return eventually(
        [this] { return m_screen->dataSourceArray().size() == 3 && !m_screen->hud(); }, timeoutMs);
}

bool SessionSettingsScreenTest::eventually(const std::function<bool()>& done, int timeoutMs)
{
    return QTest::qWaitFor(done, timeoutMs);
}

void SessionSettingsScreenTest::spin(int milliseconds)
{
    QTest::qWait(milliseconds);
}

const SessionSettingsViewController::Row& SessionSettingsScreenTest::row(
    int section, int index) const
{
    return m_screen->dataSourceArray().at(std::size_t(section)).controls.at(std::size_t(index));
}

UIKit::TableViewCell& SessionSettingsScreenTest::cell(int section, int index)
{
    UIKit::TableView& table = *m_screen->sessionSettingsView();
    const UIKit::IndexPath path = UIKit::IndexPath::indexPathForRow(index, section);
    table.scrollToRowAtIndexPath(path, UIKit::TableViewScrollPosition::None, false);
    table.layoutIfNeeded();
    const auto found = table.cellForRowAtIndexPath(path);
    // Thrown rather than asserted: the method returns a reference, and a fatal gtest assertion can
    // only leave a function that returns void.
    if (!found)
        throw std::runtime_error(
            "no cell for row " + std::to_string(index) + " of section " + std::to_string(section));
    return *found;
}

QLineEdit* SessionSettingsScreenTest::lineEdit(UIKit::TextField& field)
{
    return field.widget()->findChild<QLineEdit*>();
}

void SessionSettingsScreenTest::type(int section, int index, const QString& keys)
{
    UIKit::TextField& textField = field(section, index);
    clickMouse(
        textField, UIKit::Point(textField.bounds().width() - 2, textField.bounds().height() / 2));
    QLineEdit* edit = lineEdit(textField);
    // The click may set the caret anywhere in the text; moved to the end, the keys are appended,
    // so "9" typed into "104" gives "1049".
    edit->end(false);
    QTest::keyClicks(edit, keys);
}

void SessionSettingsScreenTest::retype(int section, int index, const QString& keys)
{
    UIKit::TextField& textField = field(section, index);
    clickMouse(
        textField, UIKit::Point(textField.bounds().width() - 2, textField.bounds().height() / 2));
    QLineEdit* edit = lineEdit(textField);
    // With the whole text selected, the first key replaces it. Empty `keys` would send no event at
    // all, so clearing the field takes a Delete.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (keys.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, keys);
}

void SessionSettingsScreenTest::tapSwitch(int section, int index)
{
    UIKit::Switch& control = switchControl(section, index);
    clickMouse(control, UIKit::Point(control.bounds().width() / 2, control.bounds().height() / 2));
}

void SessionSettingsScreenTest::tapRow(int section, int index)
{
    UIKit::TableViewCell& rowCell = cell(section, index);
    // The label's side of the row, away from its control.
    clickMouse(rowCell, UIKit::Point(40, rowCell.bounds().height() / 2));
}

bool SessionSettingsScreenTest::applyEnabled() const
{
    return m_screen->applyServerButton()->isEnabled();
}
