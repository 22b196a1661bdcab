/*
 * Checks a torrent row without a window or table. newCell builds a fresh cell for each test, which
 * then fills it through its setters and reads the result back from the cell's views. The first
 * four tests compare properties: empty defaults, the layout as a table of expected subviews, and
 * the status image and group position over repeated calls. The last one puts a filled cell into a
 * dark parent view, renders that to a file and samples its pixels, so that it covers what the
 * property checks can't: that the views really paint.
 */
#include "TorrentCell.h"

#include "UIKit/Image.h"
#include "UIKit/ImageView.h"
#include "UIKit/Label.h"
#include "UIKit/ProgressView.h"
#include "Views/GroupedCellBackgroundView.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

using namespace UIKit;

namespace {

// The cell is held by a shared pointer because the drawing test hands it to a parent view through
// addSubview.
std::shared_ptr<TorrentCell> newCell()
{
    return std::make_shared<TorrentCell>(TableViewCellStyle::Default, "ServerViewControllerCellID");
}

TEST(TorrentCell, ANewCellShowsNothingUntilFilled)
{
    const auto cell = newCell();
    EXPECT_EQ(cell->reuseIdentifier(), "ServerViewControllerCellID");
    for (const Label* label : { cell->torrentName(), cell->percentDone(), cell->torrentActivity(),
             cell->speedRate(), cell->ratio() }) {
        // Stops the test here, since the next line reads through the pointer.
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), "");
    }
    EXPECT_EQ(cell->progressView()->progress(), 0);
    EXPECT_EQ(cell->statusImg()->image(), nullptr);
    EXPECT_NE(cell->dlImage(), nullptr);
    EXPECT_NE(cell->ulImage(), nullptr);
    EXPECT_NE(cell->pauseImage(), nullptr);
}

TEST(TorrentCell, ViewsLieWhereTheRowDrawsThemInThatOrder)
{
    const auto cell = newCell();
    // The rows stand in subview order, which is part of what is checked. A null font name marks a
    // view that is not a label; the font fields of such a row are never read.
    const struct {
        const View* view;
        Rect frame;
        const char* fontName;
        double fontSize;
    } cases[] = {
        { cell->statusImg(), Rect(11, 31, 25, 25), nullptr, 0 },
        { cell->torrentName(), Rect(51, 7, 229, 25), "HelveticaNeue-Bold", 11 },
        { cell->progressView(), Rect(51, 36, 178, 9), nullptr, 0 },
        { cell->percentDone(), Rect(238, 30, 42, 22), "HelveticaNeue", 10 },
        { cell->torrentActivity(), Rect(51, 45, 222, 15), "HelveticaNeue", 11 },
        { cell->speedRate(), Rect(51, 60, 222, 15), "HelveticaNeue", 11 },
        { cell->ratio(), Rect(51, 75, 240, 15), "HelveticaNeue", 11 },
    };
    const auto& subviews = cell->contentView()->subviews();
    // Has to stop the test on a mismatch: the loop below uses one index for both lists and would
    // run past the shorter one.
    ASSERT_EQ(subviews.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(subviews[i].get(), cases[i].view) << "view " << i << " in its place";
        EXPECT_EQ(cases[i].view->frame(), cases[i].frame) << "view " << i;
        if (const auto* label = dynamic_cast<const Label*>(cases[i].view)) {
            EXPECT_EQ(label->font().fontName(), cases[i].fontName) << "view " << i;
            EXPECT_EQ(label->font().pointSize(), cases[i].fontSize) << "view " << i;
            EXPECT_EQ(label->textColor(), Color::whiteColor()) << "view " << i;
            EXPECT_TRUE(label->backgroundColor().isClear()) << "view " << i;
            EXPECT_EQ(label->numberOfLines(), 1);
            EXPECT_EQ(label->textAlignment(), TextAlignment::Left);
        }
    }
    EXPECT_EQ(cell->progressView()->progressViewStyle(), ProgressViewStyle::Default);
}

TEST(TorrentCell, EachStatusShowsItsImageAndAnyOtherClearsIt)
{
    const auto cell = newCell();
    const auto pause = cell->pauseImage();
    const auto download = cell->dlImage();
    const auto upload = cell->ulImage();
    // The null rows stand between the others to catch a stale image. Status 16 shows the pause
    // image, 4 replaces it, and -1 must then leave nothing of the download image behind.
    const struct {
        int status;
        std::shared_ptr<const Image> shown;
    } cases[] = {
        { 0, pause },
        { 2, nullptr },
        { 16, pause },
        { 4, download },
        { -1, nullptr },
        { 6, upload },
        { 1, nullptr },
        { 8, upload },
        { 3, nullptr },
        { 0, pause },
        { 32, nullptr },
    };
    // One cell, filled again and again as the table reuses it.
    for (const auto& entry : cases) {
        cell->setStatus(entry.status);
        // Shared pointers compare by address, so the view must hold the very image object the
        // cell's getter returned, not an equal copy.
        EXPECT_EQ(cell->statusImg()->image(), entry.shown) << "status " << entry.status;
    }
    // If the getters returned one and the same image, the table above could not tell the statuses
    // apart.
    EXPECT_NE(pause, download);
    EXPECT_NE(download, upload);
}

TEST(TorrentCell, ThePositionGoesToTheGroupedBackground)
{
    const auto cell = newCell();
    const auto* background
        = dynamic_cast<const Views::GroupedCellBackgroundView*>(cell->backgroundView());
    ASSERT_NE(background, nullptr);
    // The closing 1 comes after 3, so the position has to follow a call that lowers it too.
    for (const int position : { 0, 1, 2, 3, 1 }) {
        cell->setPosition(position);
        EXPECT_EQ(background->position(), position);
    }
}

// A row filled as the torrent list fills a downloading torrent, drawn over the list's dark
// background: the status image, the white name and the progress fill show where they belong.
TEST(TorrentCell, AFilledRowDrawsItsImageTextsAndProgress)
{
    auto list = std::make_shared<View>(Rect(0, 0, 320, 92));
    list->setBackgroundColor(Color::colorWithWhite(0.1));
    const auto cell = newCell();
    cell->setFrame(Rect(0, 0, 320, 92));
    cell->torrentName()->setText("debian-12.5.0-amd64-netinst.iso");
    cell->progressView()->setProgress(0.5f);
    cell->percentDone()->setText("50.00%");
    cell->torrentActivity()->setText("Downloading from 3 of 12 peers.");
    cell->speedRate()->setText("DL:1.25 MB/s UL: 12.00 KB/s");
    cell->ratio()->setText("329.25 MB of 658.50 MB");
    cell->setStatus(4);
    cell->setPosition(0);
    list->addSubview(cell);
    const std::string path = "/tmp/torrent-cell-downloading.png";
    ASSERT_TRUE(list->renderToImage(path));
    const QImage image(QString::fromStdString(path));

    // Counts pixels lighter than 220 of 255, which the background of 0.1 white, about 26, does not
    // reach. The right and bottom edges are excluded: Rect(51, 7, 229, 25) covers x 51 to 279 and
    // y 7 to 31.
    const auto whitePixelsIn = [&](const Rect& rect) {
        int count = 0;
        for (int y = int(rect.y()); y < int(rect.maxY()); ++y) {
            for (int x = int(rect.x()); x < int(rect.maxX()); ++x)
                count += image.pixelColor(x, y).lightness() > 220 ? 1 : 0;
        }
        return count;
    };
    EXPECT_GT(whitePixelsIn(Rect(51, 7, 229, 25)), 50) << "the name";
    EXPECT_GT(whitePixelsIn(Rect(51, 75, 240, 15)), 30) << "the last line";
    EXPECT_EQ(whitePixelsIn(Rect(290, 75, 20, 15)), 0) << "nothing right of the texts";
    // The image view starts at (11, 31), so pixel (12, 12) of the image is looked for at (23, 43)
    // of the row. The tolerance of 40 leaves room for blending.
    const QColor download = cell->dlImage()->qImage().pixelColor(12, 12);
    const QColor drawn = image.pixelColor(11 + 12, 31 + 12);
    EXPECT_NEAR(drawn.red(), download.red(), 40);
    EXPECT_NEAR(drawn.green(), download.green(), 40);
    // The bar spans x 51 to 229, so at 0.5 the fill ends near 51 + 89 = 140. The samples at x 111
    // and 201 lie well to either side of that edge, and y 40 is inside the bar's 36 to 45.
    const QColor filled = image.pixelColor(51 + 60, 40);
    const QColor empty = image.pixelColor(51 + 150, 40);
    EXPECT_GT(filled.blue() - filled.red(), 60) << "blue up to half the bar";
    EXPECT_LT(std::abs(empty.blue() - empty.red()), 10) << "grey beyond";
}

} // namespace
