/*
 * Checks a three-segment control by clicking it, reading its geometry, loading one from interface
 * text and sampling its drawn colours. Clicks are aimed with centreOf, which turns a segment's
 * frame into root coordinates, and a selection made by touch comes back through the ValueChanged
 * action, which appends the new index to changes. The colour test renders the control to an image
 * file, reads it back and compares one pixel per segment.
 */
#include "MouseDriver.h"

#include "UIKit/Font.h"
#include "UIKit/InterfaceFile.h"
#include "UIKit/SegmentedControl.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace UIKit;

namespace {

class SegmentedControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root->setBackgroundColor(Color::blackColor());
        // Placed away from the root's origin, so segment coordinates and root coordinates differ.
        // The width of 180 gives three segments of 60 points.
        control->setFrame(Rect(115, 10, 180, 30));
        root->addSubview(control);
        // The action reads the index from the control, so the new selection must be in place
        // before the event is sent.
        control->addTarget(
            this, [this] { changes.push_back(control->selectedSegmentIndex()); },
            ControlEvent::ValueChanged);
        root->widget()->show();
    }
    void TearDown() override { root->widget()->hide(); }
    Point centreOf(std::size_t segment) const
    {
        // Segment 2 lies at (120, 0) in the control and the control at (115, 10) in the root, so
        // its centre comes out as (265, 25).
        const Rect frame = control->convertRectToView(control->segmentFrame(segment), root.get());
        return { frame.midX(), frame.midY() };
    }

    std::shared_ptr<View> root = std::make_shared<View>(Rect(0, 0, 320, 100));
    std::shared_ptr<SegmentedControl> control
        = std::make_shared<SegmentedControl>(std::vector<std::string> { "Low", "Normal", "High" });
    std::vector<int> changes;
    // Bound to the root when constructed, so root must stay declared above it: members are
    // initialised in declaration order.
    MouseDriver mouse { *root };
};

TEST_F(SegmentedControlTest, ATapOnAnotherSegmentSelectsItAndReportsTheChange)
{
    EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControlNoSegment);
    control->setSelectedSegmentIndex(1);
    EXPECT_TRUE(changes.empty()) << "selecting from code sends nothing";
    mouse.click(centreOf(2));
    EXPECT_EQ(changes, std::vector<int> { 2 });
    mouse.click(centreOf(2));
    EXPECT_EQ(changes.size(), 1u) << "the selected segment tapped again changes nothing";
    // Segment 2 is selected here, so a control that acted on either the press or the release would
    // show 0 or 1.
    mouse.press(centreOf(0));
    mouse.moveTo(centreOf(1));
    mouse.release(centreOf(1));
    EXPECT_EQ(control->selectedSegmentIndex(), 2)
        << "a touch that ends on another segment is no tap";
    control->setEnabled(false);
    mouse.click(centreOf(0));
    EXPECT_EQ(control->selectedSegmentIndex(), 2);
}

TEST_F(SegmentedControlTest, SegmentsShareTheWidthAndAnIndexOutOfRangeSelectsNone)
{
    EXPECT_EQ(control->numberOfSegments(), 3u);
    EXPECT_EQ(control->titleForSegmentAtIndex(1), "Normal");
    EXPECT_EQ(control->segmentFrame(0), Rect(0, 0, 60, 30));
    EXPECT_EQ(control->segmentFrame(2), Rect(120, 0, 60, 30));
    control->setSelectedSegmentIndex(1);
    // The new segment goes in front, so "Normal" moves from index 1 to 2 and the selected index
    // must follow it.
    control->insertSegmentWithTitle("None", 0, false);
    EXPECT_EQ(control->selectedSegmentIndex(), 2) << "the selection stays on its segment";
    // With four segments the valid indices are 0 to 3. An index of 4 clears the selection instead
    // of settling on the last segment.
    control->setSelectedSegmentIndex(4);
    EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControlNoSegment);
    // Built without a frame, so the control chooses its own size; two equal segments must each
    // hold the longer title.
    const SegmentedControl fitted(std::vector<std::string> { "Filter", "Sort" });
    EXPECT_EQ(fitted.frame().height(), 44) << "the plain style's height";
    EXPECT_GT(fitted.frame().width(), 2 * Font::boldSystemFontOfSize(13).widthOfText("Filter"));
}

TEST_F(SegmentedControlTest, AnInterfaceFileGivesTitlesSelectionStyleAndTint)
{
    const auto file = InterfaceFile::loadText(
        R"({ "objects": [ { "id": "s", "class": "SegmentedControl", "properties": {
        "frame": [20, 200, 280, 30], "segments": ["Filter", "Sort"], "selectedSegmentIndex": 1,
        "segmentedControlStyle": "bar", "tintColor": [0.33, 0.33, 0.33] } } ] })");
    ASSERT_TRUE(file.ok()) << file.error();
    const auto loaded = file.object("s").as<SegmentedControl>();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->titleForSegmentAtIndex(0), "Filter");
    EXPECT_EQ(loaded->numberOfSegments(), 2u);
    EXPECT_EQ(loaded->selectedSegmentIndex(), 1);
    EXPECT_EQ(loaded->segmentedControlStyle(), SegmentedControlStyle::Bar);
    EXPECT_EQ(loaded->tintColor(), Color::colorWithRed(0.33, 0.33, 0.33));
}

// The colour low in a segment, away from its title.
QColor segmentColor(const QImage& image, const SegmentedControl& control, std::size_t segment)
{
    const Rect frame = control.segmentFrame(segment);
    // The frame is used without conversion because the image starts at the control's own corner.
    // Segment 1 of the 180 by 30 control is sampled at (66, 25).
    return image.pixelColor(int(frame.x()) + 6, int(frame.maxY()) - 5);
}

TEST_F(SegmentedControlTest, ThePlainStyleShowsTheSelectionBlueAndTheBarStyleTakesTheTint)
{
    control->setSelectedSegmentIndex(1);
    // Black would darken the unselected segments if the plain style used it, which makes the
    // lightness check below meaningful.
    control->setTintColor(Color::blackColor());
    ASSERT_TRUE(control->renderToImage("/tmp/uikit-segmented-plain.png"));
    const QImage plain("/tmp/uikit-segmented-plain.png");
    const QColor selected = segmentColor(plain, *control, 1);
    EXPECT_GT(selected.blue(), selected.red() + 80) << "the selected segment is blue";
    EXPECT_GT(segmentColor(plain, *control, 0).lightness(), 170)
        << "the plain style ignores the tint";

    control->setSegmentedControlStyle(SegmentedControlStyle::Bar);
    control->setTintColor(Color::darkGrayColor());
    ASSERT_TRUE(control->renderToImage("/tmp/uikit-segmented-bar.png"));
    const QImage bar("/tmp/uikit-segmented-bar.png");
    const QColor unselected = segmentColor(bar, *control, 0);
    EXPECT_NEAR(unselected.red(), unselected.blue(), 3) << "grey as the tint";
    EXPECT_NEAR(unselected.lightness(), 85, 20);
    EXPECT_LT(segmentColor(bar, *control, 1).lightness(), unselected.lightness())
        << "the selected segment is darker";
}

} // namespace
