/*
 * Tests the session settings screen against a scripted daemon: what its answer puts into the rows,
 * how edits change them, and what Apply sends back. Each test may edit the captured answer before
 * opening the screen; the responder serves it for session-get and keeps the body of each
 * session-set, which the tests then read as JSON or as raw text. Where nothing may be sent, a test
 * waits a short while and checks that no body has arrived. Rows are addressed by section and
 * index, and the expected values go back to the numbers written in `SetUp`.
 */
#include "SessionSettingsScreenTest.h"

#include "BTServerRequest.h"
#include "TransmissionServerSettings.h"
#include "support/Fixtures.h"
#include "support/ScriptedHttpServer.h"

#include "Foundation/NotificationCenter.h"
#include "Network/CredentialKeeping.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/KeyboardNotifications.h"
#include "UIKit/Label.h"
#include "UIKit/Switch.h"
#include "UIKit/TableView.h"
#include "UIKit/TextField.h"
#include "UIKit/Window.h"
#include "Views/GroupedCellBackgroundView.h"
#include "Views/ProgressOverlay.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

using Foundation::Value;

namespace {

// A daemon on loopback that answers session-get with the captured answer, as edited by the
// test, and takes every session-set.
class SessionSettingsTest : public SessionSettingsScreenTest {
protected:
    // Runs before the screen exists, so a test can still change the answer between this and
    // `openOnServer`.
    void SetUp() override
    {
        // Clears what earlier tests may have left, so that the requests of this one do not depend
        // on test order.
        Network::CredentialKeeping::forgetAll();
        m_answer = QByteArray::fromStdString(fixtureText("session-get.json"));
        // Nine distinct values, so that a row showing another row's value shows.
        setArgument("speed-limit-down", "101");
        // The daemon writes switches as true and false, while the rows hold "1" and "0" and Apply
        // sends 1 and 0.
        setArgument("speed-limit-down-enabled", "true");
        setArgument("speed-limit-up", "102");
        setArgument("speed-limit-up-enabled", "false");
        setArgument("alt-speed-enabled", "false");
        setArgument("alt-speed-down", "103");
        setArgument("alt-speed-up", "104");
        setArgument("seedRatioLimit", "1.5");
        setArgument("seedRatioLimited", "true");
        // The responder reads `m_answer` at each request, so a later `setArgument` changes the
        // next answer and leaves those already given alone.
        m_server.setResponder([this](const ReceivedRequest& request) { return respond(request); });
    }

    // The answer's value of `key`, as the daemon writes it.
    void setArgument(const QString& key, const QByteArray& written)
    {
        // The value runs up to the next comma or brace, so this suits numbers and booleans, not
        // lists or objects. The closing quote and colon keep "speed-limit-down" from also matching
        // "speed-limit-down-enabled".
        const QRegularExpression member("\"" + QRegularExpression::escape(key) + "\":[^,}]*");
        QString text = QString::fromUtf8(m_answer);
        // Without this a misspelt key would replace nothing, and the test would go on with the
        // captured value.
        ASSERT_TRUE(text.contains(member)) << key.toStdString();
        text.replace(member, "\"" + key + "\":" + QString::fromUtf8(written));
        m_answer = text.toUtf8();
    }

    void removeArgument(const QString& key)
    {
        // The pattern takes the comma after the value along, to leave valid JSON. It therefore
        // matches no member that is the last of its object; such a key, or one that is missing,
        // leaves the answer as it was.
        QString text = QString::fromUtf8(m_answer);
        text.remove(QRegularExpression("\"" + QRegularExpression::escape(key) + "\":[^,}]*,"));
        m_answer = text.toUtf8();
    }

    ScriptedResponse respond(const ReceivedRequest& request)
    {
        // A body that is no JSON object gives an empty method and tag 0, and ends in the plain
        // success answer below.
        const QJsonObject call = QJsonDocument::fromJson(request.body).object();
        const QString method = call["method"].toString();
        const QByteArray tag = QByteArray::number(call["tag"].toInt());
        ScriptedResponse response;
        response.headers.append(
            { QByteArray("Content-Type"), QByteArray("application/json; charset=UTF-8") });
        if (method == "session-get") {
            // Counted before the failure branch, so that failed requests show in the number too.
            ++m_sessionGets;
            if (m_failSessionGet) {
                response.status = 500;
                response.body = "Internal error";
                return response;
            }
            QByteArray body = m_answer;
            // The captured answer ends with tag 7. It is given the tag of the request, so that the
            // answer belongs to the call that was made.
            body.replace(QByteArray("\"tag\":7}"), "\"tag\":" + tag + "}");
            response.body = body;
        } else {
            // Methods other than these two are answered with success as well, but leave no trace
            // in `m_sessionSets`.
            if (method == "session-set")
                m_sessionSets.push_back(request.body);
            response.body = "{\"arguments\":{},\"result\":\"success\",\"tag\":" + tag + "}";
        }
        return response;
    }

    void openOnServer()
    {
        auto record = std::make_shared<TransmissionServerSettings>();
        record->setDefaults();
        record->setName("scripted");
        record->setIp("127.0.0.1");
        // The port is known once the server listens, so the record is made here and not from a
        // constant.
        record->setPort(Value(std::to_string(m_server.serverPort())));
        record->setSslEnabled("0");
        open(record);
    }

    void openAndAwaitRows()
    {
        openOnServer();
        ASSERT_TRUE(awaitRows()) << "the rows never came";
    }

    // The arguments of the last session-set sent, and their written text.
    QJsonObject lastSent() const
    {
        // `back` needs at least one body: call this after `applyAndAwaitSend` has returned true.
        return QJsonDocument::fromJson(m_sessionSets.back()).object()["arguments"].toObject();
    }
    // Taps Apply, which an edit must have enabled.
    bool applyAndAwaitSend()
    {
        EXPECT_TRUE(applyEnabled());
        // Waiting for the count to grow, and not for it to be nonzero, keeps a body sent earlier
        // in the test from passing for the new one.
        const std::size_t before = m_sessionSets.size();
        m_screen->applyServerButton()->performAction();
        return eventually([&] { return m_sessionSets.size() > before; });
    }
    // Types a digit into the first field and deletes it: Apply is enabled, every row as it came.
    void enableApplyWithoutChange()
    {
        // The text goes from "101" to "1019" and back. Apply is enabled by the edit itself, not by
        // a difference from the daemon's value, so the rows can then be sent unchanged.
        type(0, 0, "9");
        QTest::keyClick(lineEdit(field(0, 0)), Qt::Key_Backspace);
        EXPECT_EQ(field(0, 0).text(), "101");
    }

    ScriptedHttpServer m_server;
    QByteArray m_answer;
    // While true, session-get is answered with status 500; set it before opening the screen to
    // fail the first request.
    bool m_failSessionGet = false;
    int m_sessionGets = 0;
    // The raw bodies in order of arrival. They are kept unparsed because parsing would lose how a
    // number was written.
    std::vector<QByteArray> m_sessionSets;
};

// One row as the screen should show it. The tag is that of the row's control and tells the fields
// and switches of all sections apart.
struct ShownRow {
    const char* label;
    bool isSwitch;
    int tag;
    const char* text; // a field's text; a switch's "1" on, "0" off
    // The unit shown beside the field; nullptr when the row must have no further label.
    const char* suffix;
    // Which part of the group the cell's background draws: 1 for the first row of a section, 2 for
    // the last, 3 for those between.
    int position;
};

struct ShownSection {
    const char* title;
    const char* footer; // nullptr: no footer view
    std::vector<ShownRow> rows;
};

TEST_F(SessionSettingsTest, TheAnswerFillsNineRowsInThreeSections)
{
    openOnServer();
    // Checked before any waiting, while the request is still out: the table has to be empty and
    // the overlay up.
    EXPECT_EQ(m_screen->sessionSettingsView()->numberOfSections(), 0)
        << "no sections before the answer";
    ASSERT_TRUE(m_screen->hud());
    EXPECT_EQ(m_screen->hud()->labelText(), "Refreshing");
    EXPECT_EQ(m_screen->hud()->superview(), m_window.get()) << "the overlay covers the key window";
    EXPECT_EQ(m_window->subviews().back(), m_screen->hud()) << "above the screen itself";
    EXPECT_FALSE(applyEnabled()) << "Apply starts disabled";
    ASSERT_TRUE(awaitRows());
    EXPECT_EQ(m_sessionGets, 1);

    // The tags do not follow the order of the rows: the first section runs 3, 1, 4, 2. A control
    // placed by its tag instead of its row would show here.
    const std::vector<ShownSection> expected {
        { "Global bandwidth limits", nullptr,
            { { "Download rate", false, 3, "101", "KB/s", 1 },
                { "Download limit enabled", true, 1, "1", nullptr, 3 },
                { "Upload rate", false, 4, "102", "KB/s", 3 },
                { "Upload limit enabled", true, 2, "0", nullptr, 2 } } },
        { "Speed limit mode", "When enabled Speed Limit overrides the global bandwidth limits",
            { { "Speed limit", true, 5, "0", nullptr, 1 },
                { "Download rate", false, 6, "103", "KB/s", 3 },
                { "Upload rate", false, 7, "104", "KB/s", 2 } } },
        { "Ratio control", nullptr,
            { { "Seed ratio limit", false, 9, "1.5", nullptr, 1 },
                { "Seed ratio limit", true, 8, "1", nullptr, 2 } } },
    };
    UIKit::TableView& table = *m_screen->sessionSettingsView();
    ASSERT_EQ(table.numberOfSections(), 3);
    for (int section = 0; section < 3; ++section) {
        const ShownSection& want = expected[std::size_t(section)];
        SCOPED_TRACE(want.title);
        EXPECT_EQ(m_screen->heightForHeaderInSection(table, section), 45);
        EXPECT_EQ(m_screen->heightForFooterInSection(table, section), 45);
        const auto header = m_screen->viewForHeaderInSection(table, section);
        // The label is cast without a check below, so the view must hold exactly one subview
        // before it is touched.
        ASSERT_TRUE(header && header->subviews().size() == 1);
        EXPECT_EQ(static_cast<UIKit::Label&>(*header->subviews()[0]).text(), want.title);
        const auto footer = m_screen->viewForFooterInSection(table, section);
        if (want.footer) {
            ASSERT_TRUE(footer && footer->subviews().size() == 1);
            const auto& label = static_cast<UIKit::Label&>(*footer->subviews()[0]);
            EXPECT_EQ(label.text(), want.footer);
            EXPECT_EQ(label.numberOfLines(), 4);
        } else {
            EXPECT_FALSE(footer);
        }
        // Fatal, since the loop below would otherwise ask for rows that the table does not have.
        ASSERT_EQ(table.numberOfRowsInSection(section), int(want.rows.size()));
        for (int index = 0; index < int(want.rows.size()); ++index) {
            const ShownRow& shown = want.rows[std::size_t(index)];
            SCOPED_TRACE(shown.label);
            // Fetching the cell scrolls the row into sight; the control is looked for in its
            // content view afterwards.
            UIKit::TableViewCell& rowCell = cell(section, index);
            EXPECT_EQ(rowCell.textLabel()->text(), shown.label);
            EXPECT_EQ(static_cast<Views::GroupedCellBackgroundView*>(rowCell.backgroundView())
                          ->position(),
                shown.position);
            const auto& control = row(section, index).view;
            // A cell may be reused for another row, so the control has to sit in the cell that now
            // stands for this row.
            ASSERT_EQ(control->superview(), rowCell.contentView());
            EXPECT_EQ(control->tag(), shown.tag);
            if (shown.isSwitch) {
                EXPECT_EQ(switchControl(section, index).isOn(), std::string(shown.text) == "1");
            } else {
                UIKit::TextField& textField = field(section, index);
                EXPECT_EQ(textField.text(), shown.text);
                // Tag 9 is the ratio, which needs a decimal point; the rates are whole numbers and
                // get the number pad.
                EXPECT_EQ(textField.inputTraits().keyboardType,
                    shown.tag == 9 ? UIKit::KeyboardType::NumbersAndPunctuation
                                   : UIKit::KeyboardType::NumberPad);
            }
            // Collects each label beside the row's title. Comparing the whole list also catches a
            // unit left over from another row when none is expected.
            std::vector<std::string> suffixes;
            for (const auto& view : rowCell.contentView()->subviews()) {
                if (const auto* label = dynamic_cast<const UIKit::Label*>(view.get());
                    label && label != rowCell.textLabel())
                    suffixes.push_back(label->text());
            }
            EXPECT_EQ(suffixes,
                shown.suffix ? std::vector<std::string> { shown.suffix }
                             : std::vector<std::string>());
        }
    }
}

// An absent value and a zero look different in the row but are sent alike: the field stays empty
// and the value absent, yet Apply writes 0 for it.
TEST_F(SessionSettingsTest, AKeyMissingFromTheAnswerLeavesItsRowWithoutValueOrUnit)
{
    removeArgument("speed-limit-up");
    removeArgument("alt-speed-enabled");
    openAndAwaitRows();
    EXPECT_EQ(field(0, 2).text(), "");
    EXPECT_TRUE(row(0, 2).value.isAbsent());
    EXPECT_EQ(row(0, 2).suffix, "");
    EXPECT_FALSE(switchControl(1, 0).isOn());
    enableApplyWithoutChange();
    ASSERT_TRUE(applyAndAwaitSend());
    // A key left out of the request would read as undefined, which is not equal to 0, so this also
    // proves that the key was sent.
    EXPECT_EQ(lastSent()["speed-limit-up"], 0);
    EXPECT_EQ(lastSent()["alt-speed-enabled"], 0);
    EXPECT_EQ(m_delegate.applies, std::vector<bool> { false });
}

// A ratio on its way through the screen: as it arrives, as the field shows it, and as it goes
// back.
struct RatioCase {
    const char* written; // by the daemon
    const char* shown;
    const char* sent; // as Apply writes it
};

class SeedRatioText : public SessionSettingsTest, public testing::WithParamInterface<RatioCase> { };

TEST_P(SeedRatioText, ShowsTwoDecimalsAtMostAndSendsTheShortestFloatText)
{
    setArgument("seedRatioLimit", GetParam().written);
    openAndAwaitRows();
    EXPECT_EQ(field(2, 0).text(), GetParam().shown);
    enableApplyWithoutChange();
    ASSERT_TRUE(applyAndAwaitSend());
    // Compared as text, because parsed JSON could not tell 2.50 from 2.5. The comma at the end of
    // the pattern makes the match whole: without it, a sent 2.5 would satisfy the case that
    // expects 2.
    const QByteArray body = m_sessionSets.back();
    EXPECT_TRUE(body.contains(QByteArray("\"seedRatioLimit\":") + GetParam().sent + ","))
        << body.toStdString();
}

// 1.125 has an exact binary form, so it is a true tie, and it goes up to 1.13. 2.50 and 2.0 lose
// their closing zeros, the latter its point too. 0.1 has no exact form and must not come back with
// the digits of its nearest float, 0.100000001 and so on.
INSTANTIATE_TEST_SUITE_P(Table, SeedRatioText,
    testing::Values(RatioCase { "1.2345", "1.23", "1.23" }, RatioCase { "1.125", "1.13", "1.13" },
        RatioCase { "2.50", "2.5", "2.5" }, RatioCase { "2.0", "2", "2" },
        RatioCase { "3", "3", "3" }, RatioCase { "0.1", "0.1", "0.1" }));

TEST_F(SessionSettingsTest, ApplyWithoutEditsSendsTheDaemonsOwnValuesBack)
{
    openAndAwaitRows();
    enableApplyWithoutChange();
    ASSERT_TRUE(applyAndAwaitSend());
    const QJsonObject sent = lastSent();
    // Comparing whole objects catches a missing or an extra key as well as a wrong value. The
    // switches must be the numbers 1 and 0, as JSON true would not equal 1.
    const QJsonObject expected
        = QJsonDocument::fromJson(R"({"speed-limit-down":101,"speed-limit-down-enabled":1,
        "speed-limit-up":102,"speed-limit-up-enabled":0,"alt-speed-enabled":0,"alt-speed-down":103,
        "alt-speed-up":104,"seedRatioLimit":1.5,"seedRatioLimited":1})")
              .object();
    EXPECT_EQ(sent, expected) << m_sessionSets.back().toStdString();
    EXPECT_EQ(m_delegate.applies, std::vector<bool> { false });
    EXPECT_EQ(m_delegate.cancels, 0);
}

// Each of the nine rows is edited or flipped once or more before a single Apply, so a value that
// lands in a neighbouring row shows in the comparison at the end.
TEST_F(SessionSettingsTest, EditsReachTheRowsAndApplySendsThem)
{
    openAndAwaitRows();
    // An emptied field is sent as 0.
    retype(0, 0, "");
    EXPECT_TRUE(applyEnabled()) << "the first edit enables Apply";
    // Text that is no number is also sent as 0; the field itself does not refuse letters.
    retype(0, 2, "ab");
    // Three flips from on end at off, so a row that missed one of them would hold "1".
    tapSwitch(0, 1);
    tapSwitch(0, 1);
    tapSwitch(0, 1);
    EXPECT_EQ(row(0, 1).value, Value("0"));
    tapSwitch(0, 3);
    tapSwitch(0, 3);
    EXPECT_EQ(row(0, 3).value, Value("0")) << "flipped on and off again";
    tapSwitch(1, 0);
    retype(1, 1, "12");
    // Appended to "104", this gives "1049", which just fits the limit of four characters.
    type(1, 2, "9");
    retype(2, 0, "0.25");
    tapSwitch(2, 1);
    EXPECT_EQ(row(1, 1).value, Value("12"));
    ASSERT_TRUE(applyAndAwaitSend());
    const QJsonObject expected
        = QJsonDocument::fromJson(R"({"speed-limit-down":0,"speed-limit-down-enabled":0,
        "speed-limit-up":0,"speed-limit-up-enabled":0,"alt-speed-enabled":1,"alt-speed-down":12,
        "alt-speed-up":1049,"seedRatioLimit":0.25,"seedRatioLimited":0})")
              .object();
    EXPECT_EQ(lastSent(), expected) << m_sessionSets.back().toStdString();
    EXPECT_EQ(m_delegate.applies, std::vector<bool> { true }) << "the speed-limit mode is now on";
}

// The switch started from the daemon's true and ends where it began. The row now holds the text
// "1" written by the edit, and that must be sent as 1 just like the untouched value.
TEST_F(SessionSettingsTest, FlippingASwitchOffAndOnAgainSendsOne)
{
    openAndAwaitRows();
    tapSwitch(0, 1);
    tapSwitch(0, 1);
    EXPECT_EQ(row(0, 1).value, Value("1"));
    EXPECT_TRUE(applyEnabled());
    ASSERT_TRUE(applyAndAwaitSend());
    EXPECT_EQ(lastSent()["speed-limit-down-enabled"], 1);
}

// One sequence of typing and pasting in the field of section 1, row 1, and the text it must leave.
struct LengthCase {
    // Becomes part of the test's name, where gtest takes letters, digits and underscores but no
    // spaces.
    const char* name;
    const char* daemonValue;
    bool selectAll; // the typing replaces the whole text
    const char* typed; // "\b": backspace
    const char* pasted; // after the typing; nullptr: nothing pasted
    const char* result;
};

class FourCharacterRule : public SessionSettingsTest,
                          public testing::WithParamInterface<LengthCase> { };

// The limit holds for edits and not for what the daemon sends. Each case compares the field, the
// Qt widget under it and the row, since a refused key must leave all three the same.
TEST_P(FourCharacterRule, AFieldHoldsAtMostFourCharactersByTypingOrPasting)
{
    const LengthCase& lengthCase = GetParam();
    setArgument("alt-speed-down", lengthCase.daemonValue);
    openAndAwaitRows();
    EXPECT_EQ(field(1, 1).text(), lengthCase.daemonValue) << "the daemon's value is set whole";
    if (lengthCase.selectAll)
        retype(1, 1, lengthCase.typed);
    // Keys go in one by one, so that each is judged against the text the one before it left. When
    // the whole text was selected, `retype` has already typed everything, and the empty string
    // ends the loop at once.
    for (const char* key = lengthCase.selectAll ? "" : lengthCase.typed; *key; ++key) {
        if (*key == '\b')
            QTest::keyClick(lineEdit(field(1, 1)), Qt::Key_Backspace);
        else
            type(1, 1, QString(QChar(*key)));
    }
    if (lengthCase.pasted) {
        // The paste goes in at the end of the text: "10" and "12" make "1012", which fits, while
        // "10" and "123" would make five characters and are refused as a whole, not cut to fit.
        QGuiApplication::clipboard()->setText(lengthCase.pasted);
        QTest::keyClick(lineEdit(field(1, 1)), Qt::Key_V, Qt::ControlModifier);
    }
    EXPECT_EQ(field(1, 1).text(), lengthCase.result);
    EXPECT_EQ(lineEdit(field(1, 1))->text().toStdString(), lengthCase.result)
        << "what the field shows";
    EXPECT_EQ(row(1, 1).value, Value(lengthCase.result)) << "what Apply sends";
}

// What counts is the length the edit would lead to. Typing "45" after "103" takes the 4 and
// refuses the 5. Typing "98765" over a selected "1034" first leaves "9", then grows to "9876" and
// stops. From "12345", two backspaces leave "123", the 7 makes "1237", and the 8 is refused.
INSTANTIATE_TEST_SUITE_P(Table, FourCharacterRule,
    testing::Values(
        LengthCase { "FifthTypedCharacterIsRefused", "103", false, "45", nullptr, "1034" },
        LengthCase { "TypingOverAFullSelectionCounts", "1034", true, "98765", nullptr, "9876" },
        LengthCase { "TypingOverFiveDaemonDigitsReplacesThem", "12345", true, "9", nullptr, "9" },
        LengthCase { "APasteThatWouldPassFourIsRefusedWhole", "10", false, "", "123", "10" },
        LengthCase { "APasteThatFitsIsTaken", "10", false, "", "12", "1012" },
        LengthCase { "FiveDaemonDigitsStayAndOnlyShorten", "12345", false, "6", nullptr, "12345" },
        LengthCase { "DeletingIsAlwaysAccepted", "12345", false, "\b", nullptr, "1234" },
        LengthCase { "AfterDeletingTheFieldIsFull", "12345", false, "\b7", nullptr, "1234" },
        LengthCase { "TwoDeletionsMakeRoomForOne", "12345", false, "\b\b78", nullptr, "1237" }),
    [](const testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.name); });

TEST_F(SessionSettingsTest, ASecondAnswerWhileEditingReplacesTheValues)
{
    openAndAwaitRows();
    // The row goes from 101 to 1019, and the ratio switch from on to off; both edits are still
    // unsent when the second answer comes.
    type(0, 0, "9");
    tapSwitch(2, 1);
    ASSERT_EQ(row(0, 0).value, Value("1019"));
    setArgument("speed-limit-down", "555");
    setArgument("seedRatioLimited", "true");
    // Whoever asks, the answer goes to every observer.
    m_btreq->requestSessionGet();
    // `awaitRows` would return at once here, as the three sections are already there from the
    // first answer. The new value is the sign that the second one has been taken in.
    ASSERT_TRUE(eventually([&] { return row(0, 0).value == Value("555"); }));
    EXPECT_EQ(field(0, 0).text(), "555");
    EXPECT_TRUE(switchControl(2, 1).isOn());
    EXPECT_TRUE(applyEnabled()) << "Apply keeps its state";
}

TEST_F(SessionSettingsTest, AFailureBeforeTheFirstAnswerLeavesAnEmptyTable)
{
    m_failSessionGet = true;
    openOnServer();
    ASSERT_TRUE(eventually([&] { return !m_screen->hud(); })) << "the overlay goes";
    EXPECT_EQ(m_sessionGets, 1);
    EXPECT_EQ(m_screen->sessionSettingsView()->numberOfSections(), 0);
    // The screen having let go of its overlay does not prove that the window has, so the window's
    // subviews are searched as well.
    for (const auto& view : m_window->subviews())
        EXPECT_FALSE(dynamic_cast<Views::ProgressOverlay*>(view.get()))
            << "the overlay left the window";
    EXPECT_FALSE(applyEnabled());
    // `performAction` is called although the button is disabled, so the screen's own handling must
    // hold the request back.
    m_screen->applyServerButton()->performAction();
    m_screen->cancelServerButton()->performAction();
    EXPECT_EQ(m_delegate.cancels, 1);
    EXPECT_TRUE(m_delegate.applies.empty());
    // A request that must not come cannot be waited for; this gives a wrongly sent one time to
    // reach the server.
    spin(200);
    EXPECT_TRUE(m_sessionSets.empty());
}

// Apply can be enabled while there are no rows to read values from. Pressing it then must neither
// send a request nor tell the delegate that settings were applied.
TEST_F(SessionSettingsTest, ApplyBeforeAnyAnswerSendsNothing)
{
    m_failSessionGet = true;
    openOnServer();
    ASSERT_TRUE(eventually([&] { return !m_screen->hud(); }));
    // Any field's change enables Apply, even before the rows are there.
    UIKit::TextField stranger;
    // Reports an edit as typing would, from a field that belongs to no row of the screen.
    stranger.userEdited("7");
    ASSERT_TRUE(applyEnabled());
    m_screen->applyServerButton()->performAction();
    spin(200);
    EXPECT_TRUE(m_sessionSets.empty()) << "zeros would overwrite the daemon's limits";
    EXPECT_TRUE(m_delegate.applies.empty());
}

TEST_F(SessionSettingsTest, AnotherScreensFieldEnablesApplyButWritesNoRow)
{
    openAndAwaitRows();
    UIKit::TextField stranger;
    // Tag 3 is also that of the first section's "Download rate" field. The edit must not be
    // written to that row on the strength of the tag alone; the row keeps 101.
    stranger.setTag(3);
    stranger.userEdited("77");
    EXPECT_TRUE(applyEnabled());
    EXPECT_EQ(row(0, 0).value, Value("101"));
}

TEST_F(SessionSettingsTest, CancelOnlyTellsTheDelegate)
{
    openAndAwaitRows();
    // Leaves an unsent edit and an enabled Apply behind, so Cancel has something it could wrongly
    // send.
    type(0, 0, "1");
    m_screen->cancelServerButton()->performAction();
    EXPECT_EQ(m_delegate.cancels, 1);
    EXPECT_TRUE(m_delegate.applies.empty());
    spin(200);
    EXPECT_TRUE(m_sessionSets.empty());
}

TEST_F(SessionSettingsTest, TapsAndTheReturnKey)
{
    openAndAwaitRows();
    // The tap lands on the label's side of the row, so the focus has to come from the selection of
    // the row and not from a click into the field.
    tapRow(0, 2);
    EXPECT_TRUE(field(0, 2).isFirstResponder()) << "tapping a field row focuses its field";
    tapRow(0, 1);
    EXPECT_TRUE(field(0, 2).isFirstResponder()) << "tapping a switch row changes nothing";
    EXPECT_TRUE(switchControl(0, 1).isOn());
    // Moving the focus is no edit, so Apply stays as it was.
    EXPECT_FALSE(applyEnabled());
    tapRow(2, 0);
    ASSERT_TRUE(field(2, 0).isFirstResponder());
    QTest::keyClick(lineEdit(field(2, 0)), Qt::Key_Return);
    EXPECT_TRUE(field(2, 0).isFirstResponder()) << "Return does nothing";
    // Asked directly as well, since a focus that stays would not show what the screen answered.
    EXPECT_FALSE(m_screen->textFieldShouldReturn(field(2, 0)));
}

// The notifications are posted by the test itself, so the table's height depends on the rectangles
// given here and on no real keyboard.
TEST_F(SessionSettingsTest, TheKeyboardShrinksTheTableOnceAndHidingRestoresIt)
{
    openAndAwaitRows();
    auto& center = Foundation::NotificationCenter::defaultCenter();
    // 216 high and standing at the bottom of the window: 264 + 216 = 480.
    const UIKit::Rect keyboard(0, 264, 320, 216);
    const double height = m_screen->sessionSettingsView()->frame().height();
    center.post(
        UIKit::KeyboardDidShowNotification, nullptr, UIKit::keyboardUserInfo(keyboard, keyboard));
    EXPECT_TRUE(m_screen->keyboardShown());
    EXPECT_EQ(m_screen->sessionSettingsView()->frame().height(), height - 216);
    // Another field, another keyboard: shown again without hiding first.
    center.post(UIKit::KeyboardDidShowNotification, nullptr,
        UIKit::keyboardUserInfo(UIKit::Rect(0, 0, 320, 260), keyboard));
    // Had the second notification been taken off as well, the table would have lost at least 432
    // by now.
    EXPECT_EQ(m_screen->sessionSettingsView()->frame().height(), height - 216);
    center.post(
        UIKit::KeyboardWillHideNotification, nullptr, UIKit::keyboardUserInfo(keyboard, keyboard));
    EXPECT_FALSE(m_screen->keyboardShown());
    // The exact starting height has to come back, although the keyboard was shown twice and hidden
    // once.
    EXPECT_EQ(m_screen->sessionSettingsView()->frame().height(), height);
}

TEST_F(SessionSettingsTest, DisappearingDisablesApplyAndDestructionEndsEveryObservation)
{
    auto& center = Foundation::NotificationCenter::defaultCenter();
    openAndAwaitRows();
    type(0, 0, "1");
    ASSERT_TRUE(applyEnabled());
    // Dismissed without animation, and the fixture still holds the screen, so disappearing can be
    // checked apart from destruction.
    m_presenter->dismissModalViewController(false);
    EXPECT_FALSE(applyEnabled());
    // Lets work still queued from the dismissal finish before the observations are counted, as it
    // may hold the screen or change the count.
    spin(100);
    const std::size_t withScreen = center.observationCount();
    // If anything else still owned the screen, the reset would not destroy it, and the count below
    // would say nothing about its destructor.
    const std::weak_ptr<SessionSettingsViewController> gone = m_screen;
    m_screen.reset();
    ASSERT_TRUE(gone.expired());
    // "200", "666", both keyboard notifications and the text changes.
    EXPECT_EQ(center.observationCount(), withScreen - 5);
    // An answer still coming reaches only the other observers.
    m_btreq->requestSessionGet();
    // Two requests: the one made on opening and this one. The wait after it lets the answer be
    // delivered with the screen gone, when an observation left behind would call into a destroyed
    // object.
    EXPECT_TRUE(eventually([&] { return m_sessionGets == 2; }));
    spin(200);
}

} // namespace
