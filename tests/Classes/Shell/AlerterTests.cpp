/*
 * Pops notes and errors through Alerter and checks what UIKit then shows. Every test reads the
 * outcome back through the AlertView::visibleAlerts() stack, whose last entry is the newest, and
 * closes alerts with real mouse clicks in a key window. The window has to be key and visible
 * before the first pop, which is why SetUp does it after resetting the shared application.
 */
#include "Alerter.h"
#include "Foundation/Error.h"
#include "UIKit/AlertView.h"
#include "UIKit/Application.h"
#include "UIKit/Window.h"
#include "support/Mouse.h"

#include <gtest/gtest.h>

namespace {

class AlerterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UIKit::Application::sharedApplication().reset();
        m_window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // A failed test can leave alerts open. They would add to the visibleAlerts() counts of the
        // next test, so they are closed here.
        for (const auto& alert : UIKit::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        UIKit::Application::sharedApplication().reset();
    }

    // The alert on top, as the window shows it.
    std::shared_ptr<UIKit::AlertView> topAlert() const
    {
        const auto alerts = UIKit::AlertView::visibleAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }

    void clickButton(const UIKit::AlertView& alert, int index)
    {
        // The button frame is used unchanged as a point of the window, so buttonFrame() has to
        // answer in window coordinates.
        const UIKit::Rect frame = alert.buttonFrame(index);
        // A fatal assertion in a helper leaves the helper and not the test, so after an empty
        // frame the caller goes on without a click.
        ASSERT_FALSE(frame.isEmpty());
        clickMouse(*m_window, { frame.midX(), frame.midY() });
    }

    std::shared_ptr<UIKit::Window> m_window = std::make_shared<UIKit::Window>();
};

TEST_F(AlerterTest, ANoteShowsTitleMessageAndOneOkButtonUntilClicked)
{
    // Counted before the pop, so the test holds whatever views the window already has.
    const std::size_t windowViews = m_window->subviews().size();
    Alerter::popNote("Settings", "Saved on the daemon.");
    const auto alert = topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Settings");
    EXPECT_EQ(alert->message(), "Saved on the daemon.");
    EXPECT_EQ(alert->buttonTitles(), std::vector<std::string> { "OK" });
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(m_window->subviews().size(), windowViews + 1) << "the alert is drawn in the window";

    // A click beside the button does nothing.
    clickMouse(*m_window, { 5, 5 });
    EXPECT_TRUE(alert->isVisible());
    clickButton(*alert, 0);
    EXPECT_FALSE(alert->isVisible());
    EXPECT_TRUE(UIKit::AlertView::visibleAlerts().empty());
    EXPECT_EQ(m_window->subviews().size(), windowViews);
}

TEST_F(AlerterTest, AnErrorShowsItsDomainAndDescription)
{
    struct Case {
        const char* domain;
        const char* description;
    };
    // An empty description must still give an alert with an OK button. The code 2 passed below
    // appears in neither title nor message.
    const Case cases[] = {
        { "Error", "The request timed out" },
        { "Error", "" },
    };
    for (const Case& error : cases) {
        Alerter::popError(Foundation::Error::withDescription(error.domain, 2, error.description));
        const auto alert = topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), error.domain);
        EXPECT_EQ(alert->message(), error.description);
        EXPECT_EQ(alert->buttonTitles(), std::vector<std::string> { "OK" });
        clickButton(*alert, 0);
        EXPECT_FALSE(topAlert());
    }
}

TEST_F(AlerterTest, AlertsInARowStackAndGoOneClickAtATime)
{
    Alerter::popNote("First", "one");
    Alerter::popNote("Second", "two");
    ASSERT_EQ(UIKit::AlertView::visibleAlerts().size(), 2u);
    // The newest alert covers the older one, so clicking it must uncover "First" and leave that
    // alert open.
    EXPECT_EQ(topAlert()->title(), "Second");
    clickButton(*topAlert(), 0);
    ASSERT_EQ(UIKit::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(topAlert()->title(), "First");
    clickButton(*topAlert(), 0);
    EXPECT_TRUE(UIKit::AlertView::visibleAlerts().empty());
}

} // namespace
