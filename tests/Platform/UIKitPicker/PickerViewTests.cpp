/*
 * Exercises a picker with several wheels through touches, keys, mouse wheel events and calls from
 * code. One object serves as both data source and delegate: the picker asks it for counts, titles,
 * sizes and row views, and reports user selections back to it. Tests compare the picker's selected
 * rows with the reported list, which must hold real changes by the user and nothing else. Wheel
 * movement is animated, so the fixture lets the event loop run until the wheels rest, both between
 * drags and before it is torn down.
 */
#include "UIKit/InterfaceFile.h"
#include "UIKit/PickerView.h"
#include "UIKit/PickerViewDataSource.h"
#include "UIKit/PickerViewDelegate.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <utility>

namespace {

using UIKit::PickerView;

// Wheels of titled rows; remembers every selection the picker reports.
class Wheels final : public UIKit::PickerViewDataSource, public UIKit::PickerViewDelegate {
public:
    // Indexed by component, then by row. Its sizes also answer the picker's questions about how
    // many of both there are.
    std::vector<std::vector<std::string>> titles;
    // While this or the row height is unset, the picker uses its own measure. Once set, the value
    // holds for all wheels alike.
    std::optional<double> width;
    std::optional<double> rowHeight;
    std::vector<std::shared_ptr<UIKit::View>> views;
    // Pairs of row and component, in that order, as they were reported.
    std::vector<std::pair<int, int>> picked;

    int numberOfComponentsInPickerView(PickerView&) override { return int(titles.size()); }
    int numberOfRowsInComponent(PickerView&, int component) override
    {
        return int(titles[std::size_t(component)].size());
    }
    std::optional<std::string> titleForRow(PickerView&, int row, int component) override
    {
        // Looks up without a range check, so the picker must ask only for rows and components it
        // was told about.
        return titles[std::size_t(component)][std::size_t(row)];
    }
    // Views for the first wheel's first rows.
    std::shared_ptr<UIKit::View> viewForRow(
        PickerView&, int row, int component, std::shared_ptr<UIKit::View>) override
    {
        // The view offered for reuse is ignored. A null answer makes the picker fall back to the
        // row's title.
        return component == 0 && std::size_t(row) < views.size() ? views[std::size_t(row)]
                                                                 : nullptr;
    }
    std::optional<double> widthForComponent(PickerView&, int) override { return width; }
    std::optional<double> rowHeightForComponent(PickerView&, int) override { return rowHeight; }
    void didSelectRow(PickerView&, int row, int component) override
    {
        picked.emplace_back(row, component);
    }
};

class PickerViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_wheels.titles = { { "Alpha", "Beta", "Gamma", "Delta" }, { "Up", "Down" } };
        attach();
    }
    void TearDown() override
    {
        // A wheel may still be turning when a test body ends. It has to come to rest while the
        // picker and its sources are alive.
        settle();
        // The finished animations go away in the event loop.
        QTest::qWait(300);
    }
    // Every wheel comes to rest with its selected row in the band.
    void settle()
    {
        const auto atRest = [this] {
            for (int component = 0; component < m_picker->numberOfComponents(); ++component) {
                // A wheel without rows reports -1 as its selection; row 0 stands in for it here.
                const int row = std::max(0, m_picker->selectedRowInComponent(component));
                // Compares the middle of the row with the middle of the picker and allows one
                // point for rounding.
                if (std::abs(m_picker->rectForRow(row, component).midY()
                        - m_picker->frame().height() / 2)
                    > 1)
                    return false;
            }
            return true;
        };
        // Runs the event loop while it waits, which is what lets the animations advance. The test
        // fails if two seconds are not enough.
        EXPECT_TRUE(QTest::qWaitFor(atRest, 2000)) << "a wheel did not settle on its row";
    }
    void attach()
    {
        m_picker->setDataSource(&m_wheels);
        m_picker->setDelegate(&m_wheels);
    }
    // Builds an event with a single touch, given in the picker's own coordinates.
    UIKit::Event touchAt(UIKit::Point point) const
    {
        return UIKit::Event({ UIKit::Touch(m_picker.get(), point) });
    }
    // Depends on how far the wheel is turned at the moment of the call, so a point must be worked
    // out anew after a selection changes.
    UIKit::Point middleOfRow(int row, int component) const
    {
        const UIKit::Rect rect = m_picker->rectForRow(row, component);
        return { rect.midX(), rect.midY() };
    }
    // Begins and ends at the same point with no move between, which sets a click apart from a
    // drag.
    void click(UIKit::Point point)
    {
        ASSERT_TRUE(m_picker->touchesBegan(touchAt(point)));
        m_picker->touchesEnded(touchAt(point));
    }
    // Takes hold of the selected row and moves in four equal steps. A distance of 40 gives moves
    // at 10, 20, 30 and 40 before the release. Positive distances pull the wheel down, towards
    // lower rows.
    void drag(int component, double distance)
    {
        const UIKit::Point start
            = middleOfRow(m_picker->selectedRowInComponent(component), component);
        ASSERT_TRUE(m_picker->touchesBegan(touchAt(start)));
        for (int step = 1; step <= 4; ++step)
            m_picker->touchesMoved(touchAt({ start.x, start.y + distance * step / 4 }));
        m_picker->touchesEnded(touchAt({ start.x, start.y + distance }));
    }

    // Declared before the picker and so destroyed after it, because the picker is given only a
    // plain pointer to this object.
    Wheels m_wheels;
    std::shared_ptr<PickerView> m_picker = std::make_shared<PickerView>();
};

TEST_F(PickerViewTest, TakesComponentsRowsAndTitlesFromItsSources)
{
    EXPECT_EQ(m_picker->numberOfComponents(), 2);
    EXPECT_EQ(m_picker->numberOfRowsInComponent(0), 4);
    EXPECT_EQ(m_picker->numberOfRowsInComponent(1), 2);
    EXPECT_EQ(m_picker->titleForRow(2, 0), "Gamma");
    EXPECT_EQ(m_picker->titleForRow(1, 1), "Down");
    // The wheel has rows 0 to 3. The source would read past its list for row 4, so the picker has
    // to turn the request down itself.
    EXPECT_EQ(m_picker->titleForRow(4, 0), std::nullopt);
    EXPECT_EQ(m_picker->selectedRowInComponent(0), 0);
    EXPECT_EQ(m_picker->selectedRowInComponent(1), 0);
    // A component that does not exist has no selection, as with the picker without sources further
    // down.
    EXPECT_EQ(m_picker->selectedRowInComponent(2), -1);
    EXPECT_EQ(m_picker->sizeThatFits({}), (UIKit::Size { 320, 216 }));

    const auto empty = std::make_shared<PickerView>();
    EXPECT_EQ(empty->numberOfComponents(), 0);
    EXPECT_EQ(empty->selectedRowInComponent(0), -1);
    // False means that the key was not used, as there is no wheel to turn.
    EXPECT_FALSE(empty->pressKey(PickerView::Key::Down));
}

TEST_F(PickerViewTest, TheSelectedRowStandsInTheMiddleBand)
{
    for (int row : { 0, 3, 1 }) {
        m_picker->selectRow(row, 0, false);
        EXPECT_EQ(m_picker->selectedRowInComponent(0), row);
        EXPECT_NEAR(m_picker->rectForRow(row, 0).midY(), m_picker->frame().height() / 2, 1)
            << "row " << row;
    }
    // Rows outside the wheel are ignored and not moved to the nearest end: 7 does not become 3,
    // nor -1 become 0.
    m_picker->selectRow(7, 0, false);
    m_picker->selectRow(-1, 0, false);
    EXPECT_EQ(m_picker->selectedRowInComponent(0), 1) << "a row outside the wheel was taken";
    EXPECT_TRUE(m_wheels.picked.empty()) << "selectRow from code called the delegate";
}

TEST_F(PickerViewTest, AClickOnANeighbourRowSelectsItAndTellsTheDelegate)
{
    click(middleOfRow(1, 0));
    EXPECT_EQ(m_picker->selectedRowInComponent(0), 1);
    click(middleOfRow(1, 1));
    EXPECT_EQ(m_picker->selectedRowInComponent(1), 1);
    click(middleOfRow(1, 1)); // the band: no change
    // Goes back to the first wheel, so the focus must follow the click and not stay on the wheel
    // used before.
    click(middleOfRow(0, 0));
    EXPECT_EQ(m_picker->selectedRowInComponent(0), 0);
    // Four clicks but three entries, since the click on the row already selected is not a change.
    EXPECT_EQ(m_wheels.picked, (std::vector<std::pair<int, int>> { { 1, 0 }, { 1, 1 }, { 0, 0 } }));
    EXPECT_EQ(m_picker->focusedComponent(), 0);
    EXPECT_TRUE(m_picker->isFirstResponder()) << "a click gives the picker the keys";
}

TEST_F(PickerViewTest, ADragSpinsTheWheelAndSettlesOnTheNearestRow)
{
    const double row = PickerView::kDefaultRowHeight;
    struct Case {
        double distance;
        int expected;
    };
    // The drags build on one another. From row 0, two rows and a bit reach row 2. From there 0.4
    // of a row leads to 1.6, which rounds back to 2, and 0.6 leads to 1.4, which rounds to 1.
    // Drags of ten rows stop at the ends, 3 and 0.
    for (const Case& step : { Case { -2 * row - 5, 2 }, Case { row * 0.4, 2 },
             Case { row * 0.6, 1 }, Case { -10 * row, 3 }, Case { 10 * row, 0 } }) {
        drag(0, step.distance);
        // The next drag starts from the selected row's place, so the wheel must have stopped
        // first.
        settle();
        EXPECT_EQ(m_picker->selectedRowInComponent(0), step.expected)
            << "drag by " << step.distance;
    }
    // Five drags but four reports: the short one fell back to row 2 and changed nothing.
    EXPECT_EQ(m_wheels.picked,
        (std::vector<std::pair<int, int>> { { 2, 0 }, { 1, 0 }, { 3, 0 }, { 0, 0 } }));
}

TEST_F(PickerViewTest, ArrowKeysTurnTheFocusedWheel)
{
    EXPECT_TRUE(m_picker->pressKey(PickerView::Key::Down));
    EXPECT_TRUE(m_picker->pressKey(PickerView::Key::Down));
    EXPECT_TRUE(m_picker->pressKey(PickerView::Key::Up));
    EXPECT_EQ(m_picker->selectedRowInComponent(0), 1);
    // The first wheel has the focus and none lies to its left, so the key is not used.
    EXPECT_FALSE(m_picker->pressKey(PickerView::Key::Left));
    EXPECT_TRUE(m_picker->pressKey(PickerView::Key::Right));
    EXPECT_TRUE(m_picker->pressKey(PickerView::Key::Down));
    EXPECT_FALSE(m_picker->pressKey(PickerView::Key::Down)) << "turned past the last row";
    EXPECT_EQ(m_picker->selectedRowInComponent(1), 1);
    // Sends real key events to the widget, while the calls above go straight to the picker. Left
    // brings the focus back to the first wheel, and Down then turns it from row 1 to row 2.
    for (const Qt::Key key : { Qt::Key_Left, Qt::Key_Down }) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(m_picker->widget(), &press);
    }
    EXPECT_EQ(m_picker->selectedRowInComponent(0), 2)
        << "the widget's keys did not reach the picker";
    // Moving the focus leaves no entry, nor does the press at the last row.
    EXPECT_EQ(m_wheels.picked,
        (std::vector<std::pair<int, int>> { { 1, 0 }, { 2, 0 }, { 1, 0 }, { 1, 1 }, { 2, 0 } }));
}

TEST_F(PickerViewTest, TheMouseWheelTurnsRowByRow)
{
    const auto turn = [&](int angle) {
        // Qt counts 120 units for one notch of a common mouse wheel, and negative angles move to
        // higher rows here.
        QWheelEvent event(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, angle),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_picker->widget(), &event);
    };
    turn(-120);
    EXPECT_EQ(m_picker->selectedRowInComponent(0), 1);
    turn(-60);
    EXPECT_EQ(m_picker->selectedRowInComponent(0), 1) << "half a notch turned a row";
    // The half notch from before must be kept. Together the two make 120 and turn to row 2, and
    // the full notch after them reaches row 3.
    turn(-60);
    turn(-120);
    EXPECT_EQ(m_picker->selectedRowInComponent(0), 3);
    // Three notches in a single event must turn three rows, from 3 back to 0.
    turn(360);
    EXPECT_EQ(m_picker->selectedRowInComponent(0), 0);
}

TEST_F(PickerViewTest, AReloadKeepsTheRowWhileTheWheelHasIt)
{
    m_picker->selectRow(3, 0, false);
    m_picker->selectRow(1, 1, false);
    // The first wheel shrinks to rows 0 and 1, so its selected row 3 is gone and the last row
    // takes its place. The second wheel still has its row 1 and keeps it.
    m_wheels.titles = { { "One", "Two" }, { "Up", "Down" } };
    m_picker->reloadAllComponents();
    EXPECT_EQ(m_picker->selectedRowInComponent(0), 1);
    EXPECT_EQ(m_picker->selectedRowInComponent(1), 1);
    EXPECT_EQ(m_picker->titleForRow(0, 0), "One");
    // One wheel with no rows: it still counts as a component but has nothing to select.
    m_wheels.titles = { {} };
    m_picker->reloadAllComponents();
    EXPECT_EQ(m_picker->numberOfComponents(), 1);
    EXPECT_EQ(m_picker->selectedRowInComponent(0), -1);
    // The point is the middle of a 320 by 216 picker, where a wheel with rows would take the
    // touch.
    EXPECT_FALSE(m_picker->touchesBegan(touchAt({ 160, 108 }))) << "an empty wheel took a touch";
}

TEST_F(PickerViewTest, WidthsHeightsAndRowViewsComeFromTheDelegate)
{
    EXPECT_EQ(m_picker->rowSizeForComponent(0).height, PickerView::kDefaultRowHeight);
    const double evenWidth = m_picker->rowSizeForComponent(0).width;
    // With no widths from the delegate, the two wheels share the picker's width equally.
    EXPECT_GT(evenWidth, 120);
    EXPECT_EQ(m_picker->rowSizeForComponent(1).width, evenWidth);

    m_wheels.width = 140;
    m_wheels.rowHeight = 40;
    // Covers rows 0 and 1 of the first wheel; its other two rows keep their titles.
    m_wheels.views = { std::make_shared<UIKit::View>(), std::make_shared<UIKit::View>() };
    // The delegate's answers have changed without the picker being told, so it must be made to ask
    // again.
    m_picker->reloadAllComponents();
    EXPECT_EQ(m_picker->rowSizeForComponent(1), (UIKit::Size { 140, 40 }));
    EXPECT_EQ(m_picker->titleForRow(1, 0), std::nullopt) << "a row with a view also shows a title";
    EXPECT_EQ(m_picker->titleForRow(2, 0), "Gamma");
    for (int row = 0; row < 2; ++row) {
        const auto& view = m_wheels.views[std::size_t(row)];
        ASSERT_TRUE(view->isDescendantOfView(m_picker.get())) << "row " << row;
        EXPECT_EQ(view->frame().size, (UIKit::Size { 140, 40 }));
        // The view may sit deep inside the picker, so its bounds are converted to the picker's
        // coordinates before they are compared with the row.
        EXPECT_EQ(
            view->convertRectToView(view->bounds(), m_picker.get()), m_picker->rectForRow(row, 0));
    }
    // Row 0 hands out the same view object as before, while row 1 now has none. The reload must
    // keep the first inside the picker, whatever it does with old views, and go back to the title
    // Beta for the second.
    m_wheels.views.pop_back();
    m_picker->reloadAllComponents();
    EXPECT_TRUE(m_wheels.views[0]->isDescendantOfView(m_picker.get()))
        << "a view given again left the picker";
    EXPECT_EQ(m_picker->titleForRow(1, 0), "Beta");
}

TEST(PickerViewInterface, InterfaceFilesMakePickers)
{
    // No owner is passed and no class is registered here, so the picker class has to be known to
    // the registry already. The frame list reads x, y, width, height.
    const auto file = UIKit::InterfaceFile::loadText(R"({ "objects": [
        { "id": "p", "class": "PickerView", "properties": { "frame": [0, 264, 320, 216], "showsSelectionIndicator": true } } ] })");
    ASSERT_TRUE(file.ok()) << file.error();
    const auto picker = file.object("p").as<PickerView>();
    // The cast gives null if the object made is of another type, so this has to hold before the
    // frame is read.
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->frame(), UIKit::Rect(0, 264, 320, 216));
    EXPECT_TRUE(picker->showsSelectionIndicator());
}

} // namespace
