/*
 * Drives the shared application object through window changes, direct calls and links, and
 * compares two records of what happened: the callbacks its delegate received and the notifications
 * it posted. Because the application is one object for the whole process, the fixture resets it
 * before and after a test and takes its observers away again. The last test needs no fixture: it
 * checks that view controllers hand a single first-responder role from one to the next.
 */
#include "Foundation/NotificationCenter.h"
#include "UIKit/Application.h"
#include "UIKit/ApplicationDelegate.h"
#include "UIKit/ViewController.h"
#include "UIKit/Window.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Writes down the three lifecycle callbacks in the order they arrive. The launch and URL callbacks
// agree but leave no entry, so an exact comparison of calls speaks only about lifecycle.
class RecordingDelegate final : public UIKit::Object, public UIKit::ApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(UIKit::Application&, const Foundation::Value&) override
    {
        return true;
    }
    bool openURL(UIKit::Application&, const Foundation::Value&, const Foundation::Value&,
        const Foundation::Value&) override
    {
        return true;
    }
    void applicationDidEnterBackground(UIKit::Application&) override
    {
        calls.push_back("background");
    }
    void applicationWillEnterForeground(UIKit::Application&) override
    {
        calls.push_back("foreground");
    }
    void applicationWillTerminate(UIKit::Application&) override { calls.push_back("terminate"); }
    std::vector<std::string> calls;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because an earlier test may have left the shared application terminated or
        // in the background.
        application().reset();
        application().setDelegate(m_delegate);
        // Entering the foreground is not observed, so a return from the background shows in the
        // delegate's calls but not in m_posted.
        for (const auto name : { UIKit::UIApplicationDidEnterBackgroundNotification,
                 UIKit::UIApplicationWillTerminateNotification }) {
            // The fixture's address is the key for removal later, and the last argument limits the
            // observer to notifications about this application.
            Foundation::NotificationCenter::defaultCenter().addObserver(
                this, std::string(name),
                [this](const Foundation::Notification& notification) {
                    m_posted.push_back(notification);
                },
                &application());
        }
    }
    void TearDown() override
    {
        // The observers hold a bare pointer to this fixture, so they must go before it is
        // destroyed. Removing them ahead of the reset also keeps the reset out of m_posted.
        Foundation::NotificationCenter::defaultCenter().removeObserver(this);
        application().reset();
    }

    static UIKit::Application& application() { return UIKit::Application::sharedApplication(); }
    std::vector<std::string> postedNames() const
    {
        std::vector<std::string> names;
        for (const auto& notification : m_posted)
            names.push_back(notification.name);
        return names;
    }

    // Owned by the fixture too, so the recorded calls stay readable whatever the application does
    // with its delegate.
    std::shared_ptr<RecordingDelegate> m_delegate = std::make_shared<RecordingDelegate>();
    std::vector<Foundation::Notification> m_posted;
};

TEST_F(ApplicationTest, MinimisingTheWindowSendsTheApplicationToTheBackground)
{
    const auto window = std::make_shared<UIKit::Window>();
    window->makeKeyAndVisible();
    // No event loop runs before the check, so the state change has to reach the application within
    // this call.
    window->widget()->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(application().isInBackground());
    window->widget()->setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(application().isInBackground());
    EXPECT_EQ(
        postedNames(), std::vector<std::string> { "UIApplicationDidEnterBackgroundNotification" });
    EXPECT_EQ(m_delegate->calls, (std::vector<std::string> { "background", "foreground" }));
}

TEST_F(ApplicationTest, ClosingTheWindowTerminatesOnce)
{
    const auto window = std::make_shared<UIKit::Window>();
    window->makeKeyAndVisible();
    window->widget()->close();
    // Closing the window should already have terminated the application. This second request must
    // add neither a callback nor a notification.
    application().terminate();
    EXPECT_TRUE(application().hasTerminated());
    EXPECT_EQ(postedNames(), std::vector<std::string> { "UIApplicationWillTerminateNotification" });
    EXPECT_EQ(m_delegate->calls, std::vector<std::string> { "terminate" });
    application().enterBackground();
    EXPECT_EQ(m_posted.size(), 1u) << "nothing after termination";
}

TEST_F(ApplicationTest, LinksGoToTheOpenURLHandler)
{
    std::vector<std::string> opened;
    // The handler's result is expected back from openURL, and the text must arrive unaltered,
    // query and all.
    application().setOpenURLHandler([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(
        application().openURL(Foundation::Value::url("mailto:?to=a@b.example&subject=x&body=")));
    EXPECT_TRUE(application().openURL(Foundation::Value::url("https://social.example/@someone")));
    // A value without a URL is refused before the handler is asked: opened still holds two entries
    // below.
    EXPECT_FALSE(application().openURL(Foundation::Value())) << "no URL, nothing to open";
    EXPECT_EQ(opened,
        (std::vector<std::string> {
            "mailto:?to=a@b.example&subject=x&body=", "https://social.example/@someone" }));
}

// A screen whose willingness to become first responder is fixed when it is made.
class Responder final : public UIKit::ViewController {
public:
    explicit Responder(bool can)
        : m_can(can)
    {
    }
    bool canBecomeFirstResponder() const override { return m_can; }

private:
    bool m_can;
};

TEST(FirstResponderTest, OneScreenAtATimeAndOnlyOneThatCan)
{
    const auto first = std::make_shared<Responder>(true);
    const auto second = std::make_shared<Responder>(true);
    const auto unable = std::make_shared<Responder>(false);
    EXPECT_TRUE(first->becomeFirstResponder());
    EXPECT_EQ(UIKit::ViewController::firstResponder(), first.get());
    // A refused request must not disturb the present holder.
    EXPECT_FALSE(unable->becomeFirstResponder());
    EXPECT_TRUE(first->isFirstResponder());
    // The role moves over without first resigning it.
    EXPECT_TRUE(second->becomeFirstResponder());
    EXPECT_FALSE(first->isFirstResponder());
    // Resigning leaves the role empty and does not give it back to the earlier holder.
    second->resignFirstResponder();
    EXPECT_EQ(UIKit::ViewController::firstResponder(), nullptr);
    EXPECT_FALSE(second->canPerformAction("copy:", nullptr));
}

} // namespace
