/*
 * Drives the add-torrent screen in its two modes: a torrent file with a list of servers to pick
 * from, or a link typed or taken from the clipboard for one given server. A test opens a mode
 * through the fixture, acts on the picker, the text view or the bar buttons, and then reads what
 * the recording delegate collected. File mode works on the fixture's own server list, so a test
 * fills that list before it opens the screen. Link mode prepares the clipboard first for the same
 * reason.
 */
#include "AddFileViewController.h"
#include "AddFileViewControllerDelegate.h"
#include "TransmissionServerSettings.h"

#include "UIKit/BarButtonItem.h"
#include "UIKit/Label.h"
#include "UIKit/Pasteboard.h"
#include "UIKit/PickerView.h"
#include "UIKit/TableView.h"
#include "UIKit/TextView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using UIKit::IndexPath;

struct Apply {
    std::shared_ptr<TransmissionServerSettings> serverSettings;
    std::string fileLink;
};

// Keeps the reports in order, so a test can check how many came as well as what each one held. The
// settings stay shared pointers, which lets a test compare identity with the server it listed.
class RecordingAddFileDelegate final : public AddFileViewControllerDelegate {
public:
    void addFileDidClickApply(std::shared_ptr<TransmissionServerSettings> serverSettings,
        const std::string& fileLink) override
    {
        applies.push_back({ std::move(serverSettings), fileLink });
    }
    void addFileDidClickCancel() override { ++cancels; }

    std::vector<Apply> applies;
    int cancels = 0;
};

std::shared_ptr<TransmissionServerSettings> record(const std::string& name)
{
    auto settings = std::make_shared<TransmissionServerSettings>();
    settings->setName(name);
    settings->setIp("127.0.0.1");
    return settings;
}

// The label texts of a header or footer view, in order.
std::vector<std::string> labelTexts(const UIKit::View& view)
{
    std::vector<std::string> texts;
    for (const auto& subview : view.subviews()) {
        if (const auto label = std::dynamic_pointer_cast<UIKit::Label>(subview))
            texts.push_back(label->text());
    }
    return texts;
}

class AddFileTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Lets every wheel animation end before the screen goes.
        QTest::qWait(250);
        // The screen goes while the server list, the link's settings and the delegate, which it
        // knows by address, are still there.
        m_screen.reset();
    }

    void openFileMode(std::string fileURL = "file:///tmp/Some%20File.torrent")
    {
        // The screen gets the address of m_servers, not a list of its own made here.
        m_screen = AddFileViewController::createWithServerList(
            "AddFileView", &m_servers, Foundation::Value::url(fileURL));
        present();
    }
    void openLinkMode(const std::optional<std::string>& pasteboard)
    {
        // The clipboard is set or cleared before the screen is made, because the tests expect its
        // text in the view as soon as opening returns. Clearing also removes what an earlier test
        // left there.
        if (pasteboard)
            UIKit::Pasteboard::generalPasteboard().setString(*pasteboard);
        else
            QGuiApplication::clipboard()->clear();
        // m_link keeps the settings alive, since the screen is handed only the bare pointer.
        m_link = record("Home NAS");
        m_screen = AddFileViewController::createWithServerSettings("AddFileView", m_link.get());
        present();
    }
    void present()
    {
        m_screen->setDelegate(&m_delegate);
        // Layout is forced at once, so that cells and picker rows can be looked up without first
        // running the event loop.
        m_screen->view()->layoutIfNeeded();
        table().layoutIfNeeded();
        picker().layoutIfNeeded();
    }

    UIKit::TableView& table() const { return *m_screen->addFileTableView(); }
    UIKit::PickerView& picker() const { return *m_screen->serverPicker(); }
    UIKit::TableViewCell& cell() const
    {
        const auto shown = table().cellForRowAtIndexPath(IndexPath::indexPathForRow(0, 0));
        EXPECT_TRUE(shown) << "the row is not in sight";
        return *shown;
    }
    // Gives null when the row holds no text view, which is how the file mode test shows that there
    // is none.
    UIKit::TextView* textView() const
    {
        for (const auto& subview : cell().contentView()->subviews()) {
            if (const auto view = std::dynamic_pointer_cast<UIKit::TextView>(subview))
                return view.get();
        }
        return nullptr;
    }
    // Replaces the text view's text as the user's typing does.
    void type(const std::string& text)
    {
        UIKit::TextView* view = textView();
        ASSERT_NE(view, nullptr);
        // The text goes in first and the edit is reported second, so whatever reacts to the edit
        // reads the new text.
        view->setText(text);
        view->userEdited();
    }
    bool applyEnabled() const { return m_screen->applyServerButton()->isEnabled(); }
    void tapApply() { m_screen->applyServerButton()->performAction(); }
    void clickPickerRow(int row)
    {
        // The row's middle is in the picker's own coordinates and is converted first, because the
        // touch is made for the root view.
        const UIKit::Rect rect = picker().rectForRow(row, 0);
        const UIKit::Point point
            = picker().convertPointToView({ rect.midX(), rect.midY() }, nullptr);
        const UIKit::Event event({ UIKit::Touch(picker().rootView(), point) });
        ASSERT_TRUE(picker().touchesBegan(event));
        picker().touchesEnded(event);
    }

    // Members are destroyed in reverse order, so m_screen, declared last, goes before the objects
    // whose addresses it was given.
    AddFileViewController::ServerList m_servers;
    std::shared_ptr<TransmissionServerSettings> m_link;
    RecordingAddFileDelegate m_delegate;
    std::shared_ptr<AddFileViewController> m_screen;
};

TEST_F(AddFileTest, FileModeWithoutServersOffersNothingToApply)
{
    openFileMode();
    EXPECT_EQ(picker().numberOfRowsInComponent(0), 0);
    EXPECT_FALSE(picker().isHidden());
    EXPECT_FALSE(applyEnabled());
    // The action is performed directly on the disabled button, so this checks that nothing is
    // reported and not just that the button looks disabled.
    tapApply();
    EXPECT_TRUE(m_delegate.applies.empty()) << "a disabled Apply reported";
    m_screen->cancelServerButton()->performAction();
    EXPECT_EQ(m_delegate.cancels, 1);
    EXPECT_EQ(m_screen->navigationItem().title(), "Add Torrent");
    EXPECT_EQ(m_screen->navigationItem().leftBarButtonItem(), m_screen->cancelServerButton());
    EXPECT_EQ(m_screen->navigationItem().rightBarButtonItem(), m_screen->applyServerButton());
}

// The first Apply comes before any picking and reports row 0; the second follows a click on row 1.
// The settings must be the listed objects themselves, and the link stays empty in file mode.
TEST_F(AddFileTest, FileModeAppliesThePickedServer)
{
    m_servers = { record("Home NAS"), record("Seedbox"), record("Office") };
    openFileMode();
    EXPECT_TRUE(applyEnabled());
    ASSERT_EQ(picker().numberOfRowsInComponent(0), 3);
    EXPECT_EQ(picker().titleForRow(1, 0), "Seedbox");

    tapApply();
    clickPickerRow(1);
    EXPECT_EQ(picker().selectedRowInComponent(0), 1);
    tapApply();
    ASSERT_EQ(m_delegate.applies.size(), 2u);
    EXPECT_EQ(m_delegate.applies[0].serverSettings, m_servers[0]);
    EXPECT_EQ(m_delegate.applies[0].fileLink, "");
    EXPECT_EQ(m_delegate.applies[1].serverSettings, m_servers[1]);
    EXPECT_EQ(m_delegate.applies[1].fileLink, "");
    EXPECT_EQ(m_delegate.cancels, 0);
}

// The shown name is what follows the last slash of the undecoded URL. Were the escapes decoded
// first, a%2Fb.torrent would become a/b.torrent and only b.torrent would be left. A URL ending in
// a slash gives an empty name.
TEST_F(AddFileTest, TheFileRowShowsTheLastPieceOfTheURLWithItsEscapes)
{
    struct Case {
        const char* url;
        const char* shown;
    };
    for (const Case& entry : { Case { "file:///tmp/My%20File.torrent", "My%20File.torrent" },
             Case { "file:///tmp/inbox/", "" },
             Case { "file:///a%2Fb.torrent", "a%2Fb.torrent" } }) {
        openFileMode(entry.url);
        EXPECT_EQ(cell().textLabel()->text(), entry.shown) << entry.url;
        EXPECT_EQ(cell().reuseIdentifier(), "AddServerViewControllerCellID");
        EXPECT_EQ(cell().textLabel()->numberOfLines(), 4);
        EXPECT_EQ(cell().textLabel()->textAlignment(), UIKit::TextAlignment::Center);
        EXPECT_EQ(textView(), nullptr) << "file mode shows a text view";
    }
}

// The footer names the server only in link mode, where there is no picker to show it.
TEST_F(AddFileTest, HeaderAndFooterNameTheFileAndTheServer)
{
    m_servers = { record("Home NAS") };
    openFileMode();
    EXPECT_EQ(m_screen->heightForHeaderInSection(table(), 0), 45);
    EXPECT_EQ(m_screen->heightForFooterInSection(table(), 0), 45);
    EXPECT_EQ(labelTexts(*m_screen->viewForHeaderInSection(table(), 0)),
        std::vector<std::string> { "File name" });
    EXPECT_EQ(labelTexts(*m_screen->viewForFooterInSection(table(), 0)),
        std::vector<std::string> { "Add to server" });

    openLinkMode("http://example.org/a.torrent");
    EXPECT_EQ(labelTexts(*m_screen->viewForHeaderInSection(table(), 0)),
        std::vector<std::string> { "File name" });
    const auto footer = m_screen->viewForFooterInSection(table(), 0);
    EXPECT_EQ(labelTexts(*footer), std::vector<std::string> { "Add to server: Home NAS" });
    // The label is 30 narrower than the table: 290 for a table 320 wide.
    EXPECT_EQ(
        footer->subviews().front()->frame(), UIKit::Rect(19, 1, table().bounds().width() - 30, 40));
}

TEST_F(AddFileTest, LinkModeTakesATorrentLinkFromThePasteboard)
{
    const std::string link = "http://example.org/files/ubuntu.iso.torrent";
    // Capturing starts before the screen opens, because the length is written during opening. This
    // link has 43 characters, so the line is Len:43, and the line end in the search keeps a longer
    // number such as 430 from matching.
    testing::internal::CaptureStderr();
    openLinkMode(link);
    EXPECT_NE(
        testing::internal::GetCapturedStderr().find("Len:" + std::to_string(link.size()) + "\n"),
        std::string::npos);
    EXPECT_TRUE(picker().isHidden());
    EXPECT_EQ(table().frame(), UIKit::Rect(0, 44, 320, 416));
    UIKit::TextView* view = textView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text(), link);
    EXPECT_EQ(view->frame(), UIKit::Rect(10, 10, 280, 95));
    EXPECT_TRUE(view->isFirstResponder());
    EXPECT_EQ(view->inputTraits().keyboardType, UIKit::KeyboardType::Url);
    EXPECT_TRUE(applyEnabled());
    tapApply();
    ASSERT_EQ(m_delegate.applies.size(), 1u);
    // Link mode reports no settings, although the screen was made with some; a receiver must know
    // the server itself.
    EXPECT_EQ(m_delegate.applies[0].serverSettings, nullptr);
    EXPECT_EQ(m_delegate.applies[0].fileLink, link);
}

// One character is enough to enable Apply, so typed text is not checked for being a link. The line
// end after the magnet link must come through too, as nothing is trimmed.
TEST_F(AddFileTest, LinkModeAppliesExactlyWhenTheViewHoldsText)
{
    openLinkMode(std::nullopt);
    ASSERT_NE(textView(), nullptr);
    EXPECT_EQ(textView()->text(), "");
    EXPECT_FALSE(applyEnabled());
    type("m");
    EXPECT_TRUE(applyEnabled());
    type("");
    EXPECT_FALSE(applyEnabled());
    type("magnet:?xt=urn:btih:0123\n");
    tapApply();
    ASSERT_EQ(m_delegate.applies.size(), 1u);
    EXPECT_EQ(m_delegate.applies[0].fileLink, "magnet:?xt=urn:btih:0123\n")
        << "the link was changed";
}

// A text that is not a torrent link stays out of the view, and so out of Apply.
TEST_F(AddFileTest, LinkModeNeverAppliesAPasteboardTextItDoesNotShow)
{
    openLinkMode("remember to buy milk");
    ASSERT_NE(textView(), nullptr);
    EXPECT_EQ(textView()->text(), "");
    EXPECT_FALSE(applyEnabled());
    EXPECT_EQ(m_screen->addFromLinkURL(), "");
    // Calling the method directly goes round the disabled button. A report is still made, but with
    // an empty link and not the clipboard's text.
    m_screen->applyAddFile();
    ASSERT_EQ(m_delegate.applies.size(), 1u);
    EXPECT_EQ(m_delegate.applies[0].fileLink, "");
}

} // namespace
