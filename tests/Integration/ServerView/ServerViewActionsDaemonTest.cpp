// What the user does from the torrent list, with the mouse and the keyboard, reaches a real
// transmission-daemon: the menu's actions, the remove sheet, the details, the session settings
// and the speed-limit switch.
#include "DaemonListTest.h"
#include "NotificationRecorder.h"

#include "FileDetailsViewController.h"
#include "ServerHeaderView.h"
#include "SessionSettingsViewController.h"
#include "TorrentInfo.h"

#include "UIKit/ActionSheet.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/ImageView.h"
#include "UIKit/NavigationController.h"
#include "UIKit/SegmentedControl.h"
#include "UIKit/Switch.h"
#include "UIKit/TableView.h"
#include "UIKit/TextField.h"
#include "UIKit/Window.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <map>

namespace {

using Foundation::Value;
using UIKit::IndexPath;

// Each test starts on an open list of four torrents, all with their data on disk: three seed and
// one is stopped. The made torrents are kept by name, because the removal test has to find their
// data files again.
class ServerViewActionsDaemonTest : public DaemonListTest {
protected:
    void SetUp() override
    {
        DaemonListTest::SetUp();
        for (const char* name : { "kept.bin", "purged.bin", "seeding.bin" })
            m_made[name] = add(name, true, false);
        // It has its complete data like the others and differs only in being added paused, so it
        // rests in the stopped status from the start.
        m_made["stopped.bin"] = add("stopped.bin", true, true);
        // A fatal assertion returns only from the function it stands in. Without this wrapper a
        // timeout in awaitStatuses would be recorded, yet the setup would go on and open the list
        // on unsettled torrents.
        ASSERT_NO_FATAL_FAILURE(
            awaitStatuses({ { "kept.bin", kStatusSeeding }, { "purged.bin", kStatusSeeding },
                { "seeding.bin", kStatusSeeding }, { "stopped.bin", kStatusStopped } }));
        openList();
        // The tests click with the mouse, so they begin only once no overlay is left in the
        // window.
        ASSERT_TRUE(eventually([this] { return overlaysInWindow().empty(); }));
    }
    // The title of the section that shows the torrent; empty when none does.
    std::string sectionOf(const std::string& name)
    {
        // The path's section number is the index into sectionLabels, so both must come from the
        // same state of the list.
        const auto path = rowOf(name);
        return path ? m_screen->sectionLabels().at(std::size_t(path->section())) : std::string();
    }
    void longPressTorrent(const std::string& name)
    {
        const auto path = rowOf(name);
        ASSERT_TRUE(path) << name << " is not listed";
        ASSERT_TRUE(longPressRow(*path));
    }
    QString dataFile(const std::string& name) const
    {
        // at() throws for a name that the setup didn't add, instead of making an empty entry as []
        // would.
        const TestBed::MadeTorrent& made = m_made.at(name);
        return made.dataFolder + "/" + QString::fromStdString(name);
    }
    // Selects the field's text with the keyboard and types over it, as the user does.
    static void typeOver(UIKit::TextField& field, const QString& keys)
    {
        // The keys go to the Qt line edit inside the field's widget, so the text changes through
        // real key events and not through a setter.
        QLineEdit* edit = field.widget()->findChild<QLineEdit*>();
        ASSERT_TRUE(edit);
        // With the old text selected, the first key replaces it. Without this step the new digits
        // would be added to the old ones.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, keys);
    }
    void click(UIKit::View& view)
    {
        // The null target asks for the frame in window coordinates, which is where the mouse
        // helper clicks; the view's middle is hit.
        const UIKit::Rect frame = view.convertRectToView(view.bounds(), nullptr);
        mouse().click({ frame.midX(), frame.midY() });
    }

    std::map<std::string, TestBed::MadeTorrent> m_made;
};

// The test never asks for a refresh itself. The torrent can change its section only through the
// refresh that the screen makes after the action.
TEST_F(
    ServerViewActionsDaemonTest, PauseAndResumeMoveTheTorrentBetweenSectionsAfterTheDelayedRefresh)
{
    ASSERT_EQ(sectionOf("seeding.bin"), "Completed");
    longPressTorrent("seeding.bin");
    tapItem("Pause");
    EXPECT_TRUE(eventually([this] { return sectionOf("seeding.bin") == "Stopped"; }))
        << "no refresh but the delayed one";
    // One read is enough here: the list took the stopped state from the daemon, so the daemon must
    // already have it.
    EXPECT_EQ(statusOf("seeding.bin"), kStatusStopped);

    longPressTorrent("seeding.bin");
    // For a stopped torrent the menu leads with Resume; the titles are compared in order.
    EXPECT_EQ(
        shownTitles(), (std::vector<std::string> { "Resume", "Remove", "Reannounce", "Details" }));
    tapItem("Resume");
    EXPECT_TRUE(eventually([this] { return sectionOf("seeding.bin") == "Completed"; }));
    EXPECT_EQ(statusOf("seeding.bin"), kStatusSeeding);
}

TEST_F(ServerViewActionsDaemonTest, TheRemoveSheetRemovesTheTorrentWithOrWithoutItsData)
{
    // Button 0 of the sheet removes the torrent with its data, button 1 removes it and leaves the
    // data file in place.
    const struct {
        const char* name;
        int button;
        bool dataKept;
    } cases[] = { { "purged.bin", 0, false }, { "kept.bin", 1, true } };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Checked before the removal, since a file that never existed would make the "purged" case
        // pass for nothing.
        ASSERT_TRUE(QFile::exists(dataFile(testCase.name)));
        const auto path = rowOf(testCase.name);
        ASSERT_TRUE(path);
        const auto sheet = openRemoveSheet(*path);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->title(), testCase.name);
        ASSERT_NO_FATAL_FAILURE(tapSheetButton(*sheet, testCase.button));
        EXPECT_TRUE(eventually([&] { return !rowOf(testCase.name); })) << "gone from the list";
        EXPECT_TRUE(daemonTorrent(testCase.name).isAbsent()) << "gone from the daemon";
        // Deleting the file may take a moment longer than removing the torrent, so this is polled.
        // For purged.bin it waits until exists is false; for kept.bin the two sides are equal at
        // once if the file is still there.
        EXPECT_TRUE(eventually(
            [&] { return QFile::exists(dataFile(testCase.name)) == testCase.dataKept; }));
    }
    EXPECT_TRUE(rowOf("seeding.bin")) << "the others stay";
    EXPECT_FALSE(m_screen->gotError());
}

TEST_F(ServerViewActionsDaemonTest, TheDaemonAcceptsAReannounce)
{
    // The recorder must exist before the tap, or it could miss the notification. It listens for
    // the failure as well, so a refused request ends the wait below and shows up as the wrong name
    // at the front.
    NotificationRecorder recorder(
        { std::to_string(kTagTorrentReannounce), std::to_string(kTagRequestFailed) });
    longPressTorrent("seeding.bin");
    tapItem("Reannounce");
    ASSERT_TRUE(eventually([&] { return !recorder.posted().empty(); }));
    EXPECT_EQ(recorder.posted().front().name, std::to_string(kTagTorrentReannounce));
    EXPECT_FALSE(m_screen->gotError());
}

TEST_F(ServerViewActionsDaemonTest, ALimitAndPrioritySetOnTheDetailsOpenedFromTheListReachTheDaemon)
{
    longPressTorrent("seeding.bin");
    tapItem("Details");
    ASSERT_TRUE(eventually([this] { return pushedDetails() && pushedDetails()->isVisible(); }));
    FileDetailsViewController& details = *pushedDetails();
    // Being visible isn't enough: the rows can be used only after the details have arrived, which
    // shows in the five entries and the missing overlay.
    ASSERT_TRUE(eventually([&] { return details.fileDetails().size() == 5 && !details.hud(); }));
    UIKit::TableView& table = *details.fileDetailsView();
    // The table hands out cells just for rows in sight. So the row is scrolled in without
    // animation and laid out at once, before its cell is asked for.
    const auto cell = [&](int section, int row) {
        const auto path = IndexPath::indexPathForRow(row, section);
        table.scrollToRowAtIndexPath(path, UIKit::TableViewScrollPosition::None, false);
        table.layoutIfNeeded();
        return table.cellForRowAtIndexPath(path);
    };

    const auto priority = std::dynamic_pointer_cast<UIKit::SegmentedControl>(
        cell(3, 0)->contentView()->viewWithTag(FileDetailsViewController::kPriorityTag));
    ASSERT_TRUE(priority);
    // Segments count from 0, so this is the third one; the daemon is expected to report it as
    // bandwidthPriority 1.
    const UIKit::Rect high = priority->convertRectToView(priority->segmentFrame(2), nullptr);
    mouse().click({ high.midX(), high.midY() });
    // The row's cell is kept, so that the field examined after the click belongs to the very cell
    // that was clicked.
    const auto rateRow = cell(4, 0);
    click(*rateRow);
    const auto rate = std::dynamic_pointer_cast<UIKit::TextField>(
        rateRow->contentView()->viewWithTag(FileDetailsViewController::kDownloadRateTag));
    ASSERT_TRUE(rate && rate->isFirstResponder()) << "a tap on the rate row focuses its field";
    typeOver(*rate, "321");
    const auto limited = std::dynamic_pointer_cast<UIKit::Switch>(
        cell(4, 1)->contentView()->viewWithTag(FileDetailsViewController::kDownloadLimitedTag));
    ASSERT_TRUE(limited);
    click(*limited);
    tapBarItem(*details.navigationItem().rightBarButtonItem());

    EXPECT_TRUE(listOnTop());
    EXPECT_TRUE(imageOverlayShown("Settings saved", "Check.png"));
    // All three values must be right in the same answer. One that carries only part of the change
    // keeps the poll going.
    EXPECT_TRUE(eventually([this] {
        const Value torrent = daemonTorrent("seeding.bin");
        return torrent["downloadLimit"].intValue() == 321 && torrent["downloadLimited"].boolValue()
            && torrent["bandwidthPriority"].intValue() == 1;
    })) << m_realDaemon
               .rpc("torrent-get",
                   R"({"fields":["name","downloadLimit","downloadLimited","bandwidthPriority"]})")
               .toStdString();
}

TEST_F(ServerViewActionsDaemonTest, TheSessionSettingsSetFromTheListReachTheDaemon)
{
    // Taken before anything is touched. The setup doesn't fix speed-limit-down-enabled, so the
    // test can only expect the opposite of this value; the alternative limit must be off for one
    // tap to turn it on.
    const Value before = daemonSession();
    ASSERT_FALSE(before["alt-speed-enabled"].boolValue());
    tapBarItem(*toolbarItems()[0]);
    auto* settings = presented<SessionSettingsViewController>();
    ASSERT_TRUE(settings);
    ASSERT_TRUE(eventually(
        [settings] { return settings->dataSourceArray().size() == 3 && !settings->hud(); }));
    // Finds a control through the screen's own table of sections and rows. The row is scrolled
    // into view first, because the caller clicks at the control's place in the window.
    const auto control = [settings](int section, int row) -> UIKit::Control& {
        UIKit::TableView& table = *settings->sessionSettingsView();
        table.scrollToRowAtIndexPath(
            IndexPath::indexPathForRow(row, section), UIKit::TableViewScrollPosition::None, false);
        table.layoutIfNeeded();
        return *settings->dataSourceArray()
                    .at(std::size_t(section))
                    .controls.at(std::size_t(row))
                    .view;
    };
    const auto retype = [&](int section, int row, const QString& keys) {
        // A cast to a reference throws when the row holds no text field, so a wrong index can't go
        // unnoticed.
        auto& field = dynamic_cast<UIKit::TextField&>(control(section, row));
        click(field);
        typeOver(field, keys);
    };
    retype(0, 0, "1500");
    click(control(0, 1));
    click(control(1, 0));
    retype(1, 1, "60");
    retype(2, 0, "2.57");
    tapBarItem(*settings->applyServerButton());

    EXPECT_TRUE(dismissed());
    EXPECT_TRUE(m_screen->turtleMode());
    EXPECT_FALSE(m_screen->serverHeader()->turtleIndicator()->isHidden());
    // != binds tighter than &&, so the second condition compares only the enabled flag with its
    // earlier value. The ratio comes back as a binary fraction; times 100 and rounded, 2.57 gives
    // exactly 257.
    EXPECT_TRUE(eventually([&] {
        const Value session = daemonSession();
        return session["speed-limit-down"].intValue() == 1500
            && session["speed-limit-down-enabled"].boolValue()
            != before["speed-limit-down-enabled"].boolValue()
            && session["alt-speed-enabled"].boolValue()
            && session["alt-speed-down"].intValue() == 60
            && std::lround(session["seedRatioLimit"].doubleValue() * 100) == 257;
    })) << m_realDaemon.rpc("session-get").toStdString();
}

TEST_F(ServerViewActionsDaemonTest, TheSpeedLimitSwitchFlipsTheDaemonsAlternativeSpeedLimit)
{
    // The second round depends on the first: it switches off what the first switched on.
    for (const bool on : { true, false }) {
        SCOPED_TRACE(on ? "on" : "off");
        // The overlay left by opening the list or by the round before has to go before the next
        // click.
        ASSERT_TRUE(eventually([this] { return overlaysInWindow().empty(); }));
        tapBarItem(*toolbarItems()[4]);
        EXPECT_TRUE(
            eventually([&] { return daemonSession()["alt-speed-enabled"].boolValue() == on; }));
        // No wait is needed here: the screen must agree as soon as the daemon reports the new
        // state.
        EXPECT_EQ(m_screen->turtleMode(), on);
    }
}

} // namespace
