/*
 * Turns a torrent's answer into sections of rows and serves them to the table view.
 * sectionsOfTorrent fixes the order of sections and rows, and other code depends on it: cell ids
 * are made from the positions, the edit handlers reach rows by number, and tap handling knows the
 * rate rows as section 4, rows 0 and 2. Display rows hold finished text, while the editable rows
 * of sections 3 and 4 hold values for their controls. Positions out of range give an empty result.
 */
#include "FileDetailsViewController.h"

#include "Common.h"
#include "FormLook.h"

#include "Foundation/DateFormatter.h"
#include "Foundation/Format.h"
#include "UIKit/TableView.h"
#include "UIKit/TextField.h"
#include "Views/GroupedCellBackgroundView.h"

#include <functional>

using namespace UIKit;
using Foundation::Value;

namespace {

constexpr double kSectionHeaderHeight = 45;

using Row = FileDetailsViewController::Row;
using Section = FileDetailsViewController::Section;

// The text of a display row; a field the answer lacks shows nothing.
Value displayed(const Value& field, const std::function<std::string(const Value&)>& format)
{
    // The formatter runs only for a field that is present, so the formatters need no case for an
    // absent one.
    return field ? Value(format(field)) : Value("");
}

// Seconds since 1970, shown to the minute in the user's locale and time zone.
std::string dateText(const Value& seconds)
{
    // A time of 0 means there is no such date, as for the completion of an unfinished torrent;
    // formatted, it would show as a day around the start of 1970.
    if (seconds.doubleValue() == 0)
        return "N/A";
    Foundation::DateFormatter formatter;
    formatter.setDateFormat("EEEE, d.MMMM yyyy HH:mm");
    return formatter.stringFromDate(Value::date(seconds.doubleValue()));
}

std::string stateText(const Value& status)
{
    // Covers both numberings of Transmission's status field: older daemons send 16 for stopped and
    // 8 for seeding, newer ones 0 and 6, and 4 is downloading in both. Checking and queued states
    // end up as "Other".
    switch (status.intValue()) {
    case 0:
    case 16:
        return "Paused";
    case 4:
        return "Downloading";
    case 6:
    case 8:
        return "Seeding";
    default:
        return "Other";
    }
}

std::string cellID(int section, int row)
{
    // Section 4, row 2 gives "cIDs4r2"; the cell layout code compares against these exact texts.
    return Foundation::format("cIDs%dr%d", section, row);
}

} // namespace

// Maps the daemon's -1, 0 and 1 to the segments 0, 1 and 2; any other number is shown as Normal.
Value FileDetailsViewController::priorityDecode(int priority)
{
    if (priority == 1)
        return Value::integer(2);
    if (priority == -1)
        return Value::integer(0);
    return Value::integer(1);
}

// The inverse of priorityDecode: 0, 1 and 2 become -1, 0 and 1, and any other index gives 0.
Value FileDetailsViewController::priorityEncode(int index)
{
    if (index == 2)
        return Value::integer(1);
    if (index == 0)
        return Value::integer(-1);
    return Value::integer(0);
}

std::vector<Section> FileDetailsViewController::sectionsOfTorrent(
    const Value& torrent, const TransmissionUnits* units)
{
    const auto text = [](const Value& field) { return field.text(); };
    const auto size
        = [units](const Value& field) { return Common::bytesToSize(field.doubleValue(), units); };
    const auto field = [&torrent](const char* name) -> const Value& { return torrent[name]; };
    const auto secure = [](const Value& flag) {
        return std::string(flag.intValue() != 0 ? "Private" : "Public");
    };
    // The daemon sends a fraction: 0.4567 is shown as "45.67%".
    const auto progress
        = [](const Value& done) { return Foundation::format("%.2lf%%", done.doubleValue() * 100); };
    const auto ratio = [](const Value& value) {
        // A ratio of -1 marks one that is not available; 1.2345 is shown as "1.23".
        return value.doubleValue() == -1 ? std::string("N/A")
                                         : Foundation::format("%.2lf", value.doubleValue());
    };
    const auto state = [](const Value& status) { return stateText(status); };
    const auto date = [](const Value& seconds) { return dateText(seconds); };

    // Each row lists its label, value, cell id and height; the ids are left empty here and filled
    // in by the loop below. An absent priority stays absent, so that no segment gets selected.
    // Moving or inserting a row shifts the ids after it, and the literal ids and row numbers used
    // elsewhere must follow.
    std::vector<Section> sections {
        { "File information", "",
            { { "Name", displayed(field("name"), text), "", 60 },
                { "Secure", displayed(field("isPrivate"), secure), "", 50 },
                { "Creator", displayed(field("creator"), text), "", 50 },
                { "Created On", displayed(field("dateCreated"), date), "", 50 },
                { "Comment", displayed(field("comment"), text), "", 100 } } },
        { "Transfer", "",
            { { "State", displayed(field("status"), state), "", 50 },
                { "Progress", displayed(field("percentDone"), progress), "", 50 },
                { "Have(verified)", displayed(field("haveValid"), size), "", 50 },
                { "Downloaded", displayed(field("downloadedEver"), size), "", 50 },
                { "Uploaded", displayed(field("uploadedEver"), size), "", 50 },
                { "Failed DL", displayed(field("corruptEver"), size), "", 50 },
                { "Ratio", displayed(field("uploadRatio"), ratio), "", 50 },
                { "Error", displayed(field("errorString"), text), "", 100 } } },
        { "Dates", "",
            { { "Added", displayed(field("addedDate"), date), "", 50 },
                { "Completed", displayed(field("doneDate"), date), "", 50 },
                { "Last Activity", displayed(field("activityDate"), date), "", 50 } } },
        { "Priority", "",
            { { "Transfer priority",
                field("bandwidthPriority") ? priorityDecode(field("bandwidthPriority").intValue())
                                           : Value(),
                "", 50 } } },
        { "Transfer Bandwidth", "",
            { { "Download rate", field("downloadLimit"), "", 50 },
                { "Download limit enabled", field("downloadLimited"), "", 50 },
                { "Upload rate", field("uploadLimit"), "", 50 },
                { "Upload limit enabled", field("uploadLimited"), "", 50 } } },
    };
    for (std::size_t section = 0; section < sections.size(); ++section) {
        for (std::size_t row = 0; row < sections[section].secItems.size(); ++row)
            sections[section].secItems[row].cellID = cellID(int(section), int(row));
    }
    return sections;
}

// The pointer leads into m_fileDetails and holds only until that data is replaced or resized; a
// position outside it gives null.
FileDetailsViewController::Row* FileDetailsViewController::rowAt(int section, int row)
{
    if (section < 0 || std::size_t(section) >= m_fileDetails.size())
        return nullptr;
    std::vector<Row>& rows = m_fileDetails[std::size_t(section)].secItems;
    return row >= 0 && std::size_t(row) < rows.size() ? &rows[std::size_t(row)] : nullptr;
}

int FileDetailsViewController::numberOfSectionsInTableView(TableView&)
{
    return int(m_fileDetails.size());
}

int FileDetailsViewController::numberOfRowsInSection(TableView&, int section)
{
    if (section < 0 || std::size_t(section) >= m_fileDetails.size())
        return 0;
    return int(m_fileDetails[std::size_t(section)].secItems.size());
}

std::optional<double> FileDetailsViewController::heightForRowAtIndexPath(
    TableView&, const IndexPath& indexPath)
{
    const Row* row = rowAt(indexPath.section(), indexPath.row());
    return row ? std::optional<double>(row->cellHeight) : std::nullopt;
}

std::optional<double> FileDetailsViewController::heightForHeaderInSection(TableView&, int)
{
    return kSectionHeaderHeight;
}

std::shared_ptr<View> FileDetailsViewController::viewForHeaderInSection(
    TableView& tableView, int section)
{
    if (section < 0 || std::size_t(section) >= m_fileDetails.size())
        return nullptr;
    const double width = tableView.bounds().width();
    // In a table 320 wide, the rectangle passed is 290 wide and spans x 19 to 309.
    return formSectionView(
        width, m_fileDetails[std::size_t(section)].sectionTitle, Rect(19, 18, width - 30, 20), 1);
}

std::shared_ptr<TableViewCell> FileDetailsViewController::cellForRowAtIndexPath(
    TableView& tableView, const IndexPath& indexPath)
{
    const Row* row = rowAt(indexPath.section(), indexPath.row());
    // A position without a row still gets a blank cell, so the caller receives no null.
    if (!row)
        return std::make_shared<TableViewCell>(TableViewCellStyle::Default, "");
    // Each position has its own id, so a dequeued cell already has this row's layout and only its
    // values need filling.
    std::shared_ptr<TableViewCell> cell = tableView.dequeueReusableCellWithIdentifier(row->cellID);
    if (!cell)
        cell = getCellContentView(row->cellID);
    fillCell(*cell, indexPath, *row);
    // The background depends on where the row sits among the rows of its section, so it is set on
    // each use, also for reused cells.
    const int count = numberOfRowsInSection(tableView, indexPath.section());
    if (auto* background = dynamic_cast<Views::GroupedCellBackgroundView*>(cell->backgroundView()))
        background->setPosition(
            Views::GroupedCellBackgroundView::positionForRow(indexPath.row(), count));
    return cell;
}

void FileDetailsViewController::didSelectRowAtIndexPath(
    TableView& tableView, const IndexPath& indexPath)
{
    // A tap anywhere on a rate row starts editing its field; a tap on another row ends the editing
    // in progress.
    const bool rateRow = indexPath.section() == 4 && (indexPath.row() == 0 || indexPath.row() == 2);
    if (!rateRow) {
        if (m_activeField)
            m_activeField->resignFirstResponder();
        return;
    }
    const std::shared_ptr<TableViewCell> cell = tableView.cellForRowAtIndexPath(indexPath);
    if (!cell)
        return;
    const int tag = indexPath.row() == 0 ? kDownloadRateTag : kUploadRateTag;
    // If the cell has no text field with this tag, the cast gives null and the focus stays where
    // it is.
    if (auto* field = dynamic_cast<TextField*>(cell->contentView()->viewWithTag(tag).get())) {
        field->becomeFirstResponder();
        m_activeField = field;
    }
}
