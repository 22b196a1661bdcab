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
    Foundation::NotificationCenter::defaultCenter().post(name, nullptr,
        UIKit::keyboardUserInfo(UIKit::Rect(0, 480, 320, beginHeight), UIKit::Rect(0, 264, 320, endHeight)));
}

// Runs the event loop (which plays the animations) until `done`, for two seconds at most.
bool runUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(2000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return done();
}

TEST_F(ServerFormTest, TheKeyboardShrinksTheTableOnceAndItGrowsBackOnHide)
{
    openNewForm();
    const UIKit::Rect before = m_table->frame();
    postKeyboard(UIKit::KeyboardDidShowNotification, 216, 216);
    postKeyboard(UIKit::KeyboardDidShowNotification, 216, 216);
    EXPECT_TRUE(m_form->keyboardShown());
    EXPECT_EQ(m_table->frame(), UIKit::Rect(before.x(), before.y(), before.width(), before.height() - 216));
    postKeyboard(UIKit::KeyboardWillHideNotification, 100, 216);
    EXPECT_FALSE(m_form->keyboardShown());
    EXPECT_EQ(m_table->frame(), before);
}

TEST_F(ServerFormTest, TheShownKeyboardTakesTheBeginHeightAndHidingTheEndHeight)
{
    openNewForm();
    const double height = m_table->frame().height();
    postKeyboard(UIKit::KeyboardDidShowNotification, 200, 216);
    EXPECT_EQ(m_table->frame().height(), height - 200);
    postKeyboard(UIKit::KeyboardWillHideNotification, 200, 216);
    EXPECT_EQ(m_table->frame().height(), height + 16);
}

TEST_F(ServerFormTest, ANoticeWithoutFramesChangesNoHeight)
{
    openNewForm();
    const double height = m_table->frame().height();
    Foundation::NotificationCenter::defaultCenter().post(UIKit::KeyboardDidShowNotification);
    EXPECT_TRUE(m_form->keyboardShown());
    Foundation::NotificationCenter::defaultCenter().post(UIKit::KeyboardWillHideNotification);
    EXPECT_EQ(m_table->frame().height(), height);
}

TEST_F(ServerFormTest, TheKeyboardScrollsTheEditedRowToTheTop)
{
    for (int rownum : { 7, 9 }) {
        SCOPED_TRACE(rownum);
        openNewForm();
        tapRow(rownum);
        const double before = m_table->contentOffset().y;
        postKeyboard(UIKit::KeyboardDidShowNotification, 216, 216);
        const UIKit::Rect row = m_table->rectForRowAtIndexPath(indexPathOf(rownum));
        // The row stands at the top, or as near as the table scrolls.
        const double expected = std::min(row.y(), m_table->maximumContentOffset().y);
        EXPECT_NE(before, expected) << "the row stood at the top already";
        EXPECT_TRUE(runUntil([&] { return m_table->contentOffset().y == expected; }))
            << "offset " << m_table->contentOffset().y << ", expected " << expected;
        EXPECT_TRUE(m_table->bounds().intersects(row));
    }
}

} // namespace
