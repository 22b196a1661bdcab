/*
 * Checks the server list screen through the objects a user would see: table, cells, navigation bar
 * items and the "no servers" label. A typical test calls openScreen, puts records on m_screen
 * either directly with setServerSettingsList or through the add form, and then reads the cells
 * back with cellAt. A list set directly is followed by reloadData, so that the rows checked are
 * those of the new list. Deletion, editing and selection are driven by calling the table, the bar
 * items or the screen's row handler, with no pointer input involved.
 */
#include "ServerListTest.h"

#include "BTServerRequest.h"
#include "ServerViewController.h"
#include "TransmissionRequest.h"

#include "UIKit/BarButtonItem.h"
#include "UIKit/Button.h"
#include "UIKit/Image.h"
#include "UIKit/ImageView.h"
#include "UIKit/NavigationController.h"
#include "UIKit/TableView.h"
#include "Views/GroupedCellBackgroundView.h"

#include <vector>

namespace {

using ServerListTableTest = ServerListTest;

TEST_F(ServerListTableTest, FirstStartShowsOnlyTheEmptyListLabel)
{
    openScreen();
    EXPECT_EQ(rowCount(), 0);
    ASSERT_TRUE(labelShown());
    // The reference is taken only after labelShown has passed as an ASSERT, because that check
    // also proves the label exists.
    const UIKit::Label& label = *m_screen->noServersLabel();
    EXPECT_EQ(label.text(), "Tap + to add new server.");
    // The label is centred across the 320-point table: 70 + 180 / 2 = 160.
    EXPECT_EQ(label.frame(), UIKit::Rect(70, 173, 180, 21));
    EXPECT_EQ(label.font(), UIKit::Font::fontWithName("Helvetica-Bold", 14));
    EXPECT_EQ(label.textColor(), UIKit::Color::grayColor());
    EXPECT_EQ(label.shadowColor(), UIKit::Color::blackColor());
    EXPECT_EQ(label.shadowOffset(), (UIKit::Size { 0, 1 }));
    EXPECT_TRUE(m_table->backgroundColor().isPattern());
    EXPECT_EQ(m_table->separatorStyle(), UIKit::TableViewCellSeparatorStyle::None);
    const auto& add = m_screen->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(add && add->isSystemItem());
    EXPECT_EQ(add->systemItem(), UIKit::BarButtonItem::SystemItem::Add);
    EXPECT_EQ(m_screen->navigationItem().leftBarButtonItem(), m_screen->editButtonItem());
    EXPECT_EQ(m_screen->navigationItem().leftBarButtonItem()->title(), "Edit");
    EXPECT_FALSE(m_navigation->modalViewController()) << "nothing was handed over";
}

// One row count with the position expected of each row from top to bottom, so positions must hold
// exactly count entries.
struct PositionCase {
    int count;
    std::vector<int> positions;
};

class ServerListPositionTest : public ServerListTest,
                               public ::testing::WithParamInterface<PositionCase> { };

TEST_P(ServerListPositionTest, RowsTakeTheirPlaceInTheGroup)
{
    openScreen();
    ServerListViewController::ServerSettingsList list;
    for (int index = 0; index < GetParam().count; ++index)
        list.push_back(makeRecord("Server " + std::to_string(index),
            "10.0.0." + std::to_string(index), "909" + std::to_string(index)));
    m_screen->setServerSettingsList(list);
    m_table->reloadData();
    ASSERT_EQ(rowCount(), GetParam().count);
    EXPECT_FALSE(labelShown());
    for (int row = 0; row < GetParam().count; ++row) {
        ServerCell& cell = cellAt(row);
        EXPECT_EQ(cell.position(), GetParam().positions[std::size_t(row)]) << "row " << row;
        // The background view keeps a position of its own, and it has to agree with the cell's.
        EXPECT_EQ(
            dynamic_cast<Views::GroupedCellBackgroundView*>(cell.backgroundView())->position(),
            cell.position());
        EXPECT_EQ(cell.name()->text(), "Server " + std::to_string(row));
        EXPECT_EQ(cell.ipPort()->text(),
            "IP:10.0.0." + std::to_string(row) + ":909" + std::to_string(row));
    }
}

// The cases show the code: 0 is a row alone in the group, 1 the first, 2 the last and 3 one in
// between. Five rows therefore give 1, 3, 3, 3, 2, and two rows have no 3.
INSTANTIATE_TEST_SUITE_P(Counts, ServerListPositionTest,
    ::testing::Values(PositionCase { 1, { 0 } }, PositionCase { 2, { 1, 2 } },
        PositionCase { 3, { 1, 3, 2 } }, PositionCase { 5, { 1, 3, 3, 3, 2 } }));

TEST_F(ServerListTableTest, AbsentFieldsShowAsEmptyText)
{
    openScreen();
    m_screen->setServerSettingsList({ std::make_shared<TransmissionServerSettings>() });
    m_table->reloadData();
    EXPECT_EQ(cellAt(0).name()->text(), "");
    // The text is "IP:" + address + ":" + port. With both absent, only the fixed parts remain.
    EXPECT_EQ(cellAt(0).ipPort()->text(), "IP::");
}

TEST_F(ServerListTableTest, CellHoldsItsLabelsAndImagesInItsContentView)
{
    // The cell is made without a table or a screen, so what is checked here comes from its
    // constructor alone.
    ServerCell cell(UIKit::TableViewCellStyle::Default, "id");
    // The frames fit together in a 60-point row: both labels end at 66 + 233 = 299, where the
    // disclosure image begins, the name ends at 31, just above the address at 32, and the server
    // image has 14 points above and below its 32.
    const std::vector<std::pair<UIKit::View*, UIKit::Rect>> expected = {
        { cell.name(), UIKit::Rect(66, 10, 233, 21) },
        { cell.ipPort(), UIKit::Rect(66, 32, 233, 21) },
        { cell.serverTypeImg(), UIKit::Rect(20, 14, 32, 32) },
        { cell.disclosureImg(), UIKit::Rect(299, 23, 10, 13) },
    };
    for (const auto& [view, frame] : expected) {
        ASSERT_TRUE(view);
        EXPECT_EQ(view->superview(), cell.contentView());
        EXPECT_EQ(view->frame(), frame);
    }
    EXPECT_TRUE(cell.serverTypeImg()->image());
    EXPECT_TRUE(cell.disclosureImg()->image());
    EXPECT_EQ(cell.name()->font(), UIKit::Font::fontWithName("Arial-BoldMT", 14));
    EXPECT_EQ(cell.ipPort()->textColor(), UIKit::Color::colorWithRed(0.65, 0.92, 0.62));
    EXPECT_TRUE(dynamic_cast<Views::GroupedCellBackgroundView*>(cell.backgroundView()));
}

TEST_F(ServerListTableTest, EmptyLabelFollowsTheFirstAddAndTheLastDeletion)
{
    openScreen();
    ASSERT_TRUE(labelShown());
    addThroughForm(*makeRecord("Home", "192.168.1.2", "9091"));
    EXPECT_EQ(rowCount(), 1);
    EXPECT_FALSE(labelShown());

    // The row is deleted in editing mode, as a user would have to do it, and the label must come
    // back without any reload by the test.
    m_screen->toggleEdit();
    ServerCell& cell = cellAt(0);
    m_table->deleteConfirmed(cell);
    EXPECT_TRUE(m_screen->serverSettingsList().empty());
    EXPECT_EQ(rowCount(), 0);
    EXPECT_TRUE(labelShown());
}

TEST_F(ServerListTableTest, DeletingRemovesThatRowsRecordOnly)
{
    openScreen();
    const auto first = makeRecord("A", "a", "1");
    const auto second = makeRecord("B", "b", "2");
    const auto third = makeRecord("C", "c", "3");
    m_screen->setServerSettingsList({ first, second, third });
    m_table->reloadData();
    m_screen->toggleEdit();
    m_table->deleteConfirmed(cellAt(1));
    // The lists hold shared pointers, so this compares identity: the two records left must be the
    // same objects as before, not equal copies.
    EXPECT_EQ(m_screen->serverSettingsList(),
        (ServerListViewController::ServerSettingsList { first, third }));
    // There is no reloadData after the deletion, so the remaining cells must have been given new
    // positions by the deletion itself. Of 1, 3, 2 the middle row goes, leaving 1, 2, and C moves
    // from row 2 to row 1.
    EXPECT_EQ(cellAt(0).position(), 1);
    EXPECT_EQ(cellAt(1).position(), 2);
    EXPECT_EQ(cellAt(1).name()->text(), "C");
}

TEST_F(ServerListTableTest, EditToggleTwiceReturnsToEdit)
{
    openScreen();
    m_screen->setServerSettingsList({ makeRecord("A", "a", "1") });
    m_table->reloadData();
    const auto& add = m_screen->navigationItem().rightBarButtonItem();
    const auto& edit = m_screen->navigationItem().leftBarButtonItem();
    // The accessory button is already attached while the table is not in editing mode, so it can
    // be examined before the toggle.
    const auto* editAccessory = cellAt(0).editingAccessoryView();
    ASSERT_TRUE(editAccessory);
    EXPECT_EQ(editAccessory->frame().size, (UIKit::Size { 49, 30 }));
    EXPECT_TRUE(dynamic_cast<const UIKit::Button*>(editAccessory)
                    ->imageForState(UIKit::ControlState::Normal));

    edit->performAction();
    EXPECT_TRUE(m_table->isEditing());
    EXPECT_FALSE(add->isEnabled());
    EXPECT_EQ(edit->title(), "Done");
    EXPECT_EQ(edit->style(), UIKit::BarButtonItem::Style::Done);
    EXPECT_TRUE(cellAt(0).isEditing());
    // The action is sent straight to the item, so being disabled has to stop the action itself and
    // not merely change how the item looks.
    add->performAction();
    EXPECT_FALSE(m_navigation->modalViewController()) << "Add is disabled while editing";

    edit->performAction();
    EXPECT_FALSE(m_table->isEditing());
    EXPECT_TRUE(add->isEnabled());
    EXPECT_EQ(edit->title(), "Edit");
    EXPECT_EQ(edit->style(), UIKit::BarButtonItem::Style::Plain);
    EXPECT_FALSE(cellAt(0).isEditing());
}

TEST_F(ServerListTableTest, ATapOnAServerPushesItsTorrentListOnTheListsOwnRecord)
{
    openScreen();
    m_screen->setServerSettingsList(
        { makeRecord("A", "a", "1"), makeRecord("Seedbox", "127.0.0.1", "1") });
    m_table->reloadData();
    const auto path = UIKit::IndexPath::indexPathForRow(1, 0);
    // The row is selected first because calling the handler directly selects nothing. Without this
    // step the check at the end, that the selection is gone, would pass for no reason.
    m_table->selectRowAtIndexPath(path, false);
    m_screen->didSelectRowAtIndexPath(*m_table, path);
    ASSERT_EQ(m_navigation->viewControllers().size(), 2u);
    const auto* list = dynamic_cast<ServerViewController*>(m_navigation->topViewController().get());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->nibName(), "ServerView");
    EXPECT_EQ(list->title(), "Seedbox");
    EXPECT_TRUE(list->hidesBottomBarWhenPushed());
    // Both sides are pointers to the record, so the pushed screen must work on the very object in
    // the list.
    EXPECT_EQ(list->btrequest()->tRequest().serverSettings(), m_screen->serverSettingsList()[1])
        << "not a copy";

    m_navigation->popViewControllerAnimated(false);
    // Popping without animation may still leave the reappearance to the event loop, so the test
    // waits for it before looking at the selection.
    ASSERT_TRUE(eventually([this] { return m_screen->isVisible(); }));
    EXPECT_FALSE(m_table->indexPathForSelectedRow())
        << "the selection goes when the list shows again";
}

} // namespace
