/*
 * Follows a file URL from the app delegate through the add-torrent screen to the HTTP request a
 * daemon receives. The delegate holds the pending URL until Apply or Cancel clears it; Apply sends
 * the file it names as base64 to the server picked. The remaining tests cover timing: a hand-over
 * while the server form is open, while an add screen is up or leaving, before the credential store
 * has answered, or before the list's view has loaded. Screens and requests progress on the event
 * loop, so the tests wait for a state or spin for a while before checking that nothing happened.
 */
#include "ServerListTest.h"

#include "AddFileViewController.h"
#include "AddServerViewController.h"
#include "BTServerRequest.h"
#include "support/Mouse.h"
#include "support/ScriptedHttpServer.h"
#include "support/SlowCredentialStore.h"

#include "Foundation/NotificationCenter.h"
#include "UIKit/Application.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/NavigationController.h"
#include "UIKit/PickerView.h"
#include "UIKit/Window.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QWidget>

namespace {

// A daemon stand-in: the session-id handshake, then success for every call; it keeps the bodies.
class ServerListHandOverTest : public ServerListTest {
protected:
    void SetUp() override
    {
        ServerListTest::SetUp();
        // The root is a static setting that would outlast this test, so TearDown resets it.
        SwarmlyteAppDelegate::setFileSystemRoot(folderPath("root").toStdString());
        m_server.setResponder([](const ReceivedRequest& request) {
            ScriptedResponse response;
            // The id is given only in the text of the 409 body, so the client has to take it from
            // there and repeat the call. A first call thus arrives twice: once refused, once with
            // id-1.
            if (request.header("X-Transmission-Session-Id") != "id-1") {
                response.status = 409;
                response.body = "<p><code>X-Transmission-Session-Id: id-1</code></p>";
                return response;
            }
            response.body = R"({"arguments":{},"result":"success","tag":125})";
            return response;
        });
    }

    void TearDown() override
    {
        SwarmlyteAppDelegate::setFileSystemRoot({});
        ServerListTest::TearDown();
    }

    // Two servers; the second is the scripted one.
    void openWithServers()
    {
        openScreen();
        // The port is known only at run time. The scripted server goes second because
        // applyOnScriptedServer picks row 1; a request to the default row 0 would not reach it.
        auto scripted = makeRecord("Scripted", "127.0.0.1", std::to_string(m_server.serverPort()));
        m_screen->setServerSettingsList({ makeRecord("Elsewhere", "127.0.0.2", "1"), scripted });
        m_table->reloadData();
    }

    // A failed open is only recorded, as ASSERT cannot be used in a function that returns a value.
    // The file is closed when the function returns, so its bytes are written out before the caller
    // uses the URL.
    Foundation::Value writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(folderPath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return urlOf(name);
    }

    Foundation::Value urlOf(const QString& name) const
    {
        // Fully encoded, so a space in a name becomes %20 and the code under test has to decode it
        // to find the file.
        return Foundation::Value::url(
            QUrl::fromLocalFile(folderPath(name)).toString(QUrl::FullyEncoded).toStdString());
    }

    void handOver(const Foundation::Value& url)
    {
        m_appDelegate->openURL(UIKit::Application::sharedApplication(), url, {}, {});
    }

    // Picks the scripted server and taps Apply; the "metainfo" the server received.
    std::optional<QString> applyOnScriptedServer(AddFileViewController& screen)
    {
        screen.serverPicker()->selectRow(1, 0, false);
        // Counted before the tap, so that a request left from an earlier Apply in the same test is
        // not taken for this one.
        const std::size_t before = m_server.receivedRequests().size();
        screen.applyAddFile();
        if (!eventually([&] { return addRequestAfter(before); }))
            return std::nullopt;
        const QJsonObject body = QJsonDocument::fromJson(addRequestAfter(before)->body).object();
        EXPECT_EQ(body.value("method").toString(), "torrent-add");
        EXPECT_EQ(body.value("tag").toInt(), 125);
        // Exactly one argument may be present. This also tells an empty metainfo from a missing
        // one, which toString below would both turn into an empty text.
        EXPECT_EQ(body.value("arguments").toObject().keys(), QStringList { "metainfo" });
        return body.value("arguments").toObject().value("metainfo").toString();
    }

    // Skips calls refused for lack of the session id: with a refused call at 0 and its repeat at
    // 1, index 0 yields the second. The pointer leads into the server's own list, so callers look
    // it up again instead of keeping it.
    const ReceivedRequest* addRequestAfter(std::size_t index) const
    {
        const auto& requests = m_server.receivedRequests();
        for (std::size_t at = index; at < requests.size(); ++at) {
            if (requests[at].header("X-Transmission-Session-Id") == "id-1")
                return &requests[at];
        }
        return nullptr;
    }

    ScriptedHttpServer m_server;
};

TEST_F(ServerListHandOverTest, ApplySendsTheFilesBytesAsOneLineOfStandardBase64)
{
    openWithServers();
    QByteArray bytes;
    for (int value = 0; value < 256; ++value)
        bytes.append(char(value));
    // The run of 0xfb bytes encodes as a repeated "+/v7", which holds both characters that the
    // URL-safe alphabet replaces. The 356 bytes make 476 characters, long enough for an encoder
    // that wraps lines to show it.
    bytes.append(QByteArray(100, '\xfb'));
    handOver(writeFile("all bytes.torrent", bytes));
    AddFileViewController* screen = presentedAddFile();
    ASSERT_TRUE(screen);
    // Compares addresses: the picker reads the screen's own list, not a copy of it.
    EXPECT_EQ(screen->serverPickerArray(), &m_screen->serverSettingsList());
    EXPECT_EQ(screen->fileURL(), m_appDelegate->nFileURL());

    const auto metainfo = applyOnScriptedServer(*screen);
    ASSERT_TRUE(metainfo);
    EXPECT_EQ(*metainfo, QString::fromLatin1(bytes.toBase64()));
    EXPECT_FALSE(metainfo->contains('\n'));
    EXPECT_FALSE(m_appDelegate->nFileURL());
    EXPECT_TRUE(modalGone());
}

TEST_F(ServerListHandOverTest, ApplySendsTheFileThePendingURLNamesWhenTapped)
{
    openWithServers();
    handOver(writeFile("first.torrent", "first file"));
    AddFileViewController* first = presentedAddFile();
    ASSERT_TRUE(first);
    handOver(writeFile("second.torrent", "second file"));
    EXPECT_EQ(m_appDelegate->nFileURL(), urlOf("second.torrent"));
    ASSERT_TRUE(eventually([first] {
        return first->modalViewController() && first->modalViewController()->isVisible();
    })) << "the second hand-over opens the add screen again, over the first";

    // Apply is tapped on the first screen on purpose: what counts is the URL pending at the tap,
    // not the one that screen was opened with.
    const auto metainfo = applyOnScriptedServer(*first);
    ASSERT_TRUE(metainfo);
    EXPECT_EQ(*metainfo, QString::fromLatin1(QByteArray("second file").toBase64()));
    EXPECT_FALSE(m_appDelegate->nFileURL());
    EXPECT_TRUE(modalGone()) << "dismissing the first screen takes the one above it along";
}

TEST_F(ServerListHandOverTest, AFileThatCannotBeReadIsSentAsTheEmptyText)
{
    openWithServers();
    // Only the URL is made here; no file is written under that name.
    handOver(urlOf("missing.torrent"));
    AddFileViewController* screen = presentedAddFile();
    ASSERT_TRUE(screen);
    const auto metainfo = applyOnScriptedServer(*screen);
    ASSERT_TRUE(metainfo);
    EXPECT_EQ(*metainfo, "");
}

TEST_F(ServerListHandOverTest, EachFileSentHasARequestOfItsOwn)
{
    openWithServers();
    handOver(writeFile("one.torrent", "1"));
    AddFileViewController* screen = presentedAddFile();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(applyOnScriptedServer(*screen));
    // Holding the first request keeps its address from being reused, so the comparison below
    // really tells two objects apart. It also makes a use count of 1 mean that this variable is
    // the last owner.
    const std::shared_ptr<BTServerRequest> firstRequest = m_screen->btrequest();
    ASSERT_TRUE(firstRequest);
    ASSERT_TRUE(modalGone());

    handOver(writeFile("two.torrent", "2"));
    screen = presentedAddFile();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(applyOnScriptedServer(*screen));
    EXPECT_NE(m_screen->btrequest(), firstRequest);
    EXPECT_EQ(firstRequest.use_count(), 1) << "the screen let go of the first request";
}

TEST_F(ServerListHandOverTest, CancelClearsThePendingFileAndSendsNothing)
{
    openWithServers();
    handOver(writeFile("kept.torrent", "x"));
    AddFileViewController* screen = presentedAddFile();
    ASSERT_TRUE(screen);
    screen->cancelAddFile();
    EXPECT_FALSE(m_appDelegate->nFileURL());
    EXPECT_TRUE(modalGone());
    // Leaves time for a request sent by mistake to arrive.
    spin(100);
    EXPECT_TRUE(m_server.receivedRequests().empty());
    EXPECT_FALSE(m_screen->btrequest());
    EXPECT_TRUE(QFile::exists(folderPath("kept.torrent")));
}

// A file sent to a server read at start, before the store has answered for its password, goes
// once the store has answered, with the password.
TEST_F(ServerListHandOverTest, AFileSentBeforeTheStoreAnsweredWaitsForThePassword)
{
    openWithServers();
    m_screen->serverSettingsList()[1]->setUser("admin");
    m_screen->serverSettingsList()[1]->setPwd("daemon-pw");
    // Puts the record in the archive and its password in the store, so that the second screen
    // reads both back while the held store keeps its answer.
    m_screen->saveSettings();
    SlowCredentialStore& store = useHeldStore();
    openScreen();
    ASSERT_TRUE(m_screen->serverSettingsList()[1]->passwordsPending());

    handOver(writeFile("early.torrent", "early"));
    AddFileViewController* screen = presentedAddFile();
    ASSERT_TRUE(screen);
    screen->serverPicker()->selectRow(1, 0, false);
    screen->applyAddFile();
    spin(200);
    // Not even the session-id handshake may have gone out yet.
    EXPECT_TRUE(m_server.receivedRequests().empty()) << "sent without its password";

    store.release();
    ASSERT_TRUE(eventually([&] { return addRequestAfter(0); }));
    EXPECT_EQ(addRequestAfter(0)->header("Authorization"),
        "Basic " + QByteArray("admin:daemon-pw").toBase64());
    EXPECT_EQ(QJsonDocument::fromJson(addRequestAfter(0)->body)
                  .object()
                  .value("arguments")
                  .toObject()
                  .value("metainfo")
                  .toString(),
        QString::fromLatin1(QByteArray("early").toBase64()));
}

// One way of closing the form; what becomes part of the test's name, so it must be unique and made
// of letters and digits.
struct FormEnd {
    const char* what;
    bool saved;
};

class ServerListHandOverOverTheFormTest : public ServerListHandOverTest,
                                          public ::testing::WithParamInterface<FormEnd> { };

// A file handed over while the server form is open waits: the form keeps what the user typed, and
// the add-torrent screen opens once the form is gone, however it went.
TEST_P(ServerListHandOverOverTheFormTest, TheFileWaitsUntilTheFormHasClosed)
{
    openWithServers();
    m_screen->navigationItem().rightBarButtonItem()->performAction();
    AddServerViewController* form = presentedForm();
    ASSERT_TRUE(form);
    form->nSettings()->setName("Half typed");
    form->nSettings()->setIp("typed.example");

    handOver(writeFile("during the form.torrent", "during the form"));
    // Long enough for an add screen opened too early to show up in the checks below.
    spin(400);
    EXPECT_EQ(m_navigation->modalViewController().get(), form) << "the form stays on top";
    EXPECT_FALSE(form->modalViewController());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->nSettings()->name().text(), "Half typed");

    if (GetParam().saved)
        form->saveServer();
    else
        form->cancelServer();
    AddFileViewController* screen = presentedAddFile();
    ASSERT_TRUE(screen) << "the add-torrent screen follows the form";
    // Two servers to start with, plus the new one if saved. It is appended, so the scripted server
    // stays at row 1 for applyOnScriptedServer.
    const std::size_t servers = GetParam().saved ? 3 : 2;
    ASSERT_EQ(m_screen->serverSettingsList().size(), servers);
    if (GetParam().saved) {
        EXPECT_EQ(m_screen->serverSettingsList().back()->name().text(), "Half typed");
    }
    const auto metainfo = applyOnScriptedServer(*screen);
    ASSERT_TRUE(metainfo);
    EXPECT_EQ(*metainfo, QString::fromLatin1(QByteArray("during the form").toBase64()));
    EXPECT_TRUE(modalGone());
    EXPECT_EQ(m_screen->serverSettingsList().size(), servers);
}

INSTANTIATE_TEST_SUITE_P(FormEnds, ServerListHandOverOverTheFormTest,
    ::testing::Values(FormEnd { "Saved", true }, FormEnd { "Cancelled", false }),
    [](const ::testing::TestParamInfo<FormEnd>& info) { return info.param.what; });

// The other order: while the add-torrent screen is up it covers the list, whose Add and edit
// buttons are then out of the user's reach: no form can open over it.
TEST_F(ServerListHandOverTest, NoFormOpensOverTheAddTorrentScreen)
{
    openWithServers();
    handOver(writeFile("first.torrent", "first"));
    AddFileViewController* screen = presentedAddFile();
    ASSERT_TRUE(screen);
    // Asks the widget itself, since a button that is merely covered could still be triggered from
    // code.
    EXPECT_FALSE(m_navigation->view()->widget()->isVisible())
        << "the list and its buttons are covered";
    EXPECT_FALSE(m_screen->isVisible());

    screen->cancelAddFile();
    ASSERT_TRUE(modalGone());
    EXPECT_TRUE(m_navigation->view()->widget()->isVisible());
    // A mouse click at window coordinates, unlike performAction, works only if the button is
    // really within reach.
    clickMouse(*m_window, { 300, 22 });
    EXPECT_TRUE(presentedForm()) << "the Add button opens the form once the list shows";
}

// A file handed over while the add-torrent screen slides away opens it again once it has gone,
// rather than on the leaving one.
TEST_F(ServerListHandOverTest, AFileHandedOverWhileTheAddScreenLeavesOpensItAgainAfterwards)
{
    openWithServers();
    handOver(writeFile("first.torrent", "first"));
    AddFileViewController* leaving = presentedAddFile();
    ASSERT_TRUE(leaving);
    leaving->cancelAddFile();
    // Handed over without running the event loop in between, so the first screen is still on its
    // way out.
    handOver(writeFile("second.torrent", "second"));
    AddFileViewController* again = nullptr;
    ASSERT_TRUE(eventually([&] {
        again = dynamic_cast<AddFileViewController*>(m_navigation->modalViewController().get());
        // The leaving screen can match the type and still be visible; only the URL tells the new
        // one from it.
        return again && again->isVisible() && again->fileURL() == urlOf("second.torrent");
    }));
    const auto metainfo = applyOnScriptedServer(*again);
    ASSERT_TRUE(metainfo);
    EXPECT_EQ(*metainfo, QString::fromLatin1(QByteArray("second").toBase64()));
    EXPECT_TRUE(modalGone());
}

// An edit form that waited for the store's answer does not open over an add-torrent screen that
// came meanwhile: its Apply would take the form along.
TEST_F(ServerListHandOverTest, AnEditFormThatWaitedForTheStoreDoesNotOpenOverTheAddTorrentScreen)
{
    openWithServers();
    m_screen->saveSettings();
    SlowCredentialStore& store = useHeldStore();
    openScreen();
    m_screen->toggleEdit();
    // The passwords are still pending, so this tap leaves an edit form waiting rather than opening
    // it.
    tapEditButton(0);
    handOver(writeFile("meanwhile.torrent", "meanwhile"));
    AddFileViewController* screen = presentedAddFile();
    ASSERT_TRUE(screen);
    // The answer the edit form waited for arrives now, with the add screen already up.
    store.release();
    spin(400);
    EXPECT_EQ(m_navigation->modalViewController().get(), screen);
    EXPECT_FALSE(screen->modalViewController());
    ASSERT_TRUE(applyOnScriptedServer(*screen));
    EXPECT_TRUE(modalGone());
}

TEST_F(ServerListHandOverTest, AURLPendingAtLaunchOpensTheAddScreenWhenTheViewLoads)
{
    openWithServers();
    // The new screen reads its servers from the archive, so they must be saved for row 1 to exist
    // there.
    m_screen->saveSettings();
    // Sets the pending URL directly instead of calling openURL, so only the loading of the view
    // can open the add screen.
    m_appDelegate->setNFileURL(writeFile("at launch.torrent", "launch"));
    openScreen();
    AddFileViewController* screen = presentedAddFile();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->fileURL(), urlOf("at launch.torrent"));
    const auto metainfo = applyOnScriptedServer(*screen);
    ASSERT_TRUE(metainfo);
    EXPECT_EQ(*metainfo, QString::fromLatin1(QByteArray("launch").toBase64()));
}

} // namespace
