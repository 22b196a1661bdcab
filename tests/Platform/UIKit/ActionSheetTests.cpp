/*
 * Drives action sheets in a 320 by 480 window with simulated mouse clicks and checks their button
 * order, position, modality, dismissal and colours. A sheet slides in, so tests wait for its final
 * position before they tap or measure. The recorder stores each dismissal with the number of views
 * then left in the window, which shows whether the sheet was removed before its delegate was told.
 */
#include "MouseDriver.h"

#include "UIKit/ActionSheet.h"
#include "UIKit/ActionSheetDelegate.h"
#include "UIKit/Button.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace UIKit;

namespace {

// Writes down each dismissal with how many views the window still held then.
struct Recorder final : ActionSheetDelegate {
    explicit Recorder(const View& window)
        : window(window)
    {
    }
    void didDismissWithButtonIndex(ActionSheet&, int buttonIndex) override
    {
        indices.push_back(buttonIndex);
        // Counted during the callback, since a later count could not show the order of removal and
        // notice.
        windowViews.push_back(window.subviews().size());
    }
    const View& window;
    std::vector<int> indices;
    std::vector<std::size_t> windowViews;
};

// Gives three buttons: 0 removes and deletes, 1 removes from the server, 2 cancels.
std::shared_ptr<ActionSheet> removeSheet(ActionSheetDelegate* delegate)
{
    return ActionSheet::create("Remove file", delegate, "Cancel", "Remove and delete local data",
        { "Remove from server" });
}

class ActionSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root->setBackgroundColor(Color::whiteColor());
        // This view stays in the window throughout, so a window without a sheet still counts at
        // least one subview.
        root->addSubview(std::make_shared<View>(Rect(0, 0, 320, 431)));
        root->widget()->show();
    }
    void TearDown() override
    {
        // Takes down sheets a test left open; a shown sheet stays alive by itself and would
        // otherwise reach the next test.
        ActionSheet::removeAll();
        root->widget()->hide();
    }
    // Waits for the slide to end: the cancel button then sits at the bottom.
    bool settled(const ActionSheet& sheet) const
    {
        // The cancel button is the last one and comes to rest 18 above the window's bottom, at
        // 462. This holds only for sheets shown in the full-height root view.
        return QTest::qWaitFor(
            [&] { return sheet.buttonFrame(sheet.numberOfButtons() - 1).maxY() == 480 - 18; },
            2000);
    }
    void tap(const ActionSheet& sheet, int index)
    {
        const Rect frame = sheet.buttonFrame(index);
        // A sheet that is not shown has empty button frames, and a click at their middle would hit
        // something else.
        ASSERT_FALSE(frame.isEmpty());
        mouse.click({ frame.midX(), frame.midY() });
    }

    // Must be declared before the mouse driver and the recorder, which both take a reference to
    // it.
    std::shared_ptr<View> root = std::make_shared<View>(Rect(0, 0, 320, 480));
    MouseDriver mouse { *root };
    Recorder recorder { *root };
};

TEST(ActionSheetButtons, IndicesRunDestructiveThenOthersThenCancel)
{
    const struct Case {
        std::string cancel, destructive;
        std::vector<std::string> others;
        std::vector<std::string> titles;
        // An index is -1 when its button is absent, and the buttons after it move up: with no
        // destructive title, "A" and "B" get 0 and 1 and cancel gets 2.
        int destructiveIndex, firstOtherIndex, cancelIndex;
    } cases[] = {
        { "Cancel", "Remove and delete local data", { "Remove from server" },
            { "Remove and delete local data", "Remove from server", "Cancel" }, 0, 1, 2 },
        { "Cancel", "", { "A", "B" }, { "A", "B", "Cancel" }, -1, 0, 2 },
        { "", "Delete", {}, { "Delete" }, 0, -1, -1 },
        { "Cancel", "Delete", {}, { "Delete", "Cancel" }, 0, -1, 1 },
        { "", "", { "A" }, { "A" }, -1, 0, -1 },
    };
    for (const Case& entry : cases) {
        const auto sheet
            = ActionSheet::create("Title", nullptr, entry.cancel, entry.destructive, entry.others);
        std::vector<std::string> titles;
        for (int index = 0; index < sheet->numberOfButtons(); ++index)
            titles.push_back(sheet->buttonTitleAtIndex(index));
        EXPECT_EQ(titles, entry.titles);
        EXPECT_EQ(sheet->destructiveButtonIndex(), entry.destructiveIndex) << entry.titles.front();
        EXPECT_EQ(sheet->firstOtherButtonIndex(), entry.firstOtherIndex) << entry.titles.front();
        EXPECT_EQ(sheet->cancelButtonIndex(), entry.cancelIndex) << entry.titles.front();
        // An index one past the last button gives an empty title instead of failing.
        EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->numberOfButtons()), "");
    }
}

TEST_F(ActionSheetTest, SlidesUpFromTheViewsBottomAndTakesEveryTouchUntilATap)
{
    auto underneath = Button::buttonWithType(ButtonType::Custom);
    underneath->setFrame(Rect(0, 0, 320, 100));
    // Added before the sheet, so the sheet and its dimming lie above it.
    root->addSubview(underneath);
    int taps = 0;
    underneath->addTarget(
        this, [&] { ++taps; }, ControlEvent::TouchUpInside);

    auto sheet = removeSheet(&recorder);
    sheet->setActionSheetStyle(ActionSheetStyle::BlackOpaque);
    sheet->showInView(root.get());
    EXPECT_TRUE(sheet->isVisible());
    // Read straight after showing, while the slide has barely begun.
    EXPECT_GT(sheet->buttonFrame(2).maxY(), 480 - 18) << "it starts below and slides up";
    ASSERT_TRUE(settled(*sheet));
    const Rect destructive = sheet->buttonFrame(0);
    EXPECT_LT(destructive.y(), sheet->buttonFrame(1).y());
    EXPECT_EQ(sheet->buttonFrame(2).y() - sheet->buttonFrame(1).maxY(), 16)
        << "the cancel button stands apart";
    EXPECT_EQ(destructive.width(), 280);

    // The point lies inside the button underneath, whose frame covers y 0 to 100, so only the
    // sheet can keep the tap from it.
    mouse.click({ 160, 50 });
    EXPECT_EQ(taps, 0) << "the sheet is modal";
    // At x 5 the click is level with a button but left of it, on the sheet's own panel.
    mouse.click({ 5, destructive.midY() });
    EXPECT_TRUE(sheet->isVisible()) << "a touch beside the buttons does nothing";
    EXPECT_TRUE(recorder.indices.empty());

    // The sheet keeps itself alive while it is shown.
    const std::weak_ptr<ActionSheet> weak = sheet;
    // Drops the test's only owning reference; from here the sheet lives only as long as it is
    // shown.
    sheet.reset();
    ASSERT_EQ(ActionSheet::visibleSheets().size(), 1u);
    tap(*weak.lock(), 1);
    // The sheet leaves the visible list at the tap itself, while the delegate is told later, after
    // the slide out.
    EXPECT_TRUE(ActionSheet::visibleSheets().empty());
    EXPECT_TRUE(recorder.indices.empty()) << "the delegate hears only once the sheet has gone";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.indices.empty(); }, 2000));
    EXPECT_EQ(recorder.indices, std::vector<int> { 1 });
    // The two views left are the one from SetUp and the button underneath.
    EXPECT_EQ(recorder.windowViews, std::vector<std::size_t> { 2 })
        << "the sheet and its dimming are off the window";
    EXPECT_TRUE(weak.expired());
    // The same click as before now reaches the button, so the dimming no longer takes touches.
    mouse.click({ 160, 50 });
    EXPECT_EQ(taps, 1);
}

TEST_F(ActionSheetTest, ShownInASmallerViewItSitsAtThatViewsBottomAndAsWide)
{
    const auto area = std::make_shared<View>(Rect(20, 0, 300, 431));
    root->addSubview(area);
    const auto sheet = removeSheet(&recorder);
    sheet->showInView(area.get());
    // The resting place follows the smaller view: 431 - 18 = 413. The settled() helper waits for
    // 462 and would time out here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->buttonFrame(2).maxY() == 431 - 18; }, 2000));
    // Frames are in window coordinates: the view starts at x 20 and the margin is 20, giving 40.
    // The width is 300 less two margins, 260.
    EXPECT_EQ(sheet->buttonFrame(2).x(), 40);
    EXPECT_EQ(sheet->buttonFrame(2).width(), 260);
}

TEST_F(ActionSheetTest, DismissingFromCodeWithoutAnimationTellsTheDelegateAtOnce)
{
    const auto sheet = removeSheet(&recorder);
    sheet->showInView(root.get());
    sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    // Checked without waiting, because an unanimated dismissal tells the delegate before the call
    // returns.
    EXPECT_EQ(recorder.indices, std::vector<int> { 2 });
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(sheet->buttonFrame(0).isEmpty());
    sheet->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(recorder.indices.size(), 1u) << "a sheet that is not shown is not dismissed again";
}

// The colour in the middle of a button, a little below its title's line.
QColor buttonColor(const QImage& image, const ActionSheet& sheet, int index)
{
    const Rect frame = sheet.buttonFrame(index);
    // Samples 12 in from the left edge and 8 up from the bottom, away from the title. A frame at x
    // 20 with its bottom at 462 is read at (32, 454).
    return image.pixelColor(int(frame.x()) + 12, int(frame.maxY()) - 8);
}

TEST_F(ActionSheetTest, DrawsARedDestructiveButtonLightOthersAndADarkCancelInBothBlackStyles)
{
    std::vector<int> panelLightness;
    for (const auto style : { ActionSheetStyle::BlackOpaque, ActionSheetStyle::BlackTranslucent }) {
        const auto sheet = removeSheet(&recorder);
        sheet->setActionSheetStyle(style);
        sheet->showInView(root.get());
        ASSERT_TRUE(settled(*sheet));
        const std::string path = style == ActionSheetStyle::BlackOpaque
            ? "/tmp/uikit-sheet-opaque.png"
            : "/tmp/uikit-sheet-translucent.png";
        // Rendering writes a file, which is read back to look at single pixels.
        ASSERT_TRUE(root->renderToImage(path));
        const QImage image(QString::fromStdString(path));
        const QColor destructive = buttonColor(image, *sheet, 0);
        EXPECT_GT(destructive.red(), 150);
        EXPECT_LT(destructive.green(), 60);
        EXPECT_GT(buttonColor(image, *sheet, 1).lightness(), 180);
        EXPECT_LT(buttonColor(image, *sheet, 2).lightness(), 70);
        // This point is above the sheet, where the white window shows through the dimming: darker
        // than white, yet far from black.
        EXPECT_GT(image.pixelColor(160, 20).lightness(), 120)
            << "the window above is dimmed, not hidden";
        EXPECT_LT(image.pixelColor(160, 20).lightness(), 200);
        // At x 5 the pixel is beside the buttons, so it shows the panel and not a button.
        panelLightness.push_back(
            image.pixelColor(5, int(sheet->buttonFrame(1).midY())).lightness());
        // Dismissed without animation, so the next style is drawn with no trace of this sheet.
        sheet->dismissWithClickedButtonIndex(2, false);
    }
    // Entry 0 is the opaque style and entry 1 the translucent one, following the order of the
    // loop.
    EXPECT_LT(panelLightness[0], 20) << "opaque black";
    EXPECT_GT(panelLightness[1], panelLightness[0] + 15)
        << "the window shows through the translucent sheet";
}

} // namespace
