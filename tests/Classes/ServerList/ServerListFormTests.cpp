/*
 * Drives the server form from the list screen and checks what each way of closing it does to the
 * list. Saving a new server appends the form's record, saving an edit swaps one record for the
 * form's copy, and cancelling changes nothing. The tests copy the list beforehand, and since it
 * holds pointers, later comparisons tell whether a record is still the same object.
 */
#include "ServerListTest.h"

#include "AddServerViewController.h"

#include "UIKit/BarButtonItem.h"
#include "UIKit/Button.h"
#include "UIKit/Event.h"
#include "UIKit/NavigationController.h"
#include "UIKit/TableView.h"
#include "UIKit/Window.h"
#include "Views/ProgressOverlay.h"

#include <QElapsedTimer>

namespace {

class ServerListFormTest : public ServerListTest {
protected:
    void openWithThree()
    {
        openScreen();
        m_screen->setServerSettingsList(
            { makeRecord("A", "a", "1"), makeRecord("B", "b", "2"), makeRecord("C", "c", "3") });
        // The records go in without the form, so the table is reloaded before its cells are looked
        // up.
        m_table->reloadData();
    }
};

TEST_F(ServerListFormTest, SaveOfANewServerAppendsWithTheSavedOverlay)
{
    openWithThree();
    const auto existing = m_screen->serverSettingsList();
    m_screen->navigationItem().rightBarButtonItem()->performAction();
    AddServerViewController* form = presentedForm();
    ASSERT_TRUE(form);
    // An empty index path marks a new server; an edit carries the path of its row instead.
    EXPECT_EQ(form->editingIndexPath().length(), 0u);
    form->nSettings()->setName("D");
    form->nSettings()->setIp("https://d.example");

    const auto saved = form->nSettings();
    // Started before the save, so the time measured covers the overlay's whole showing and cannot
    // come out too short.
    QElapsedTimer shown;
    shown.start();
    form->saveServer();
    const auto hud = m_screen->hud();
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->superview(), m_window.get());
    EXPECT_EQ(hud->labelText(), "Settings saved");
    EXPECT_EQ(hud->mode(), Views::ProgressOverlayMode::CustomView);
    EXPECT_EQ(hud->animationType(), Views::ProgressOverlayAnimation::Zoom);
    EXPECT_DOUBLE_EQ(hud->minShowTime(), 0.8);

    ASSERT_EQ(m_screen->serverSettingsList().size(), 4u);
    for (std::size_t index = 0; index < existing.size(); ++index)
        EXPECT_EQ(m_screen->serverSettingsList()[index], existing[index]);
    EXPECT_EQ(m_screen->serverSettingsList()[3], saved);
    // The row shows the host without the typed scheme, and port 9091 although the test set none.
    EXPECT_EQ(cellAt(3).ipPort()->text(), "IP:d.example:9091");

    spin(600);
    EXPECT_TRUE(hud->isShowing()) << "the overlay stays up at least 0.8 s";
    ASSERT_TRUE(eventually([this] { return !m_screen->hud(); }));
    EXPECT_GE(shown.elapsed(), 800);
    EXPECT_FALSE(hud->superview());
    EXPECT_TRUE(modalGone());
}

TEST_F(ServerListFormTest, EditButtonOpensThatRowsRecordAndSaveReplacesIt)
{
    openWithThree();
    const auto before = m_screen->serverSettingsList();
    m_screen->toggleEdit();
    tapEditButton(1);
    AddServerViewController* form = presentedForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->editingIndexPath(), UIKit::IndexPath::indexPathForRow(1, 0));
    EXPECT_EQ(form->nSettings()->name().text(), "B");
    EXPECT_NE(form->nSettings(), before[1]) << "the form works on a copy";
    form->nSettings()->setName("B2");
    form->saveServer();

    const auto& after = m_screen->serverSettingsList();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1]->name().text(), "B2");
    EXPECT_EQ(after[2], before[2]);
    // The old record still says B: saving puts the copy in its place and does not write through to
    // it.
    EXPECT_EQ(before[1]->name().text(), "B");
    EXPECT_EQ(cellAt(1).name()->text(), "B2");
    EXPECT_TRUE(modalGone());
}

TEST_F(ServerListFormTest, CancelLeavesTheListAsItWas)
{
    openWithThree();
    const auto before = m_screen->serverSettingsList();
    m_screen->toggleEdit();
    tapEditButton(2);
    AddServerViewController* form = presentedForm();
    ASSERT_TRUE(form);
    form->nSettings()->setName("changed");
    form->cancelServer();
    EXPECT_TRUE(modalGone());
    EXPECT_EQ(m_screen->serverSettingsList(), before);
    // Equal lists only prove equal pointers, so the name is checked too, in case the form had
    // renamed the shared record.
    EXPECT_EQ(before[2]->name().text(), "C");
    EXPECT_FALSE(m_screen->hud());
}

TEST_F(ServerListFormTest, EditActionWithoutATouchOnARowOpensNothing)
{
    openWithThree();
    m_screen->toggleEdit();
    // Sending the action straight from the button brings no touch, so there is no position from
    // which to find a row.
    auto* button = dynamic_cast<UIKit::Button*>(cellAt(0).editingAccessoryView());
    ASSERT_TRUE(button);
    button->sendActionsForControlEvents(UIKit::ControlEvent::TouchUpInside);
    spin(50);
    EXPECT_FALSE(m_navigation->modalViewController());
}

} // namespace
