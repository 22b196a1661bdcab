/*
 * Drives the server form as a user would, through typing, taps, Return, Save and Cancel, and
 * checks its cells, its record and what its delegate receives. Each test opens a form through the
 * fixture, acts by row number (0 to 9 across three sections) and then reads the form or the
 * recording delegate. Typed text goes into the form's own record, which Save hands to the
 * delegate, so the caller's record must stay unchanged until then. Row 6 is the switch row and has
 * no text field, which is why the tables of text rows leave it out.
 */
#include "ServerFormTest.h"

#include "UIKit/BarButtonItem.h"
#include "UIKit/Label.h"
#include "UIKit/NavigationItem.h"
#include "UIKit/Switch.h"
#include "UIKit/TableView.h"
#include "Views/GroupedCellBackgroundView.h"

#include <utility>
#include <vector>

namespace {

using Edits = std::vector<std::pair<int, std::string>>;

TEST_F(ServerFormTest, ANewFormShowsTheDefaultsAndPlaceholders)
{
    openNewForm();
    EXPECT_EQ(m_form->navigationItem().title(), "Server");
    EXPECT_EQ(m_form->navigationItem().leftBarButtonItem(), m_form->cancelServerButton());
    EXPECT_EQ(m_form->navigationItem().rightBarButtonItem(), m_form->saveServerButton());
    EXPECT_EQ(m_form->cancelServerButton()->title(), "Cancel");
    EXPECT_EQ(m_form->saveServerButton()->title(), "Save");

    struct Row {
        int rownum;
        const char* label;
        const char* text;
        const char* placeholder;
        bool secure;
    };
    // Port, RPC path and interval start filled, so a new form lacks just two required texts, the
    // name and the host.
    const Row rows[] = {
        { 0, "Display name", "", "Required", false },
        { 1, "Hostname or IP", "", "Required", false },
        { 2, "Port", "9091", "Required", false },
        { 3, "Username", "", "Optional", false },
        { 4, "Password", "", "Optional", true },
        { 5, "RPC", "/transmission/rpc", "Required", false },
        { 7, "Username", "", "Optional", false },
        { 8, "Password", "", "Optional", true },
        { 9, "Interval (sec)", "3", "Required", false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rownum);
        EXPECT_EQ(cell(row.rownum).inputLabel()->text(), row.label);
        EXPECT_EQ(field(row.rownum).text(), row.text);
        EXPECT_EQ(field(row.rownum).placeholder(), row.placeholder);
        EXPECT_EQ(field(row.rownum).isSecureTextEntry(), row.secure);
        // The tag is the row number counted across sections: row 7 is the second row of its
        // section, yet its tag is 7.
        EXPECT_EQ(field(row.rownum).tag(), row.rownum);
        EXPECT_FALSE(cell(row.rownum).switchControl());
    }
    ServerSettingsCell& switchCell = cell(6);
    EXPECT_EQ(switchCell.inputLabel()->text(), "Use SLL");
    EXPECT_EQ(switchCell.reuseIdentifier(), "AddServerViewControllerCellID1");
    EXPECT_FALSE(switchCell.inputField());
    ASSERT_TRUE(switchCell.switchControl());
    EXPECT_FALSE(switchCell.switchControl()->isOn());
    EXPECT_EQ(switchCell.switchControl()->tag(), 6);
    EXPECT_FALSE(saveEnabled()) << "a new server has neither name nor host";
    // An index path of length zero marks a server that has no place in the list yet.
    EXPECT_EQ(m_form->editingIndexPath().length(), 0u);
}

TEST_F(ServerFormTest, AnEditedRecordFillsTheFormAndCanBeSavedAtOnce)
{
    const auto record = sampleRecord();
    // This index path is the record's place in the caller's list, not a row of the form.
    openEditForm(*record, UIKit::IndexPath::indexPathForRow(2, 0));
    EXPECT_EQ(field(0).text(), "Living-room NAS");
    EXPECT_EQ(field(2).text(), "9092");
    EXPECT_EQ(field(8).text(), "hidden");
    EXPECT_EQ(field(9).text(), "10");
    EXPECT_TRUE(cell(6).switchControl()->isOn());
    EXPECT_TRUE(saveEnabled());
    // This compares the pointers, not the contents: equal values in a shared object would still
    // fail.
    EXPECT_NE(m_form->nSettings(), record) << "the form must work on a record of its own";
}

TEST_F(ServerFormTest, SaveIsEnabledExactlyWhenTheRequiredFieldsAreFilled)
{
    struct Case {
        const char* what;
        Edits edits;
        bool enabled;
    };
    // Edits run in order, so a later one for the same row replaces the earlier: the interval typed
    // as empty and then as 5 ends filled. The port "abc" leaves Save enabled because the test is
    // for presence, not for a number.
    const Case cases[] = {
        { "name alone", { { 0, "NAS" } }, false },
        { "host alone", { { 1, "nas" } }, false },
        { "name and host", { { 0, "NAS" }, { 1, "nas" } }, true },
        { "host then name", { { 1, "nas" }, { 0, "NAS" } }, true },
        { "optional fields only", { { 3, "u" }, { 4, "p" }, { 7, "u" }, { 8, "p" } }, false },
        { "port cleared", { { 0, "NAS" }, { 1, "nas" }, { 2, "" } }, false },
        { "RPC path cleared", { { 0, "NAS" }, { 1, "nas" }, { 5, "" } }, false },
        { "interval cleared", { { 0, "NAS" }, { 1, "nas" }, { 9, "" } }, false },
        { "name cleared again", { { 0, "NAS" }, { 1, "nas" }, { 0, "" } }, false },
        { "interval cleared and retyped", { { 0, "NAS" }, { 1, "nas" }, { 9, "" }, { 9, "5" } },
            true },
        { "optional user cleared", { { 0, "NAS" }, { 1, "nas" }, { 3, "x" }, { 3, "" } }, true },
        { "port not a number", { { 0, "NAS" }, { 1, "nas" }, { 2, "abc" } }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new form for each case keeps texts typed in the last one from filling a required field
        // here.
        openNewForm();
        for (const auto& [rownum, text] : c.edits)
            type(rownum, text);
        EXPECT_EQ(saveEnabled(), c.enabled);
    }
}

TEST_F(ServerFormTest, TypingStoresTheTextInTheRowsField)
{
    openNewForm();
    // Each text differs from the others, so a value stored under the wrong row shows up in the
    // comparison below.
    const Edits edits = { { 0, "n" }, { 1, "h" }, { 2, "p" }, { 3, "u" }, { 4, "w" }, { 5, "r" },
        { 7, "su" }, { 8, "sw" }, { 9, "i" } };
    for (const auto& [rownum, text] : edits)
        type(rownum, text);
    const auto& record = *m_form->nSettings();
    for (const auto& [rownum, text] : edits)
        EXPECT_EQ(record.valueForRow(rownum).text(), text) << "row " << rownum;
}

TEST_F(ServerFormTest, AFieldOfAnotherScreenChangesNothing)
{
    openNewForm();
    UIKit::TextField stranger;
    // The tag equals that of the name row, so the form must tell its own fields from others by
    // more than the tag.
    stranger.setTag(0);
    stranger.userEdited("elsewhere");
    EXPECT_EQ(m_form->nSettings()->name().text(), "");
}

TEST_F(ServerFormTest, TypingGoesOnAfterTheEditedRowScrolledAway)
{
    openNewForm();
    tapRow(0);
    UIKit::TextField& edited = field(0);
    // The jump is made without animation and followed by a layout, so the table has settled at its
    // end before the field is used again.
    m_table->setContentOffset(m_table->maximumContentOffset(), false);
    m_table->layoutIfNeeded();
    // Checked before the reference is used again: the form must still hold this very field
    // although its row has scrolled away.
    ASSERT_EQ(m_form->activeField(), &edited);
    edited.userEdited("typed late");
    EXPECT_EQ(m_form->nSettings()->name().text(), "typed late");
    // Back at the top, the name cell must show what was typed while it was out of sight.
    m_table->setContentOffset({ 0, 0 }, false);
    EXPECT_EQ(field(0).text(), "typed late");
}

TEST_F(ServerFormTest, TheSwitchSetsTheFlagAndRerunsTheRequiredFieldTest)
{
    openEditForm(*sampleRecord(), UIKit::IndexPath::indexPathForRow(0, 0));
    // Called directly to turn Save off although the required fields are filled; the tap that
    // follows must then turn it on again by running the test anew.
    m_form->viewWillDisappear(false);
    EXPECT_FALSE(saveEnabled()) << "Save stays off while the form goes away";
    tapSwitch();
    EXPECT_EQ(m_form->nSettings()->sslEnabled().text(), "0");
    EXPECT_TRUE(saveEnabled());
    tapSwitch();
    EXPECT_EQ(m_form->nSettings()->sslEnabled().text(), "1");

    // With name and host empty the same tap stores the flag but must leave Save off.
    openNewForm();
    tapSwitch();
    EXPECT_EQ(m_form->nSettings()->sslEnabled().text(), "1");
    EXPECT_FALSE(saveEnabled());
}

TEST_F(ServerFormTest, SaveRemovesEverySchemeFromTheHost)
{
    const std::pair<const char*, const char*> cases[] = {
        { "HTTPS://host", "host" },
        { "http://host", "host" },
        { "myhttp://host", "myhost" },
        { "a http://b https://c", "a b c" },
        { "HtTp://x", "x" },
        { " spaced host ", " spaced host " },
        { "host:http://", "host:" },
        { "hTTps://HTTP://x", "x" },
        { "http:/host", "http:/host" },
    };
    for (const auto& [typed, saved] : cases) {
        SCOPED_TRACE(typed);
        openNewForm();
        type(0, "NAS");
        type(1, typed);
        m_form->saveServerButton()->performAction();
        ASSERT_TRUE(m_delegate.savedSettings);
        EXPECT_EQ(m_delegate.savedSettings->ip().text(), saved);
        EXPECT_EQ(m_delegate.savedSettings->name().text(), "NAS");
    }
}

TEST_F(ServerFormTest, SavingANewServerHandsBackAnEmptyIndexPath)
{
    openNewForm();
    type(0, "NAS");
    type(1, "nas");
    // Starts editing the port without changing it, so that Save has an edit to end.
    tapRow(2);
    m_form->saveServerButton()->performAction();
    ASSERT_EQ(m_delegate.saves, 1);
    // The delegate gets the form's record itself, not a copy of it.
    EXPECT_EQ(m_delegate.savedSettings, m_form->nSettings());
    ASSERT_TRUE(m_delegate.savedIndexPath);
    // The optional holds a path, which shows that the delegate was called, and the path is empty
    // because the server is new.
    EXPECT_EQ(m_delegate.savedIndexPath->length(), 0u);
    EXPECT_EQ(m_delegate.savedSettings->port().text(), "9091");
    EXPECT_FALSE(field(2).isEditing()) << "Save ends editing";
    EXPECT_EQ(m_form->activeField(), nullptr);
}

TEST_F(ServerFormTest, SavingAnEditedServerHandsBackItsRow)
{
    const auto record = sampleRecord();
    openEditForm(*record, UIKit::IndexPath::indexPathForRow(3, 0));
    type(0, "Renamed");
    m_form->saveServerButton()->performAction();
    ASSERT_EQ(m_delegate.saves, 1);
    ASSERT_TRUE(m_delegate.savedIndexPath);
    EXPECT_EQ(*m_delegate.savedIndexPath, UIKit::IndexPath::indexPathForRow(3, 0));
    EXPECT_EQ(m_delegate.savedSettings->name().text(), "Renamed");
    // The password and the flag were not touched in the form and must come back as they were in
    // the record.
    EXPECT_EQ(m_delegate.savedSettings->pwd().text(), "secret");
    EXPECT_EQ(m_delegate.savedSettings->sslEnabled().text(), "1");
}

TEST_F(ServerFormTest, CancelLeavesTheListsRecordAsItWas)
{
    const auto record = sampleRecord();
    // The copy is taken before the form opens, so it holds the values the record must still have
    // after Cancel.
    const auto before = record->copy();
    openEditForm(*record, UIKit::IndexPath::indexPathForRow(0, 0));
    type(0, "Changed");
    type(1, "https://other");
    type(4, "");
    type(9, "99");
    tapSwitch();
    m_form->cancelServerButton()->performAction();
    EXPECT_EQ(m_delegate.cancels, 1);
    EXPECT_EQ(m_delegate.saves, 0);
    for (int row = 0; row <= 9; ++row)
        EXPECT_EQ(record->valueForRow(row), before->valueForRow(row)) << "row " << row;
    EXPECT_EQ(record->sslEnabled(), before->sslEnabled());
}

TEST_F(ServerFormTest, TappingATextRowStartsEditingButTheSwitchRowDoesNot)
{
    openNewForm();
    for (int rownum : { 0, 1, 5, 7, 9 }) {
        SCOPED_TRACE(rownum);
        tapRow(rownum);
        EXPECT_TRUE(field(rownum).isEditing());
        EXPECT_EQ(m_form->activeField(), &field(rownum));
        // tapRow selects the row before it calls the form, so an empty selection here means that
        // the form itself deselected it.
        EXPECT_FALSE(m_table->indexPathForSelectedRow()) << "the row is deselected";
    }
    // Editing has to end first, or the checks after the switch row is tapped would find field 9
    // still active.
    field(9).resignFirstResponder();
    EXPECT_EQ(m_form->activeField(), nullptr);
    tapRow(6);
    EXPECT_EQ(UIKit::View::currentFirstResponder(), nullptr);
    EXPECT_EQ(m_form->activeField(), nullptr);
}

TEST_F(ServerFormTest, ReturnMovesToTheNextTextFieldAndEndsAtTheLast)
{
    openNewForm();
    // The pairs cover a plain step, the step from 5 to 7 that skips the switch row and crosses
    // into the second section, and the step from 8 to 9 into the third.
    const std::pair<int, int> steps[] = { { 0, 1 }, { 4, 5 }, { 5, 7 }, { 8, 9 } };
    for (const auto& [from, to] : steps) {
        SCOPED_TRACE(from);
        tapRow(from);
        field(from).userPressedReturn();
        EXPECT_EQ(m_form->activeField(), &field(to));
    }
    // No text field follows row 9, so Return there ends editing instead of moving on.
    tapRow(9);
    field(9).userPressedReturn();
    EXPECT_EQ(m_form->activeField(), nullptr);
    EXPECT_EQ(UIKit::View::currentFirstResponder(), nullptr);
}

TEST_F(ServerFormTest, SectionsHaveTheirRowsHeadersFootersAndPositions)
{
    openNewForm();
    ASSERT_EQ(m_table->numberOfSections(), 3);
    // The sections hold 6, 3 and 1 rows, which gives the ten row numbers 0 to 9.
    EXPECT_EQ(m_table->numberOfRowsInSection(0), 6);
    EXPECT_EQ(m_table->numberOfRowsInSection(1), 3);
    EXPECT_EQ(m_table->numberOfRowsInSection(2), 1);
    const char* headers[] = { "Remote server settings", "Security", "Auto refresh settings" };
    for (int section = 0; section < 3; ++section) {
        EXPECT_EQ(m_table->rectForHeaderInSection(section).height(), 45);
        EXPECT_EQ(m_table->rectForFooterInSection(section).height(), 90);
        // The form is asked for the header directly; the cast below takes its single subview to be
        // the label.
        const auto header = m_form->viewForHeaderInSection(*m_table, section);
        ASSERT_TRUE(header && header->subviews().size() == 1);
        EXPECT_EQ(static_cast<UIKit::Label&>(*header->subviews().front()).text(), headers[section]);
    }
    EXPECT_EQ(m_form->titleForFooterInSection(*m_table, 0),
        "The current Transmission implementation has the default URL as "
        "http://host:9091/transmission/rpc.");
    // The middle section has neither footer text nor footer view, although the same footer height
    // of 90 is kept for it.
    EXPECT_EQ(m_form->titleForFooterInSection(*m_table, 1), std::nullopt);
    EXPECT_FALSE(m_form->viewForFooterInSection(*m_table, 1));
    EXPECT_EQ(m_form->titleForFooterInSection(*m_table, 2),
        "Hold refresh button\n to enable auto refresh.");

    // The position follows the row's place in its section: 1 for the first row, 3 for those
    // between, 2 for the last and 0 for a row that is alone. Row 5 ends the first section and gets
    // 2, row 6 begins the next and gets 1.
    const std::pair<int, int> positions[]
        = { { 0, 1 }, { 1, 3 }, { 4, 3 }, { 5, 2 }, { 6, 1 }, { 7, 3 }, { 8, 2 }, { 9, 0 } };
    for (const auto& [rownum, position] : positions) {
        const auto* background
            = dynamic_cast<Views::GroupedCellBackgroundView*>(cell(rownum).backgroundView());
        ASSERT_TRUE(background);
        EXPECT_EQ(background->position(), position) << "row " << rownum;
    }
}

} // namespace
