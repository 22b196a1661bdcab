// The rows: each torrent's texts and colours by status, positions, section headers, selection.
#include "ServerViewTest.h"

#include "ServerFilter.h"
#include "TorrentCell.h"

#include "UIKit/Font.h"
#include "UIKit/GradientLayer.h"
#include "UIKit/ImageView.h"
#include "UIKit/Label.h"
#include "UIKit/LongPressGestureRecognizer.h"
#include "UIKit/ProgressView.h"
#include "UIKit/TableView.h"
#include "Views/GroupedCellBackgroundView.h"

namespace {

using UIKit::Color;
using UIKit::IndexPath;

// Shows posted torrents as real table cells and checks what a user would see in them: texts,
// colours, images, row positions and section headers. showList posts an answer and lays the table
// out, and only then can cellAt fetch a cell, because the table hands out cells just for rows in
// sight. Tests that look at several sections must therefore make the table tall enough first.
class ServerViewRowsTest : public ServerViewTest {
protected:
    void SetUp() override
    {
        ServerViewTest::SetUp();
        makeScreen();
        giveTable();
    }
    void showList(const std::vector<QByteArray>& torrents)
    {
        postAnswer(kTagTorrentList, torrentsArguments(torrents));
        // The layout is forced here so that the cells exist when the test asks for them, without
        // waiting for the event loop.
        m_table->layoutIfNeeded();
    }
    // Throws when there is no such cell, since a function that returns a reference has nothing
    // else to give back; the test then fails with the section and row in the message. The
    // reference is good for as long as the table keeps the cell.
    TorrentCell& cellAt(int row, int section = 0)
    {
        auto cell = std::dynamic_pointer_cast<TorrentCell>(
            m_table->cellForRowAtIndexPath(IndexPath::indexPathForRow(row, section)));
        if (!cell)
            throw std::runtime_error("no torrent cell in sight at " + std::to_string(section) + "/"
                + std::to_string(row));
        return *cell;
    }
    // The cast is to a reference, so a cell with another kind of background throws std::bad_cast
    // and does not give a wrong number.
    static int position(const TorrentCell& cell)
    {
        return dynamic_cast<const Views::GroupedCellBackgroundView&>(*cell.backgroundView())
            .position();
    }
};

TEST_F(ServerViewRowsTest, EachStatusFillsItsThreeLinesAndOnlyADownloadErrorIsRed)
{
    struct Case {
        QByteArray element;
        const char* activity;
        bool red;
        const char* speed;
        const char* ratio;
    };
    // Both texts begin with a comma because torrentJson adds them after the fields it writes
    // itself. Units step by 1000 here: a rate of 1500 shows as 1.50 KB/s, and 2000000 bytes as
    // 2.00 MB.
    const std::string transfer
        = R"(,"peersSendingToUs":2,"peersConnected":5,"rateDownload":1500,"rateUpload":250,)"
          R"("haveValid":2000000,"sizeWhenDone":4000000)";
    const std::string seeding
        = R"(,"peersSendingToUs":3,"peersConnected":7,"rateUpload":2500,"sizeWhenDone":1000000000,)"
          R"("uploadedEver":500000000,"uploadRatio":0.5)";
    // For a downloading torrent errorString has three outcomes: empty means no error, a text turns
    // the line red, and a missing key turns it red as well, with nothing after the colon. That is
    // why other tests here send an empty errorString when they want a white line. A seeding
    // torrent with the same error text keeps its normal line in white.
    const Case cases[] = {
        { torrentJson(1, "t", 0, transfer), "Paused.", false, "", "" },
        { torrentJson(1, "t", 16), "Paused.", false, "", "" },
        { torrentJson(1, "t", 4, R"(,"errorString":"")" + transfer),
            "Downloading from 2 of 5 peers.", false, "DL:1.50 KB/s UL: 250.00 B/s",
            "2.00 MB of 4.00 MB" },
        { torrentJson(1, "t", 4, R"(,"errorString":"Tracker gone")" + transfer),
            "Tracker returned error:Tracker gone", true, "DL:1.50 KB/s UL: 250.00 B/s",
            "2.00 MB of 4.00 MB" },
        { torrentJson(1, "t", 4), "Tracker returned error:", true, "DL:0.00 B/s UL: 0.00 B/s",
            "0.00 B of 0.00 B" },
        { torrentJson(1, "t", 6, R"(,"errorString":"Tracker gone")" + seeding),
            "Seeding to 3 of 7 peers.", false, "UL: 2.50 KB/s",
            "1.00 GB, uploaded 500.00 MB (Ratio:0.50)." },
        { torrentJson(1, "t", 8, R"(,"uploadRatio":-1)"), "Seeding to 0 of 0 peers.", false,
            "UL: 0.00 B/s", "0.00 B, uploaded 0.00 B (Ratio:-1.00)." },
        { torrentJson(1, "t", 2, transfer), "/", false, "", "" },
        { torrentJson(1, "t", -3), "/", false, "", "" },
    };
    // The cases replace one another in the same row, and the red ones come before white ones, so a
    // colour left over from the previous torrent would be noticed.
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.element.toStdString());
        showList({ testCase.element });
        const TorrentCell& cell = cellAt(0);
        EXPECT_EQ(cell.torrentActivity()->text(), testCase.activity);
        EXPECT_EQ(cell.torrentActivity()->textColor(),
            testCase.red ? Color::redColor() : Color::whiteColor());
        EXPECT_EQ(cell.speedRate()->text(), testCase.speed);
        EXPECT_EQ(cell.ratio()->text(), testCase.ratio);
        EXPECT_EQ(cell.speedRate()->textColor(), Color::whiteColor());
    }
}

TEST_F(ServerViewRowsTest, ARowShowsNameProgressPercentageStatusImageAndADetailButton)
{
    // The fraction 0.4567 goes to the bar as it is and to the label as a percentage with two
    // decimals. The name mixes scripts to show that it reaches the label unchanged.
    showList(
        { torrentJson(3, "Ubuntu 24.04 ☃ Образ", 4, R"(,"percentDone":0.4567,"errorString":"")") });
    const TorrentCell& cell = cellAt(0);
    EXPECT_EQ(cell.reuseIdentifier(), ServerViewController::kCellIdentifier);
    EXPECT_EQ(cell.torrentName()->text(), "Ubuntu 24.04 ☃ Образ");
    EXPECT_FLOAT_EQ(cell.progressView()->progress(), 0.4567f);
    EXPECT_EQ(cell.percentDone()->text(), "45.67%");
    EXPECT_EQ(cell.statusImg()->image(), cell.dlImage());
    EXPECT_EQ(cell.accessoryType(), UIKit::TableViewCellAccessoryType::DetailDisclosureButton);
    EXPECT_EQ(cell.selectionStyle(), UIKit::TableViewCellSelectionStyle::None);
    ASSERT_EQ(cell.gestureRecognizers().size(), 1u);
    EXPECT_TRUE(
        dynamic_cast<const UIKit::LongPressGestureRecognizer*>(cell.gestureRecognizers()[0].get()));
}

TEST_F(ServerViewRowsTest, AReusedCellThatShowedAnErrorIsWhiteForTheNextTorrent)
{
    showList({ torrentJson(1, "broken", 4, R"(,"errorString":"unregistered torrent")") });
    // Only the address is needed later, to tell whether the table used the same cell again.
    TorrentCell* errorCell = &cellAt(0);
    ASSERT_EQ(errorCell->torrentActivity()->textColor(), Color::redColor());
    showList({ torrentJson(2, "fine", 4, R"(,"errorString":"")") });
    TorrentCell& cell = cellAt(0);
    // This check gives the colour check its meaning: a newly made cell could be white without
    // anything having been reset.
    EXPECT_EQ(&cell, errorCell) << "the same cell, reused";
    EXPECT_EQ(cell.torrentName()->text(), "fine");
    EXPECT_EQ(cell.torrentActivity()->textColor(), Color::whiteColor());
}

TEST_F(ServerViewRowsTest, PositionsFollowEachSectionsOwnRows)
{
    // Six rows of 95 and three headers of 22 make 636 points, so all rows are in sight and cellAt
    // finds each of them.
    m_table->setFrame(UIKit::Rect(0, 0, 320, 6 * 95 + 3 * 22));
    showList({ torrentJson(1, "d1", 4), torrentJson(2, "s1", 6), torrentJson(3, "s2", 6),
        torrentJson(4, "p1", 0), torrentJson(5, "p2", 0), torrentJson(6, "p3", 0) });
    // The values seen here are 0 for a row alone in its section, 1 for the first, 2 for the last
    // and 3 for one in between. Counting starts again in each section: row 0 of section 1 is the
    // second row of the table, yet its position is 1.
    EXPECT_EQ(position(cellAt(0, 0)), 0) << "one row";
    EXPECT_EQ(position(cellAt(0, 1)), 1);
    EXPECT_EQ(position(cellAt(1, 1)), 2);
    EXPECT_EQ(position(cellAt(0, 2)), 1);
    EXPECT_EQ(position(cellAt(1, 2)), 3);
    EXPECT_EQ(position(cellAt(2, 2)), 2);
}

TEST_F(ServerViewRowsTest, ASectionHeaderIsABlackGradientStripWithItsTitle)
{
    showList({ torrentJson(1, "only", 0) });
    const auto header = m_screen->viewForHeaderInSection(*m_table, 0);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame(), UIKit::Rect(0, 0, 320, 22));
    EXPECT_EQ(header->backgroundColor(), Color::blackColor());
    // The label is the only subview because the gradient is a layer; it is looked up among the
    // sublayers further down.
    ASSERT_EQ(header->subviews().size(), 1u);
    const auto* label = dynamic_cast<const UIKit::Label*>(header->subviews()[0].get());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Stopped");
    // The label starts 10 points in and is 310 wide, so it ends at the strip's right edge of 320.
    EXPECT_EQ(label->frame(), UIKit::Rect(10, 1, 310, 18));
    EXPECT_EQ(label->textColor(), Color::colorWithWhite(1, 0.75));
    EXPECT_EQ(label->shadowColor(), Color::grayColor());
    EXPECT_EQ(label->shadowOffset(), (UIKit::Size { 0, 1 }));
    EXPECT_EQ(label->font().fontName(), "Helvetica-Bold");
    EXPECT_EQ(label->font().pointSize(), 15);
    ASSERT_EQ(header->sublayers().size(), 1u);
    const auto* gradient = dynamic_cast<const UIKit::GradientLayer*>(header->sublayers()[0].get());
    ASSERT_TRUE(gradient);
    EXPECT_EQ(gradient->frame(), header->bounds());
    EXPECT_EQ(gradient->colors(),
        (std::vector<Color> { Color::colorWithRed(0.14, 0.14, 0.14), Color::blackColor() }));
    EXPECT_EQ(gradient->startPoint(), (UIKit::Point { 0.5, 0 }));
    EXPECT_EQ(gradient->endPoint(), (UIKit::Point { 0.1, 0.3 }));
    // The first header is still held by the test, so a second view cannot have its address by
    // chance.
    EXPECT_NE(m_screen->viewForHeaderInSection(*m_table, 0), header) << "a new view on each call";
}

TEST_F(ServerViewRowsTest, APositionBeyondTheRowsDesignatesNoTorrent)
{
    // With one section of one row, 0/0 is the only valid position. The others go past the last
    // row, past the last section and below zero, and each must give no torrent without reaching
    // into the lists.
    showList({ torrentJson(1, "only", 0) });
    EXPECT_TRUE(m_screen->torrentAtIndexPath(IndexPath::indexPathForRow(0, 0)));
    EXPECT_FALSE(m_screen->torrentAtIndexPath(IndexPath::indexPathForRow(1, 0)));
    EXPECT_FALSE(m_screen->torrentAtIndexPath(IndexPath::indexPathForRow(0, 1)));
    EXPECT_FALSE(m_screen->torrentAtIndexPath(IndexPath::indexPathForRow(-1, 0)));
}

} // namespace
