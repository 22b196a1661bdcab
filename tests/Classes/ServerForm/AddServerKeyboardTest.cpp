/*
 * Posts keyboard notices by hand and checks how an open server form answers: the height of its
 * table, its scroll offset and its shown flag. A form has to be opened first, since the notices
 * reach it through the default notification centre. Heights are compared as soon as the post
 * returns, while scrolling is animated, so offsets are compared after the event loop has run.
 */
#include "ServerFormTest.h"

#include "Foundation/NotificationCenter.h"
#include "UIKit/KeyboardNotifications.h"
#include "UIKit/TableView.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <functional>

namespace {

// The desktop has no on-screen keyboard: these notices come only as tests post them.
void postKeyboard(const char* name, double beginHeight, double endHeight)
{
    // The heights are separate parameters so that a test can tell which of the two rectangles the
    // form reads.
    Foundation::NotificationCenter::defaultCenter().post(name, nullptr,
        UIKit::keyboardUserInfo(
            UIKit::Rect(0, 480, 320, beginHeight), UIKit::Rect(0, 264, 320, endHeight)));
}

// Runs the event loop (which plays the animations) until `done`, for two seconds at most.
bool runUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(2000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    // Asked once more after the loop, so a condition met during the last pass still counts as
    // success.
    return done();
}

// Where the table stands once the row of `rownum` is scrolled to the top, as far as it scrolls.
double offsetShowingAtTop(UIKit::TableView& table, const UIKit::IndexPath& row)
{
    // A row near the end cannot reach the top because the table stops at its maximum offset, so
    // the smaller value is where scrolling ends.
    return std::min(table.rectForRowAtIndexPath(row).y(), table.maximumContentOffset().y);
}

// Posts a shown notice and lets the scrolling it starts come to its end.
void showKeyboard(UIKit::TableView& table, const UIKit::IndexPath& editedRow, double beginHeight,
    double endHeight)
{
    postKeyboard(UIKit::KeyboardDidShowNotification, beginHeight, endHeight);
    EXPECT_TRUE(runUntil([&] {
        return table.contentOffset().y == offsetShowingAtTop(table, editedRow);
    })) << "offset "
        << table.contentOffset().y << ", expected " << offsetShowingAtTop(table, editedRow);
}

TEST_F(ServerFormTest, TheKeyboardShrinksTheTableOnceAndItGrowsBackOnHide)
{
    openNewForm();
    const UIKit::Rect before = m_table->frame();
    showKeyboard(*m_table, indexPathOf(0), 216, 216);
    // A second notice with no hide between them must not take another 216 off.
    showKeyboard(*m_table, indexPathOf(0), 216, 216);
    EXPECT_TRUE(m_form->keyboardShown());
    EXPECT_EQ(m_table->frame(),
        UIKit::Rect(before.x(), before.y(), before.width(), before.height() - 216));
    // The old frame comes back only if the end height, 216, is added; the begin height of 100
    // would leave the table 116 short.
    postKeyboard(UIKit::KeyboardWillHideNotification, 100, 216);
    EXPECT_FALSE(m_form->keyboardShown());
    EXPECT_EQ(m_table->frame(), before);
}

TEST_F(ServerFormTest, TheShownKeyboardTakesTheBeginHeightAndHidingTheEndHeight)
{
    openNewForm();
    const double height = m_table->frame().height();
    showKeyboard(*m_table, indexPathOf(0), 200, 216);
    EXPECT_EQ(m_table->frame().height(), height - 200);
    postKeyboard(UIKit::KeyboardWillHideNotification, 200, 216);
    // 200 was taken off and 216 is added, which leaves the table 16 higher than at the start.
    EXPECT_EQ(m_table->frame().height(), height + 16);
}

TEST_F(ServerFormTest, ANoticeWithoutFramesChangesNoHeight)
{
    openNewForm();
    const double height = m_table->frame().height();
    Foundation::NotificationCenter::defaultCenter().post(UIKit::KeyboardDidShowNotification);
    EXPECT_TRUE(m_form->keyboardShown());
    EXPECT_EQ(m_table->frame().height(), height);
    // Without frames the height stays, but the first row is still scrolled to.
    EXPECT_TRUE(runUntil([&] {
        return m_table->contentOffset().y == offsetShowingAtTop(*m_table, indexPathOf(0));
    }));
    Foundation::NotificationCenter::defaultCenter().post(UIKit::KeyboardWillHideNotification);
    EXPECT_EQ(m_table->frame().height(), height);
}

TEST_F(ServerFormTest, TheKeyboardScrollsTheEditedRowToTheTop)
{
    for (int rownum : { 7, 9 }) {
        SCOPED_TRACE(rownum);
        openNewForm();
        tapRow(rownum);
        // Read after the tap, because tapRow itself may scroll the row into sight.
        const double before = m_table->contentOffset().y;
        showKeyboard(*m_table, indexPathOf(rownum), 216, 216);
        EXPECT_NE(before, m_table->contentOffset().y) << "the row stood at the top already";
        EXPECT_TRUE(
            m_table->bounds().intersects(m_table->rectForRowAtIndexPath(indexPathOf(rownum))));
    }
}

} // namespace
