/*
 * Drives long presses with a simulated mouse and real waiting time, and checks what the recognizer
 * reports and what happens to the views beneath. The fixture's recognizers append to one shared
 * list of reports, which the tests read as a sequence of states. The list is cleared before a new
 * press wherever earlier entries would disturb the check. Recognition needs a running event loop,
 * so the tests wait through Qt rather than block.
 */
#include "MouseDriver.h"

#include "UIKit/Button.h"
#include "UIKit/LongPressGestureRecognizer.h"
#include "UIKit/TableView.h"
#include "UIKit/TableViewDataSource.h"
#include "UIKit/TableViewDelegate.h"

#include <QTest>
#include <gtest/gtest.h>

#include <vector>

using namespace UIKit;

namespace {

using State = GestureRecognizerState;

// What the action saw, call by call.
struct Report {
    State state;
    // Used only for comparing addresses, so it does not keep the view alive.
    View* view;
    Point location;
};

class LongPressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::make_shared<View>(Rect(0, 0, 320, 480));
        root->widget()->show();
    }
    void TearDown() override { root->widget()->hide(); }

    // The action captures the fixture and writes to its list, so the recognizer must not fire
    // after the fixture is gone. The location is stored in root coordinates, which lets tests
    // compare it directly with the mouse points.
    std::shared_ptr<LongPressGestureRecognizer> attachTo(View& view)
    {
        auto recognizer
            = std::make_shared<LongPressGestureRecognizer>([this](GestureRecognizer& gesture) {
                  reports.push_back(
                      { gesture.state(), gesture.view(), gesture.locationInView(root.get()) });
              });
        view.addGestureRecognizer(recognizer);
        return recognizer;
    }
    // Runs the event loop until enough reports have come or Qt's default timeout passes, and then
    // returns false. It accepts more than `count`; surplus reports are caught by comparing the
    // whole list from states().
    bool waitForReports(std::size_t count)
    {
        return QTest::qWaitFor([&] { return reports.size() >= count; });
    }
    std::vector<State> states() const
    {
        std::vector<State> seen;
        for (const auto& report : reports)
            seen.push_back(report.state);
        return seen;
    }

    std::shared_ptr<View> root;
    std::vector<Report> reports;
};

TEST_F(LongPressTest, BeganAfterTheDurationWhileHeldThenChangedOnMovesAndEndedOnRelease)
{
    auto area = std::make_shared<View>(Rect(20, 20, 200, 200));
    root->addSubview(area);
    const auto recognizer = attachTo(*area);
    EXPECT_EQ(recognizer->view(), area.get());
    EXPECT_EQ(recognizer->minimumPressDuration(), 0.5);
    EXPECT_EQ(recognizer->allowableMovement(), 10);
    EXPECT_EQ(area->gestureRecognizers().size(), 1u);
    MouseDriver mouse(*root);
    mouse.press({ 50, 60 });
    // 0.3 s stays below the duration of 0.5 s, so the recognizer must still be undecided.
    waitSeconds(0.3);
    EXPECT_TRUE(reports.empty()) << "not before the minimum press duration";
    EXPECT_EQ(recognizer->state(), State::Possible);
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(recognizer->state(), State::Began);
    EXPECT_EQ(reports[0].view, area.get());
    EXPECT_EQ(reports[0].location, (Point { 50, 60 }));
    // The move is 70 points across and 30 down, far over the allowance of 10, which limits the
    // press only until it has been recognized.
    mouse.moveTo({ 120, 90 });
    mouse.release({ 120, 90 });
    EXPECT_EQ(states(), (std::vector { State::Began, State::Changed, State::Ended }));
    EXPECT_EQ(reports[1].location, (Point { 120, 90 })) << "moves after Began may go any distance";
    EXPECT_EQ(recognizer->state(), State::Ended);
    // Ended is still readable right after the release; the return to Possible comes later, from
    // the event loop, and has to be awaited before the next press.
    EXPECT_TRUE(QTest::qWaitFor([&] { return recognizer->state() == State::Possible; }));

    reports.clear();
    mouse.press({ 60, 60 });
    ASSERT_TRUE(waitForReports(1)) << "and it recognizes the next press again";
    mouse.release({ 60, 60 });
    EXPECT_EQ(states(), (std::vector { State::Began, State::Ended }));
}

TEST_F(LongPressTest, AnEarlyReleaseOrAMoveBeyondTheAllowableMovementFails)
{
    struct Case {
        const char* name;
        Point releaseAt;
        double holdFor;
        bool moves;
    };
    const Case cases[] = {
        { "released early", { 50, 50 }, 0.2, false },
        { "moved 10 points: still allowed", { 60, 50 }, 0.7, true },
        { "moved 11 points", { 61, 50 }, 0.7, true },
    };
    auto area = std::make_shared<View>(Rect(0, 0, 200, 200));
    root->addSubview(area);
    const auto recognizer = attachTo(*area);
    MouseDriver mouse(*root);
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        reports.clear();
        mouse.press({ 50, 50 });
        // The move comes before the wait, so it happens while the press is still undecided. An
        // allowed move therefore adds no Changed to the expected states.
        if (entry.moves)
            mouse.moveTo(entry.releaseAt);
        waitSeconds(entry.holdFor);
        // Read before the release, since the release turns Began into Ended.
        const bool recognized = recognizer->state() == State::Began;
        mouse.release(entry.releaseAt);
        // The moves are horizontal, so x alone gives the distance. The three cases come out as 0
        // points but 0.2 s: false; 10 points and 0.7 s: true; 11 points and 0.7 s: false.
        const bool allowed = entry.releaseAt.x - 50 <= 10 && entry.holdFor >= 0.5;
        EXPECT_EQ(recognized, allowed);
        const std::vector<State> expected
            = allowed ? std::vector { State::Began, State::Ended } : std::vector<State> {};
        EXPECT_EQ(states(), expected);
        if (!allowed) {
            EXPECT_EQ(recognizer->state(), State::Failed);
        }
        // Longer than the press duration, so a timer left running by a failed press would show up
        // as an extra report. The pause also lets the state go back to Possible for the next case.
        waitSeconds(0.7);
        EXPECT_EQ(reports.size(), allowed ? 2u : 0u) << "a failed press never begins later";
        EXPECT_EQ(recognizer->state(), State::Possible);
    }
}

// The refresh item of a toolbar: a container with the recognizer, a button inside.
TEST_F(LongPressTest, ALongPressOnAButtonInItsViewTakesTheTouchFromTheButtonWhileATapStillWorks)
{
    auto container = std::make_shared<View>(Rect(250, 440, 60, 33));
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame(Rect(0, 2, 60, 34));
    container->addSubview(button);
    root->addSubview(container);
    attachTo(*container);
    int taps = 0;
    button->addTarget(
        this, [&] { ++taps; }, ControlEvent::TouchUpInside);
    MouseDriver mouse(*root);

    mouse.click({ 280, 455 });
    EXPECT_EQ(taps, 1) << "a short tap reaches the button";
    // The wait outlasts the 0.5 s duration, which proves that the short tap has stopped the
    // recognizer and not just come before it.
    waitSeconds(0.6);
    EXPECT_TRUE(reports.empty());

    // The button highlights at first because both it and the recognizer follow the touch; only
    // recognition takes the touch away from it.
    mouse.press({ 280, 455 });
    EXPECT_TRUE(button->isHighlighted());
    ASSERT_TRUE(waitForReports(1));
    EXPECT_FALSE(button->isHighlighted()) << "the button's touch was cancelled";
    mouse.release({ 280, 455 });
    EXPECT_EQ(taps, 1) << "no tap after a long press";
    EXPECT_EQ(states(), (std::vector { State::Began, State::Ended }));
    EXPECT_EQ(reports[0].view, container.get());

    mouse.click({ 280, 455 });
    EXPECT_EQ(taps, 2) << "the button works again";
}

// Supplies five rows and records what the table asks for and selects. New cells go into `made` in
// the order of creation, and the test takes this order as the row order, so made[2] is the cell of
// row 2.
struct Rows final : TableViewDataSource, TableViewDelegate {
    std::vector<IndexPath> selected;
    int numberOfRowsInSection(TableView&, int) override { return 5; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(
        TableView& table, const IndexPath&) override
    {
        if (auto cell = table.dequeueReusableCellWithIdentifier("Row"))
            return cell;
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Row");
        cell->textLabel()->setText("row");
        made.push_back(cell);
        return cell;
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) override
    {
        selected.push_back(indexPath);
    }
    std::vector<std::shared_ptr<TableViewCell>> made;
};

TEST_F(LongPressTest, OnATableCellALongPressSelectsNoRowAndADragOfTheTableFailsIt)
{
    Rows rows;
    auto table = std::make_shared<TableView>(Rect(0, 0, 320, 300));
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    root->addSubview(table);
    // Forces the cells into existence now, because the recognizers can only be attached to cells
    // that have been made.
    table->layoutIfNeeded();
    ASSERT_EQ(rows.made.size(), 5u);
    std::vector<std::shared_ptr<LongPressGestureRecognizer>> recognizers;
    for (const auto& cell : rows.made)
        recognizers.push_back(attachTo(*cell));
    MouseDriver mouse(*root);

    // y 110 has to fall in row 2, which for rows of equal height h holds while 2h <= 110 < 3h, for
    // example 88 <= 110 < 132 with h = 44.
    mouse.press({ 100, 110 });
    ASSERT_TRUE(waitForReports(1));
    EXPECT_FALSE(rows.made[2]->isHighlighted()) << "the row let go of its highlight";
    const auto row = table->indexPathForRowAtPoint(recognizers[2]->locationInView(table.get()));
    ASSERT_TRUE(row);
    EXPECT_EQ(*row, IndexPath::indexPathForRow(2, 0));
    mouse.release({ 100, 110 });
    EXPECT_TRUE(rows.selected.empty());
    EXPECT_EQ(states(), (std::vector { State::Began, State::Ended }));

    reports.clear();
    mouse.click({ 100, 110 });
    EXPECT_EQ(rows.selected, (std::vector { IndexPath::indexPathForRow(2, 0) }))
        << "a tap still selects";

    mouse.press({ 100, 110 });
    // From 110 to 104 is 6 points, under the recognizer's limit of 10, so its failure here can
    // only come from the table starting to drag.
    mouse.moveTo({ 100, 104 });
    ASSERT_TRUE(table->isDragging())
        << "six points make a drag but are within the allowed movement";
    EXPECT_EQ(recognizers[2]->state(), State::Failed) << "the table's drag took the touch";
    waitSeconds(0.7);
    mouse.release({ 100, 104 });
    EXPECT_TRUE(reports.empty());
    // `rows` is local and dies at the end of the test, while the root still holds the table. Both
    // pointers are cleared so that the table does not refer to a dead object.
    table->setDelegate(nullptr);
    table->setDataSource(nullptr);
}

TEST_F(LongPressTest, ARecognizerMovesWithAddingAndDiesWithNoViewOfItsOwn)
{
    auto first = std::make_shared<View>(Rect(0, 0, 100, 100));
    auto second = std::make_shared<View>(Rect(100, 0, 100, 100));
    root->addSubview(first);
    root->addSubview(second);
    const auto recognizer = attachTo(*first);
    // Adding it to the second view must also detach it from the first; a recognizer belongs to one
    // view at a time.
    second->addGestureRecognizer(recognizer);
    EXPECT_TRUE(first->gestureRecognizers().empty());
    EXPECT_EQ(recognizer->view(), second.get());
    MouseDriver mouse(*root);
    mouse.press({ 50, 50 });
    waitSeconds(0.6);
    mouse.release({ 50, 50 });
    EXPECT_TRUE(reports.empty()) << "the first view has no recognizer any more";
    second->removeFromSuperview();
    // The superview's reference and this one are the last two, so the view is destroyed here. The
    // recognizer lives on in the test and must report no view instead of a dangling pointer.
    second.reset();
    EXPECT_EQ(recognizer->view(), nullptr);
}

} // namespace
