/*
 * Checks the info page, a table of five rows where row 2 holds the texts and row 3 the two link
 * buttons. The expected content of a row is computed in one place and compared with the cell on
 * screen, both at rest and while cells are reused during scrolling. Clicks go through the mouse
 * helpers, and the links they open land in a list instead of leaving the program. The last tests
 * check how the support mail link is built and escaped, which needs no window.
 */
#include "Foundation/Bundle.h"
#include "InfoCell.h"
#include "InfoSettings.h"
#include "InfoViewController.h"
#include "UIKit/Application.h"
#include "UIKit/Button.h"
#include "UIKit/Label.h"
#include "UIKit/Window.h"
#include "support/Mouse.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct Row {
    std::string label1, label2, label3, label4;
    bool buttons;
};

// Rows 0, 1 and 4 are blank with hidden buttons. Spelling out the blanks matters, since a reused
// cell that keeps an old text then fails the comparison.
Row expectedRow(int row)
{
    if (row == 2) {
        return { "Swarmlyte",
            "Version " + Foundation::Bundle::infoValue("CFBundleShortVersionString").text(),
            std::string(InfoSettings::kNoticeLine), std::string(InfoSettings::kSupportForumAddress),
            false };
    }
    return { "", "", "", "", row == 3 };
}

Row shownRow(const InfoCell& cell)
{
    // The flag follows the contact button alone; expectRow() checks the Twitter button separately.
    return { cell.label1()->text(), cell.label2()->text(), cell.label3()->text(),
        cell.label4()->text(), !cell.contactButton()->isHidden() };
}

void expectRow(const InfoCell& cell, int row)
{
    const Row shown = shownRow(cell), expected = expectedRow(row);
    EXPECT_EQ(shown.label1, expected.label1) << "row " << row;
    EXPECT_EQ(shown.label2, expected.label2) << "row " << row;
    EXPECT_EQ(shown.label3, expected.label3) << "row " << row;
    EXPECT_EQ(shown.label4, expected.label4) << "row " << row;
    EXPECT_EQ(!cell.contactButton()->isHidden(), expected.buttons) << "row " << row;
    EXPECT_EQ(!cell.twitterButton()->isHidden(), expected.buttons) << "row " << row;
}

// The info page in a window, its table `height` points high, opened links written down.
class InfoPageTest : public ::testing::Test {
protected:
    // The height decides how many of the 84-point rows are on screen. 431 points hold all five,
    // which need 5 * 84 = 420, while 100 points show at most three and force reuse.
    void show(double height)
    {
        UIKit::Application::sharedApplication().reset();
        UIKit::Application::sharedApplication().setOpenURLHandler([this](const std::string& url) {
            m_opened.push_back(url);
            // Returning true reports the link as opened, and the recorded address is all that
            // happens.
            return true;
        });
        auto table = std::make_shared<UIKit::TableView>(UIKit::Rect(0, 0, 320, height));
        table->setRowHeight(84);
        m_info->setView(table);
        // The controller keeps the table both as its view and as infoTableView, so the two are set
        // to the same object, as the interface file does.
        m_info->setInfoTableView(table);
        m_window->addSubview(m_info->view());
        m_window->makeKeyAndVisible();
        // Lays the table out now, so the tests can ask for cells without running an event loop.
        table->layoutIfNeeded();
    }
    void TearDown() override { UIKit::Application::sharedApplication().reset(); }

    std::shared_ptr<InfoCell> cellAt(int row)
    {
        // Null if the table has no cell for the row or the cell is not an InfoCell; the callers
        // that loop over rows assert on it.
        return std::dynamic_pointer_cast<InfoCell>(
            m_info->tableView()->cellForRowAtIndexPath(UIKit::IndexPath::indexPathForRow(row, 0)));
    }

    std::shared_ptr<UIKit::Window> m_window = std::make_shared<UIKit::Window>();
    std::shared_ptr<InfoViewController> m_info = std::make_shared<InfoViewController>();
    std::vector<std::string> m_opened;
};

TEST_F(InfoPageTest, FiveRowsOnTheTiledBackgroundWithoutSeparators)
{
    show(431);
    const auto table = m_info->tableView();
    EXPECT_TRUE(table->backgroundColor().isPattern());
    EXPECT_EQ(table->separatorStyle(), UIKit::TableViewCellSeparatorStyle::None);
    EXPECT_EQ(table->numberOfSections(), 1);
    ASSERT_EQ(table->numberOfRowsInSection(0), 5);
    for (int row = 0; row < 5; ++row) {
        const auto cell = cellAt(row);
        ASSERT_TRUE(cell) << "row " << row;
        EXPECT_EQ(cell->reuseIdentifier(), "InfoCell");
        EXPECT_EQ(cell->selectionStyle(), UIKit::TableViewCellSelectionStyle::None);
        expectRow(*cell, row);
    }
    const auto cell = cellAt(2);
    EXPECT_EQ(cell->label1()->font(), UIKit::Font::fontWithName("Helvetica-Bold", 14));
    EXPECT_EQ(cell->label4()->font(), UIKit::Font::fontWithName("Helvetica", 14));
    EXPECT_EQ(cell->label3()->frame(), UIKit::Rect(0, 42, 320, 21));
    EXPECT_EQ(cell->label2()->textAlignment(), UIKit::TextAlignment::Center);
    EXPECT_EQ(cell->label2()->textColor(), UIKit::Color::colorWithRed(0.65, 0.92, 0.62));
    // Both buttons are centred at x = 159.5 (135 + 49 / 2 and 129 + 61 / 2). The first ends at y =
    // 35 and the second starts at 40, so a click in the middle of one cannot hit the other.
    EXPECT_EQ(cell->contactButton()->frame(), UIKit::Rect(135, 5, 49, 30));
    EXPECT_EQ(cell->twitterButton()->frame(), UIKit::Rect(129, 40, 61, 23));
    EXPECT_TRUE(cell->contactButton()->imageForState(UIKit::ControlState::Normal));
}

TEST_F(InfoPageTest, ReusedCellsNeverShowAnotherRowsButtonsOrTexts)
{
    show(100);
    const auto table = m_info->tableView();
    std::set<const UIKit::TableViewCell*> cells;
    // The furthest scroll offset: 420 points of rows less the 100 visible give 320.
    const double bottom = 5 * 84 - 100;
    std::vector<double> offsets;
    // Down in steps of 23 (0 to 299), then up from 320 in steps of 31 (to 10). The unequal steps
    // stop at different places, so rows enter from either edge at varied positions.
    for (double y = 0; y <= bottom; y += 23)
        offsets.push_back(y);
    for (double y = bottom; y >= 0; y -= 31)
        offsets.push_back(y);
    for (const double y : offsets) {
        table->setContentOffset({ 0, y });
        table->layoutIfNeeded();
        for (const auto& path : table->indexPathsForVisibleRows()) {
            const auto cell = cellAt(path.row());
            ASSERT_TRUE(cell);
            // Collects the distinct cell objects seen during the whole scroll. Fewer than five for
            // five rows proves that some cell served more than one row; without that, the content
            // checks would say nothing about reuse.
            cells.insert(cell.get());
            expectRow(*cell, path.row());
        }
    }
    EXPECT_LT(cells.size(), 5u) << "cells were reused";
}

TEST_F(InfoPageTest, TheButtonsOpenTheMailLinkAndTheProfilePage)
{
    show(431);
    const auto cell = cellAt(3);
    ASSERT_TRUE(cell);
    for (const auto& button : { cell->contactButton(), cell->twitterButton() }) {
        const UIKit::Rect frame = button->frame();
        // A frame is given in the superview's coordinates, so the click has to be sent to the
        // superview.
        clickMouse(*button->superview(), { frame.midX(), frame.midY() });
    }
    // Compares the order too: the contact button was clicked first, so the mail link comes first.
    EXPECT_EQ(m_opened,
        (std::vector<std::string> { InfoViewController::supportMailLink(),
            std::string(InfoSettings::kSocialProfileAddress) }));
}

TEST_F(InfoPageTest, TappingARowOpensNothing)
{
    show(431);
    const auto table = m_info->tableView();
    for (int row = 0; row < 5; ++row) {
        const UIKit::Rect frame
            = table->rectForRowAtIndexPath(UIKit::IndexPath::indexPathForRow(row, 0));
        // x = 20 lies well left of the buttons, which start at x = 129, so even in row 3 the click
        // meets the row and not a button.
        clickMouse(*table, { 20, frame.midY() });
    }
    EXPECT_TRUE(m_opened.empty());
    expectRow(*cellAt(2), 2);
}

TEST(InfoMailLinkTest, CarriesTheEscapedSubjectAndAnEmptyBody)
{
    const std::string version = Foundation::Bundle::infoValue("CFBundleShortVersionString").text();
    // An empty version would let the comparison below pass with a link that names no version.
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(InfoViewController::supportMailLink(),
        "mailto:?to=" + std::string(InfoSettings::kSupportEmailAddress) + "&subject=Swarmlyte%20v"
            + version + "&body=");
}

TEST(InfoMailLinkTest, EscapesWhatMayNotStandInAURL)
{
    struct Case {
        const char* text;
        const char* escaped;
    };
    // Characters with a meaning in URLs, such as & and #, pass unchanged, so the function suits
    // whole links: an & inside a subject would start a new field. The percent sign itself becomes
    // %25, so text should not be escaped beforehand. Other characters turn into two upper-case hex
    // digits, as in newline, 10, to %0A.
    const Case cases[] = {
        { "Swarmlyte v1.0", "Swarmlyte%20v1.0" },
        { "support@swarmlyte.example", "support@swarmlyte.example" },
        { "a/b?c=d&e+f;g:h#i,j$k!l*m'n(o)p~q_r-s.t", "a/b?c=d&e+f;g:h#i,j$k!l*m'n(o)p~q_r-s.t" },
        { "100%", "100%25" },
        { "<\">{}|\\^`[]", "%3C%22%3E%7B%7D%7C%5C%5E%60%5B%5D" },
        { "tab\there\n", "tab%09here%0A" },
        { "", "" },
    };
    for (const Case& escaping : cases)
        EXPECT_EQ(InfoViewController::addingPercentEscapes(escaping.text), escaping.escaped)
            << escaping.text;
}

} // namespace
