/*
 * Tests the torrent details screen against a scripted daemon, from the request it sends, through
 * the rows it builds, to the changes it sends back. A test usually opens torrent 7 with a
 * fixture's answer and waits for the table; further answers are posted straight to the screen,
 * which saves a round trip for each case. Edits gather in the screen's changes dictionary, which
 * starts with the torrent's id and goes out as one torrent-set on Apply. Locale and time zone are
 * process-wide, so the fixture fixes them for the shown dates and puts them back afterwards.
 */
#include "FileDetailsTest.h"

#include "BTServerRequest.h"
#include "TransmissionServerSettings.h"
#include "support/Mouse.h"
#include "support/ScriptedHttpServer.h"

#include "Foundation/JsonReader.h"
#include "Foundation/JsonWriter.h"
#include "Foundation/NotificationCenter.h"
#include "Network/CredentialKeeping.h"
#include "UIKit/ActionSheet.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/Label.h"
#include "UIKit/NavigationController.h"
#include "UIKit/SegmentedControl.h"
#include "UIKit/Switch.h"
#include "UIKit/TableView.h"
#include "UIKit/TextField.h"
#include "UIKit/Toolbar.h"
#include "UIKit/Window.h"
#include "Views/GroupedCellBackgroundView.h"
#include "Views/ProgressOverlay.h"

#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <cstdlib>
#include <ctime>
#include <optional>

using Foundation::Value;

namespace {

// The test compares the request with the whole list, so the order counts as well as the names.
const std::vector<std::string> kDetailsFields { "name", "isPrivate", "creator", "dateCreated",
    "comment", "status", "percentDone", "haveValid", "downloadedEver", "uploadedEver",
    "corruptEver", "uploadRatio", "errorString", "addedDate", "doneDate", "activityDate",
    "bandwidthPriority", "downloadLimit", "downloadLimited", "uploadLimit", "uploadLimited" };

// The change is made to the parameter and handed back, so a caller can start each case from the
// same fixture torrent.
Value withField(Value torrent, std::string_view key, Value value)
{
    torrent.set(key, std::move(value));
    return torrent;
}

// An answer carries its torrents as a list, even when there is just one.
Value listOf(Value torrent)
{
    return Value::list({ std::move(torrent) });
}

// A scripted daemon that answers the screen's torrent-get with `torrents` and every other call
// with success, and the user's locale and time zone fixed (India's half hour shows the zone is
// used).
class FileDetailsScreenTest : public FileDetailsTest {
protected:
    void SetUp() override
    {
        // Credentials are kept outside the fixture, so those of an earlier test are dropped first.
        Network::CredentialKeeping::forgetAll();
        m_previousLocale = QLocale();
        QLocale::setDefault(QLocale("en_US"));
        const char* zone = std::getenv("TZ");
        // The text is copied before setenv, which may make the pointer from getenv invalid. An
        // empty optional records that TZ was not set, which differs from being set to nothing.
        m_previousZone = zone ? std::optional<std::string>(zone) : std::nullopt;
        setenv("TZ", "Asia/Kolkata", 1);
        // Makes the C library read the changed TZ. India is 5:30 ahead of UTC, so 08:59 UTC is
        // shown as 14:29.
        tzset();
        FileDetailsTest::SetUp();
        // The answer, status and delivery are read when a request arrives, so a test can change
        // them between two requests. The daemon's reply repeats the tag of the call it answers.
        m_server.setResponder([this](const ReceivedRequest& request) {
            const Value call = Foundation::readJson(request.body.toStdString());
            const QByteArray tag = QByteArray::number(call["tag"].intValue());
            const QByteArray arguments
                = call["method"].text() == "torrent-get" ? m_torrentsAnswer : "{}";
            ScriptedResponse response;
            response.status = m_status;
            response.body
                = "{\"arguments\":" + arguments + ",\"result\":\"success\",\"tag\":" + tag + "}";
            response.delivery = m_delivery;
            return response;
        });
    }

    void TearDown() override
    {
        // Open sheets go first, while the window they were shown in still exists.
        UIKit::ActionSheet::removeAll();
        FileDetailsTest::TearDown();
        // The locale and zone return only after the screen is gone, so it lives under one setting
        // from start to end.
        QLocale::setDefault(m_previousLocale);
        // A variable that was unset before is removed again and not left behind as an empty one.
        if (m_previousZone)
            setenv("TZ", m_previousZone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    std::shared_ptr<TransmissionServerSettings> scriptedServer() const
    {
        auto settings = std::make_shared<TransmissionServerSettings>();
        settings->setName("scripted");
        settings->setIp("127.0.0.1");
        // The port is the one the scripted server listens on, so it is asked for and not fixed.
        settings->setPort(Value(std::to_string(m_server.serverPort())));
        settings->setRpc("/transmission/rpc");
        settings->setSslEnabled("0");
        return settings;
    }

    // The screen for torrent 7, its table built from `fixture`'s answer.
    void openWithAnswer(const std::string& fixture)
    {
        // The answer is set before opening, because the screen sends its request as it opens.
        m_torrentsAnswer = fixtureArguments(fixture);
        openScreen(scriptedServer(), 7);
        // This ASSERT returns from the helper alone, so the tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop when no table appears.
        ASSERT_TRUE(waitForTable());
    }

    static QByteArray fixtureArguments(const std::string& fixture)
    {
        // The answer is rebuilt around the fixture's first torrent, so the file's own result and
        // tag are left out and the responder supplies them.
        const Value torrents = Value::list({ fixtureTorrent(fixture) });
        return QByteArray::fromStdString(
            Foundation::writeJson(Value::dictionary({ { "torrents", torrents } })).value_or(""));
    }

    // Gives the calls of one method in the order they are listed by the server. A request whose
    // answer is still held is included, which lets a test read it while the overlay is up.
    std::vector<Value> callsOf(const std::string& method) const
    {
        std::vector<Value> calls;
        for (const ReceivedRequest& request : m_server.receivedRequests()) {
            Value call = Foundation::readJson(request.body.toStdString());
            if (call["method"].text() == method)
                calls.push_back(std::move(call));
        }
        return calls;
    }

    const FileDetailsViewController::Row& row(int section, int row) const
    {
        // Reads the screen's data and not the cell, so the row need not be in sight. Before the
        // table is built, at() throws.
        return m_screen->fileDetails().at(std::size_t(section)).secItems.at(std::size_t(row));
    }

    ScriptedHttpServer m_server;
    // By default the daemon knows no such torrent; a test that wants rows sets this before
    // opening.
    QByteArray m_torrentsAnswer = R"({"torrents":[]})";
    int m_status = 200;
    ScriptedResponse::Delivery m_delivery = ScriptedResponse::Delivery::Immediately;
    QLocale m_previousLocale;
    std::optional<std::string> m_previousZone;
};

TEST_F(FileDetailsScreenTest, AsksForTheTwentyOneFieldsOfItsTorrentUnderTheRefreshingOverlay)
{
    m_torrentsAnswer = fixtureArguments("torrent-get-details-seeding.json");
    // Holding the answer keeps the screen in its waiting state for as long as the checks below
    // need.
    m_delivery = ScriptedResponse::Delivery::Held;
    openScreen(scriptedServer(), 7);
    ASSERT_TRUE(eventually([this] { return m_server.unansweredCount() == 1; }));

    const std::vector<Value> gets = callsOf("torrent-get");
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0]["tag"].intValue(), kTagFileDetails);
    EXPECT_EQ(gets[0]["arguments"]["ids"], Value::list({ Value::integer(7) }));
    std::vector<std::string> fields;
    for (const Value& field : gets[0]["arguments"]["fields"].elements())
        fields.push_back(field.text());
    EXPECT_EQ(fields, kDetailsFields);

    const auto hud = m_screen->hud();
    ASSERT_TRUE(hud);
    EXPECT_TRUE(hud->isShowing());
    EXPECT_EQ(hud->labelText(), "Refreshing");
    EXPECT_EQ(hud->superview(), m_window.get()) << "the overlay covers the key window";
    EXPECT_EQ(m_table->numberOfSections(), 0);
    EXPECT_FALSE(applyEnabled());
    EXPECT_EQ(m_screen->navigationItem().rightBarButtonItem()->title(), "Apply");
    EXPECT_EQ(m_screen->navigationItem().rightBarButtonItem()->style(),
        UIKit::BarButtonItem::Style::Done);
    EXPECT_FALSE(toolbarShown());
    // The dictionary is never empty, as it starts with the ids; Apply therefore has to stay
    // disabled although there is an entry.
    EXPECT_EQ(m_screen->changesDict(),
        Value::dictionary({ { "ids", Value::list({ Value::integer(7) }) } }));

    m_server.releaseHeldResponses();
    ASSERT_TRUE(waitForTable());
    // Two things must happen: the screen lets go of the overlay, and the overlay leaves the
    // window. The shared pointer taken earlier keeps it alive so the second can be seen.
    EXPECT_TRUE(eventually([this, hud] { return !m_screen->hud() && !hud->superview(); }))
        << "the overlay goes once hidden";
    EXPECT_TRUE(toolbarShown());
    EXPECT_EQ(m_navigation->toolbar().barStyle(), UIKit::BarStyle::Black);
    std::vector<std::string> titles;
    for (const auto& item : m_navigation->toolbar().items())
        titles.push_back(item->isSpace() ? "|" : item->title());
    // A bar stands for a space item, one at each end and one between neighbouring buttons.
    EXPECT_EQ(titles,
        (std::vector<std::string> {
            "|", "Resume", "|", "Pause", "|", "Remove", "|", "Reannounce", "|" }));
    EXPECT_FALSE(applyEnabled());
}

TEST_F(FileDetailsScreenTest, EveryRowOfARealAnswer)
{
    ASSERT_NO_FATAL_FAILURE(openWithAnswer("torrent-get-details-seeding.json"));
    // The shown text is compared for sections 0 to 2 only. Sections 3 and 4 hold a priority
    // control, rate fields and switches, which are checked after the loop, so their text is left
    // empty here.
    struct Expected {
        int section, row;
        std::string label, cellID;
        double height;
        std::string shown;
    };
    // The dates are 14:29:42 and 14:29:49 in India: shown to the minute, never rounded up.
    const std::vector<Expected> cases {
        { 0, 0, "Name", "cIDs0r0", 60, "ubuntu-sample.iso" },
        { 0, 1, "Secure", "cIDs0r1", 50, "Private" },
        { 0, 2, "Creator", "cIDs0r2", 50, "Transmission/3.00 (bb6b5a062e)" },
        { 0, 3, "Created On", "cIDs0r3", 50, "Saturday, 19.December 2026 14:29" },
        { 0, 4, "Comment", "cIDs0r4", 100, "Sample image for the details screen" },
        { 1, 0, "State", "cIDs1r0", 50, "Seeding" },
        { 1, 1, "Progress", "cIDs1r1", 50, "100.00%" },
        { 1, 2, "Have(verified)", "cIDs1r2", 50, "2.86 MB" },
        { 1, 3, "Downloaded", "cIDs1r3", 50, "0.00 B" },
        { 1, 4, "Uploaded", "cIDs1r4", 50, "0.00 B" },
        { 1, 5, "Failed DL", "cIDs1r5", 50, "0.00 B" },
        { 1, 6, "Ratio", "cIDs1r6", 50, "0.00" },
        { 1, 7, "Error", "cIDs1r7", 100, "" },
        { 2, 0, "Added", "cIDs2r0", 50, "Saturday, 19.December 2026 14:29" },
        { 2, 1, "Completed", "cIDs2r1", 50, "N/A" },
        { 2, 2, "Last Activity", "cIDs2r2", 50, "N/A" },
        { 3, 0, "Transfer priority", "cIDs3r0", 50, "" },
        { 4, 0, "Download rate", "cIDs4r0", 50, "" },
        { 4, 1, "Download limit enabled", "cIDs4r1", 50, "" },
        { 4, 2, "Upload rate", "cIDs4r2", 50, "" },
        { 4, 3, "Upload limit enabled", "cIDs4r3", 50, "" },
    };
    const std::vector<std::string> titles { "File information", "Transfer", "Dates", "Priority",
        "Transfer Bandwidth" };
    // Together 21 rows, one for each field the screen asks for.
    const std::vector<int> rowCounts { 5, 8, 3, 1, 4 };
    // The grouped background of each row: 0 alone, 1 first, 2 last, 3 between.
    const std::vector<std::vector<int>> positions { { 1, 3, 3, 3, 2 }, { 1, 3, 3, 3, 3, 3, 3, 2 },
        { 1, 3, 2 }, { 0 }, { 1, 3, 3, 2 } };
    for (int section = 0; section < 5; ++section) {
        EXPECT_EQ(m_screen->fileDetails()[std::size_t(section)].sectionTitle,
            titles[std::size_t(section)]);
        EXPECT_EQ(m_screen->fileDetails()[std::size_t(section)].sectionFooter, "");
        EXPECT_EQ(m_table->numberOfRowsInSection(section), rowCounts[std::size_t(section)]);
        EXPECT_EQ(m_screen->heightForHeaderInSection(*m_table, section), 45);
        // The header is asked for directly, and its first subview must be the title label, because
        // the cast below does not check the type.
        const auto header = m_screen->viewForHeaderInSection(*m_table, section);
        ASSERT_TRUE(header && !header->subviews().empty());
        EXPECT_EQ(std::static_pointer_cast<UIKit::Label>(header->subviews()[0])->text(),
            titles[std::size_t(section)]);
    }
    for (const Expected& expected : cases) {
        SCOPED_TRACE(expected.cellID);
        const auto& record = row(expected.section, expected.row);
        EXPECT_EQ(record.label, expected.label);
        EXPECT_EQ(record.cellID, expected.cellID);
        EXPECT_EQ(record.cellHeight, expected.height);
        const auto path = UIKit::IndexPath::indexPathForRow(expected.row, expected.section);
        EXPECT_EQ(m_screen->heightForRowAtIndexPath(*m_table, path), expected.height);
        UIKit::TableViewCell& cell = cellAt(expected.section, expected.row);
        EXPECT_EQ(cell.reuseIdentifier(), expected.cellID);
        // The position decides how a row is drawn in its group, so it has to follow the row
        // counts: a section with a single row uses 0, not 1 or 2.
        const auto* background
            = dynamic_cast<Views::GroupedCellBackgroundView*>(cell.backgroundView());
        ASSERT_TRUE(background);
        EXPECT_EQ(background->position(),
            positions[std::size_t(expected.section)][std::size_t(expected.row)]);
        const bool textual = expected.section < 3;
        if (textual) {
            EXPECT_EQ(shownValue(expected.section, expected.row), expected.shown);
        }
        // The Comment and Error rows carry their title in a label of their own, tagged 151, while
        // other rows use the cell's text label. The Name row is left out of both checks.
        const bool titled = expected.cellID == "cIDs0r4" || expected.cellID == "cIDs1r7";
        if (titled) {
            const auto title
                = std::static_pointer_cast<UIKit::Label>(cell.contentView()->viewWithTag(151));
            EXPECT_EQ(title->text(), expected.label);
        } else if (expected.cellID != "cIDs0r0") {
            EXPECT_EQ(cell.textLabel()->text(), expected.label);
        }
    }
    EXPECT_EQ(priorityControl().selectedSegmentIndex(), 2) << "the daemon's priority 1 is High";
    EXPECT_EQ(rateField(0).text(), "250");
    EXPECT_EQ(rateField(2).text(), "12345")
        << "a limit of five digits from the daemon is shown whole";
    EXPECT_TRUE(limitSwitch(1).isOn()) << "the daemon's true";
    EXPECT_FALSE(limitSwitch(3).isOn());

    EXPECT_FALSE(toolbarItem(kStatusControlResume)->isEnabled());
    EXPECT_TRUE(toolbarItem(kStatusControlPause)->isEnabled());
    EXPECT_TRUE(toolbarItem(kStatusControlRemove)->isEnabled());
    EXPECT_TRUE(toolbarItem(kStatusControlReannounce)->isEnabled());
}

// The counterpart to the seeding fixture: Resume and Pause change places, and priority 0 selects
// the middle segment.
TEST_F(FileDetailsScreenTest, APausedTorrentWithoutTransfersShowsNotAvailable)
{
    ASSERT_NO_FATAL_FAILURE(openWithAnswer("torrent-get-details-paused.json"));
    EXPECT_EQ(shownValue(0, 1), "Public");
    EXPECT_EQ(shownValue(1, 0), "Paused");
    EXPECT_EQ(shownValue(1, 1), "0.00%");
    EXPECT_EQ(shownValue(1, 6), "N/A") << "ratio -1";
    EXPECT_EQ(shownValue(0, 4), "");
    EXPECT_EQ(shownValue(2, 1), "N/A");
    EXPECT_EQ(priorityControl().selectedSegmentIndex(), 1) << "the daemon's priority 0 is Normal";
    EXPECT_TRUE(toolbarItem(kStatusControlResume)->isEnabled());
    EXPECT_FALSE(toolbarItem(kStatusControlPause)->isEnabled());
}

// Codes 0 and 16 both read Paused, and 6 and 8 both read Seeding. Resume is enabled for the paused
// codes, Pause for the running ones, and Remove and Reannounce for every code tried here.
TEST_F(FileDetailsScreenTest, StateTextAndToolbarByStatus)
{
    ASSERT_NO_FATAL_FAILURE(openWithAnswer("torrent-get-details-seeding.json"));
    const Value torrent = fixtureTorrent("torrent-get-details-seeding.json");
    struct Case {
        int status;
        std::string state;
        bool resume, pause;
    };
    std::vector<Case> cases { { 0, "Paused", true, false }, { 16, "Paused", true, false },
        { 4, "Downloading", false, true }, { 6, "Seeding", false, true },
        { 8, "Seeding", false, true } };
    // Codes are matched as whole numbers and not by their bits: 17 contains 16 and 5 contains 4,
    // yet both read Other and enable neither Resume nor Pause.
    for (const int other : { 1, 2, 3, 5, 7, 9, 10, 15, 17, 100, -1 })
        cases.push_back({ other, "Other", false, false });
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.status);
        // Each round posts a new answer to the same screen, so the state label and the toolbar
        // must both follow it.
        deliver(listOf(withField(torrent, "status", Value::integer(entry.status))));
        EXPECT_EQ(shownValue(1, 0), entry.state);
        EXPECT_EQ(toolbarItem(kStatusControlResume)->isEnabled(), entry.resume);
        EXPECT_EQ(toolbarItem(kStatusControlPause)->isEnabled(), entry.pause);
        EXPECT_TRUE(toolbarItem(kStatusControlRemove)->isEnabled());
        EXPECT_TRUE(toolbarItem(kStatusControlReannounce)->isEnabled());
    }
}

TEST_F(FileDetailsScreenTest, RatioProgressAndDateValues)
{
    ASSERT_NO_FATAL_FAILURE(openWithAnswer("torrent-get-details-seeding.json"));
    const Value torrent = fixtureTorrent("torrent-get-details-seeding.json");
    struct Case {
        const char* field;
        Value value;
        int section, row;
        std::string shown;
    };
    // Only a ratio of exactly -1, whole or real, reads N/A, and -2 is printed as a number.
    // Progress is a fraction, so 0.0450 becomes 4.50%. The time 1704463380 is 14:03:00 UTC and
    // 19:33 in India; the activity time is 39 seconds later and still shows 19:33, as seconds are
    // cut off. For a size, 1536 / 1024 gives 1.50 KB. Privacy is accepted as a number or as a
    // boolean.
    const std::vector<Case> cases {
        { "uploadRatio", Value::integer(-1), 1, 6, "N/A" },
        { "uploadRatio", Value::real(-1), 1, 6, "N/A" },
        { "uploadRatio", Value::integer(-2), 1, 6, "-2.00" },
        { "uploadRatio", Foundation::readJson("2.5"), 1, 6, "2.50" },
        { "uploadRatio", Foundation::readJson("0.1234"), 1, 6, "0.12" },
        { "percentDone", Foundation::readJson("0.5"), 1, 1, "50.00%" },
        { "percentDone", Foundation::readJson("0.0450"), 1, 1, "4.50%" },
        { "dateCreated", Value::integer(0), 0, 3, "N/A" },
        { "doneDate", Value::integer(1704463380), 2, 1, "Friday, 5.January 2024 19:33" },
        { "activityDate", Value::integer(1704463419), 2, 2, "Friday, 5.January 2024 19:33" },
        { "isPrivate", Value::integer(0), 0, 1, "Public" },
        { "isPrivate", Value::boolean(true), 0, 1, "Private" },
        { "corruptEver", Value::integer(1536), 1, 5, "1.50 KB" },
        { "errorString", Value("Tracker gave HTTP response code 404 (Not Found)"), 1, 7,
            "Tracker gave HTTP response code 404 (Not Found)" },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(std::string(entry.field) + " " + entry.value.text());
        deliver(listOf(withField(torrent, entry.field, entry.value)));
        EXPECT_EQ(shownValue(entry.section, entry.row), entry.shown);
    }
    // The colour is read after the last case, which put a text into the error row.
    const auto error
        = std::static_pointer_cast<UIKit::Label>(cellAt(1, 7).contentView()->viewWithTag(152));
    EXPECT_EQ(error->textColor(), UIKit::Color::redColor());
}

// A field that is missing is not the same as zero: a creation date of 0 reads N/A, but an absent
// one leaves the row empty. The answer here has only a name, so the controls too must cope without
// a value.
TEST_F(FileDetailsScreenTest, FieldsTheAnswerLacksShowEmptyValues)
{
    ASSERT_NO_FATAL_FAILURE(openWithAnswer("torrent-get-details-seeding.json"));
    deliver(listOf(Value::dictionary({ { "name", Value("bare.iso") } })));
    EXPECT_EQ(shownValue(0, 0), "bare.iso");
    for (const auto& [section, row] :
        std::vector<std::pair<int, int>> { { 0, 1 }, { 0, 2 }, { 0, 3 }, { 0, 4 }, { 1, 0 },
            { 1, 1 }, { 1, 2 }, { 1, 6 }, { 1, 7 }, { 2, 0 }, { 2, 2 } })
        EXPECT_EQ(shownValue(section, row), "") << section << "/" << row;
    EXPECT_EQ(priorityControl().selectedSegmentIndex(), UIKit::SegmentedControlNoSegment);
    EXPECT_EQ(rateField(0).text(), "");
    EXPECT_EQ(rateField(2).text(), "");
    EXPECT_FALSE(limitSwitch(1).isOn());
    EXPECT_FALSE(toolbarItem(kStatusControlResume)->isEnabled())
        << "an empty state is no known state";
    EXPECT_FALSE(toolbarItem(kStatusControlPause)->isEnabled());

    // Segment 0 stands for priority -1. Since nothing was selected before, this tap counts as a
    // change, unlike a tap on the segment already shown.
    clickSegment(0);
    EXPECT_EQ(m_screen->changesDict()["bandwidthPriority"], Value::integer(-1))
        << "with no segment shown, Low is a change";
    EXPECT_TRUE(applyEnabled());
}

// The daemon counts priorities -1, 0, 1 and the control counts segments 0, 1, 2. Anything outside
// these ranges falls back to the middle, in both directions: priority 99 gives segment 1, and
// segment 3 gives priority 0.
TEST(FileDetailsPriority, DecodeAndEncode)
{
    const std::vector<std::pair<int, int>> decoded { { 1, 2 }, { -1, 0 }, { 0, 1 }, { 2, 1 },
        { -2, 1 }, { 99, 1 } };
    for (const auto& [priority, index] : decoded)
        EXPECT_EQ(FileDetailsViewController::priorityDecode(priority), Value::integer(index))
            << priority;
    const std::vector<std::pair<int, int>> encoded { { 2, 1 }, { 0, -1 }, { 1, 0 }, { 3, 0 },
        { -1, 0 } };
    for (const auto& [index, priority] : encoded)
        EXPECT_EQ(FileDetailsViewController::priorityEncode(index), Value::integer(priority))
            << index;
    // Only these three priorities survive the way there and back; 2, for instance, decodes to
    // segment 1 and would come back as 0.
    for (const int priority : { -1, 0, 1 }) {
        const Value index = FileDetailsViewController::priorityDecode(priority);
        EXPECT_EQ(
            FileDetailsViewController::priorityEncode(index.intValue()), Value::integer(priority));
    }
}

TEST_F(FileDetailsScreenTest, TappingTheSelectedPriorityChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(openWithAnswer("torrent-get-details-seeding.json"));
    // The fixture's priority 1 already selects segment 2, so this tap must leave no entry behind.
    clickSegment(2);
    EXPECT_FALSE(applyEnabled());
    EXPECT_FALSE(m_screen->changesDict()["bandwidthPriority"]);
    clickSegment(1);
    EXPECT_EQ(priorityControl().selectedSegmentIndex(), 1);
    // The row keeps the segment's index while the changes hold the daemon's priority, so the same
    // tap gives 1 here and 0 in the line below.
    EXPECT_EQ(row(3, 0).value, Value::integer(1));
    EXPECT_EQ(m_screen->changesDict()["bandwidthPriority"], Value::integer(0));
    EXPECT_TRUE(applyEnabled());
    // Changes are not compared with the daemon's first value, so going back replaces the entry and
    // does not remove it.
    clickSegment(2);
    EXPECT_EQ(m_screen->changesDict()["bandwidthPriority"], Value::integer(1))
        << "back to the daemon's value is still sent";
}

TEST_F(FileDetailsScreenTest, ARateFieldHoldsAtMostFourCharacters)
{
    ASSERT_NO_FATAL_FAILURE(openWithAnswer("torrent-get-details-seeding.json"));
    // The typing replaces the fixture's 250: 9, 8, 7 and 6 are taken one after another and 5 is
    // refused. The row then keeps the text and the changes keep the number.
    typeRate(0, "98765");
    UIKit::TextField& download = rateField(0);
    EXPECT_EQ(download.text(), "9876") << "the fifth character is refused";
    EXPECT_EQ(m_screen->changesDict()["downloadLimit"], Value::integer(9876));
    EXPECT_EQ(row(4, 0).value, Value("9876"));
    EXPECT_TRUE(applyEnabled());
    EXPECT_EQ(m_screen->activeField(), &download);

    QLineEdit& downloadEdit = lineEditOf(download);
    // Selects the 8 of 9876. Length is judged by the text after the edit, so replacing one
    // character with another is allowed in a full field.
    downloadEdit.setSelection(1, 1);
    QTest::keyClicks(&downloadEdit, "1");
    EXPECT_EQ(download.text(), "9176") << "typing over a selected character keeps four";
    // Selects 91 of 9176. Typing 1 gives 176, typing 2 gives 1276, and the 3 finds the field full
    // again.
    downloadEdit.setSelection(0, 2);
    QTest::keyClicks(&downloadEdit, "123");
    EXPECT_EQ(download.text(), "1276") << "the third typed character would make five";

    // The daemon's five digits: one deleted digit leaves four and is taken, a typed one is not.
    click(cellAt(4, 2));
    UIKit::TextField& upload = rateField(2);
    QLineEdit& uploadEdit = lineEditOf(upload);
    // The cursor goes behind the last digit with nothing selected; otherwise the next key would
    // replace the text and not add to it.
    uploadEdit.end(false);
    QTest::keyClicks(&uploadEdit, "6");
    EXPECT_EQ(upload.text(), "12345");
    // Tapping the field and having a key refused leaves no entry, so the daemon's five-digit limit
    // is not sent back by accident.
    EXPECT_FALSE(m_screen->changesDict()["uploadLimit"]);
    QTest::keyClick(&uploadEdit, Qt::Key_Backspace);
    EXPECT_EQ(upload.text(), "1234");
    EXPECT_EQ(m_screen->changesDict()["uploadLimit"], Value::integer(1234));

    // Six digits: deleting one still leaves five.
    deliver(listOf(withField(fixtureTorrent("torrent-get-details-seeding.json"), "uploadLimit",
        Value::integer(123456))));
    // The field is looked up again, because the new answer renews the row's contents.
    UIKit::TextField& six = rateField(2);
    EXPECT_EQ(six.text(), "123456");
    QLineEdit& sixEdit = lineEditOf(six);
    sixEdit.end(false);
    QTest::keyClick(&sixEdit, Qt::Key_Backspace);
    EXPECT_EQ(six.text(), "123456");
    // The 1234 comes from the earlier edit, so gathered changes outlive a new answer from the
    // daemon.
    EXPECT_EQ(m_screen->changesDict()["uploadLimit"], Value::integer(1234))
        << "the refused edit records nothing";
}

TEST_F(FileDetailsScreenTest, AnEmptiedRateIsSentAsZeroAndRowsKeepTheirEditsWhenScrolledBack)
{
    ASSERT_NO_FATAL_FAILURE(openWithAnswer("torrent-get-details-seeding.json"));
    typeRate(0, "5");
    // Deleting the only digit leaves the field empty, and the change is recorded as the number 0
    // while the row keeps the empty text.
    QTest::keyClick(&lineEditOf(rateField(0)), Qt::Key_Backspace);
    EXPECT_EQ(m_screen->changesDict()["downloadLimit"], Value::integer(0));
    EXPECT_EQ(row(4, 0).value, Value(""));
    typeRate(2, "77");
    click(limitSwitch(3));
    click(limitSwitch(1));
    // Row 1 of the first section has no field, so tapping it takes the focus away from the rate
    // field.
    click(cellAt(0, 1));
    EXPECT_EQ(m_screen->activeField(), nullptr) << "a tap on another row ends editing";

    // Scrolling to the top takes the bandwidth section out of sight. The look-ups below scroll it
    // back, so its controls have to be filled from what the screen kept.
    cellAt(0, 0);
    EXPECT_FALSE(m_table->cellForRowAtIndexPath(UIKit::IndexPath::indexPathForRow(0, 4)))
        << "scrolled out of sight";
    // The emptied field comes back as 0, the number that would be sent. The other controls show
    // the edited state, not the daemon's: switch 3 began off and switch 1 began on.
    EXPECT_EQ(rateField(0).text(), "0");
    EXPECT_EQ(rateField(2).text(), "77");
    EXPECT_TRUE(limitSwitch(3).isOn());
    EXPECT_FALSE(limitSwitch(1).isOn());
}

TEST_F(FileDetailsScreenTest, ApplySendsTheGatheredChangesInOneTorrentSet)
{
    ASSERT_NO_FATAL_FAILURE(openWithAnswer("torrent-get-details-seeding.json"));
    typeRate(0, "321");
    click(limitSwitch(3));
    clickSegment(0);
    // Two clicks take the switch from on to off and to on again. The second overwrites the first
    // one's entry, so a single value is left to send.
    click(limitSwitch(1));
    click(limitSwitch(1));
    ASSERT_TRUE(applyEnabled());
    // The delegate pops the screen during this call. The request object is also held by the
    // fixture, so the torrent-set can still reach the server afterwards, and the test waits for
    // it.
    m_screen->navigationItem().rightBarButtonItem()->performAction();
    EXPECT_EQ(m_delegate.applies, 1);
    EXPECT_TRUE(m_delegate.statusControls.empty());

    ASSERT_TRUE(eventually([this] { return callsOf("torrent-set").size() == 1; }));
    const Value set = callsOf("torrent-set")[0];
    EXPECT_EQ(set["tag"].intValue(), kTagTorrentSet);
    // The download switch went off and on again: the daemon's own value goes back.
    EXPECT_EQ(set["arguments"],
        Value::dictionary({ { "ids", Value::list({ Value::integer(7) }) },
            { "downloadLimit", Value::integer(321) }, { "uploadLimited", Value::integer(1) },
            { "bandwidthPriority", Value::integer(-1) },
            { "downloadLimited", Value::integer(1) } }));
    EXPECT_FALSE(applyEnabled()) << "disabled as the screen goes";
}

// The field belongs to no row of the screen, yet its edit enables Apply. With a tag the screen
// does not record, nothing is added to the changes.
TEST_F(FileDetailsScreenTest, AnotherFieldsTextOnlyEnablesApply)
{
    ASSERT_NO_FATAL_FAILURE(openWithAnswer("torrent-get-details-seeding.json"));
    UIKit::TextField elsewhere;
    elsewhere.setTag(3);
    elsewhere.userEdited("12");
    EXPECT_TRUE(applyEnabled());
    EXPECT_EQ(m_screen->changesDict().count(), 1u) << "only the ids";
}

TEST_F(FileDetailsScreenTest, GoingBackSendsNothing)
{
    ASSERT_NO_FATAL_FAILURE(openWithAnswer("torrent-get-details-seeding.json"));
    typeRate(0, "42");
    click(limitSwitch(1));
    ASSERT_TRUE(applyEnabled());
    m_navigation->popViewControllerAnimated(false);
    EXPECT_FALSE(applyEnabled());
    // A weak pointer tells when the screen is really destroyed. The fixture's own reference goes
    // first, and the wait gives pending events time to drop theirs.
    std::weak_ptr<FileDetailsViewController> gone = m_screen;
    m_screen.reset();
    EXPECT_TRUE(eventually([&] { return gone.expired(); })) << "nothing keeps the popped screen";
    // A check that nothing was sent means little straight away, so a stray call gets time to
    // arrive first.
    spin(300);
    EXPECT_TRUE(callsOf("torrent-set").empty());
    EXPECT_EQ(m_delegate.applies, 0);
}

// Resume, Pause and Reannounce are reported at once. Remove first asks through a sheet: button 0
// reports removal with data, button 1 plain removal, and button 2 nothing at all.
TEST_F(FileDetailsScreenTest, StatusActionsAreReportedToTheDelegate)
{
    struct Case {
        std::string fixture;
        int item;
        int sheetButton; // -1: no sheet
        std::optional<int> reported;
    };
    const std::string paused = "torrent-get-details-paused.json";
    const std::string seeding = "torrent-get-details-seeding.json";
    const std::vector<Case> cases { { paused, kStatusControlResume, -1, kStatusControlResume },
        { seeding, kStatusControlPause, -1, kStatusControlPause },
        { seeding, kStatusControlReannounce, -1, kStatusControlReannounce },
        { paused, kStatusControlRemove, 0, kStatusControlRemoveWithData },
        { seeding, kStatusControlRemove, 1, kStatusControlRemove },
        { seeding, kStatusControlRemove, 2, std::nullopt } };
    for (const Case& entry : cases) {
        SCOPED_TRACE(std::to_string(entry.item) + " sheet " + std::to_string(entry.sheetButton));
        // One delegate serves all the rounds, so the last round's report must be cleared.
        m_delegate.statusControls.clear();
        ASSERT_NO_FATAL_FAILURE(openWithAnswer(entry.fixture));
        toolbarItem(entry.item)->performAction();
        if (entry.sheetButton >= 0) {
            const auto sheets = UIKit::ActionSheet::visibleSheets();
            ASSERT_EQ(sheets.size(), 1u);
            const auto& sheet = sheets[0];
            EXPECT_EQ(sheet->title(), "Remove file");
            EXPECT_EQ(sheet->actionSheetStyle(), UIKit::ActionSheetStyle::BlackTranslucent);
            ASSERT_EQ(sheet->numberOfButtons(), 3);
            EXPECT_EQ(sheet->buttonTitleAtIndex(0), "Remove and delete local data");
            EXPECT_EQ(sheet->buttonTitleAtIndex(1), "Remove from server");
            EXPECT_EQ(sheet->buttonTitleAtIndex(2), "Cancel");
            EXPECT_TRUE(m_delegate.statusControls.empty()) << "nothing before a button is tapped";
            // The button's frame is used for the click, so the sheet has to stand still first. It
            // has arrived when the Cancel button's lower edge is at 462, which is 18 above the
            // bottom of the 480-high window.
            ASSERT_TRUE(eventually([&] { return sheet->buttonFrame(2).maxY() == 480 - 18; }))
                << "the sheet slid up";
            const UIKit::Rect button = sheet->buttonFrame(entry.sheetButton);
            clickMouse(*m_window, UIKit::Point { button.midX(), button.midY() });
            // The report is checked only after the sheet has gone.
            ASSERT_TRUE(eventually([] { return UIKit::ActionSheet::visibleSheets().empty(); }));
            spin(400);
        }
        if (entry.reported)
            EXPECT_EQ(m_delegate.statusControls,
                (std::vector<std::pair<int, int>> { { *entry.reported, 7 } }));
        else
            EXPECT_TRUE(m_delegate.statusControls.empty());
        // After Cancel the delegate was not called, so the screen is still pushed and is taken off
        // here before the next round.
        m_navigation->popViewControllerAnimated(false);
        m_screen.reset();
    }
    // The delegate only records, so a start or remove call seen by the server could have come from
    // the screen alone.
    spin(300);
    EXPECT_TRUE(callsOf("torrent-start").empty() && callsOf("torrent-remove").empty())
        << "the screen itself sends no action";
}

TEST_F(FileDetailsScreenTest, AnAnswerWithoutTheTorrentLeavesAnEmptyScreen)
{
    openScreen(scriptedServer(), 7);
    // The test waits for the overlay to go, because waitForTable also asks for five sections and
    // would run into its time-out.
    ASSERT_TRUE(eventually([this] { return !m_screen->hud(); }));
    EXPECT_EQ(m_table->numberOfSections(), 0);
    EXPECT_FALSE(toolbarShown());
    EXPECT_FALSE(applyEnabled());
}

TEST_F(FileDetailsScreenTest, AFailureOnlyTakesTheOverlayAway)
{
    // An HTTP error leaves the screen empty, but it must still be usable: the second half
    // refreshes the same screen and gets its table.
    m_status = 500;
    openScreen(scriptedServer(), 7);
    ASSERT_TRUE(eventually([this] { return !m_screen->hud(); }));
    EXPECT_EQ(m_table->numberOfSections(), 0);
    EXPECT_FALSE(toolbarShown());

    m_status = 200;
    m_torrentsAnswer = fixtureArguments("torrent-get-details-seeding.json");
    m_screen->refreshDetails();
    ASSERT_TRUE(waitForTable());
    click(limitSwitch(3));
    // This failure is posted without any request of the screen, and it arrives when there are rows
    // and an unsent change. Both must stay, with Apply still enabled.
    Foundation::NotificationCenter::defaultCenter().post(std::to_string(kTagRequestFailed));
    EXPECT_EQ(m_table->numberOfSections(), 5);
    EXPECT_TRUE(toolbarShown());
    EXPECT_TRUE(applyEnabled());
    EXPECT_EQ(m_screen->changesDict()["uploadLimited"], Value::integer(1));
}

TEST_F(FileDetailsScreenTest, DestructionStopsObservingAndTakesAnOverlayStillUpAway)
{
    // Counted before the request object and the screen exist, so anything either of them adds must
    // be gone by the end.
    const std::size_t before = Foundation::NotificationCenter::defaultCenter().observationCount();
    // No answer ever comes, so the overlay is still up when the screen is destroyed.
    m_delivery = ScriptedResponse::Delivery::Never;
    openScreen(scriptedServer(), 7);
    // The test's own reference keeps the overlay alive after the screen, so its place in the
    // window can still be asked for.
    const auto hud = m_screen->hud();
    ASSERT_TRUE(hud && hud->superview());
    m_navigation->popViewControllerAnimated(false);
    m_screen.reset();
    EXPECT_FALSE(hud->superview()) << "nothing would hide it any more";
    // Posts an answer with no screen left; an observation still registered for it would be called
    // here on a destroyed object.
    deliver(listOf(fixtureTorrent("torrent-get-details-seeding.json")));
    // The request object goes before the count is compared, since it too was made after the first
    // count.
    m_request.reset();
    EXPECT_EQ(Foundation::NotificationCenter::defaultCenter().observationCount(), before);
}

} // namespace
