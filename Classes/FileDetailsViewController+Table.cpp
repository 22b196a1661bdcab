#include "FileDetailsViewController.h"

#include "Common.h"
#include "FormLook.h"

#include "Foundation/DateFormatter.h"
#include "Foundation/Format.h"
#include "UIKit/Font.h"
#include "UIKit/Label.h"
#include "UIKit/SegmentedControl.h"
#include "UIKit/Switch.h"
#include "UIKit/TableView.h"
#include "UIKit/TargetAction.h"
#include "UIKit/TextField.h"
#include "Views/GroupedCellBackgroundView.h"

#include <functional>

using namespace UIKit;
using Foundation::Value;

namespace {

constexpr double kSectionHeaderHeight = 45;
constexpr int kNameTag = 11;
constexpr int kValueTag = 12;
constexpr int kTitleTag = 151;
constexpr int kLongValueTag = 152;
constexpr int kUnitTag = 13;

using Row = FileDetailsViewController::Row;
using Section = FileDetailsViewController::Section;

// The text of a display row; a field the answer lacks shows nothing.
Value displayed(const Value& field, const std::function<std::string(const Value&)>& format)
{
    return field ? Value(format(field)) : Value("");
}

// Seconds since 1970, shown to the minute in the user's locale and time zone.
std::string dateText(const Value& seconds)
{
    if (seconds.doubleValue() == 0)
        return "N/A";
    Foundation::DateFormatter formatter;
    formatter.setDateFormat("EEEE, d.MMMM yyyy HH:mm");
    return formatter.stringFromDate(Value::date(seconds.doubleValue()));
}

std::string stateText(const Value& status)
{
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
    return Foundation::format("cIDs%dr%d", section, row);
}

Label& labelWithTag(TableViewCell& cell, int tag)
{
    return static_cast<Label&>(*cell.contentView()->viewWithTag(tag));
}

std::shared_ptr<Label> makeLabel(const Rect& frame, int tag, const Color& color)
{
    auto label = std::make_shared<Label>(frame);
    label->setTag(tag);
    label->setBackgroundColor(Color::clearColor());
    label->setFont(Font::fontWithName("Helvetica", 14));
    label->setTextColor(color);
    return label;
}

std::shared_ptr<Label> makeShrinkingLabel(
    const Rect& frame, int tag, const Color& color, TextAlignment alignment)
{
    auto label = makeLabel(frame, tag, color);
    label->setTextAlignment(alignment);
    label->setAdjustsFontSizeToFitWidth(true);
    return label;
}

bool isRateRow(const std::string& id)
{
    return id == "cIDs4r0" || id == "cIDs4r2";
}

bool isSwitchRow(const std::string& id)
{
    return id == "cIDs4r1" || id == "cIDs4r3";
}

bool isLongTextRow(const std::string& id)
{
    return id == "cIDs0r4" || id == "cIDs1r7";
}

} // namespace

Value FileDetailsViewController::priorityDecode(int priority)
{
    if (priority == 1)
        return Value::integer(2);
    if (priority == -1)
        return Value::integer(0);
    return Value::integer(1);
}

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
    const auto progress
        = [](const Value& done) { return Foundation::format("%.2lf%%", done.doubleValue() * 100); };
    const auto ratio = [](const Value& value) {
        return value.doubleValue() == -1 ? std::string("N/A")
                                         : Foundation::format("%.2lf", value.doubleValue());
    };
    const auto state = [](const Value& status) { return stateText(status); };
    const auto date = [](const Value& seconds) { return dateText(seconds); };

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
    return FormLook::sectionLabelView(
        width, m_fileDetails[std::size_t(section)].sectionTitle, Rect(19, 18, width - 30, 20), 1);
}

std::shared_ptr<TableViewCell> FileDetailsViewController::getCellContentView(
    const std::string& cellID)
{
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, cellID);
    cell->setBackgroundView(std::make_shared<Views::GroupedCellBackgroundView>());
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    Label* textLabel = cell->textLabel();
    textLabel->setBackgroundColor(Color::clearColor());
    textLabel->setFont(Font::fontWithName("Helvetica", 14));
    textLabel->setTextColor(Color::whiteColor());
    View& content = *cell->contentView();
    const Color valueColor = FormLook::valueColor();

    if (cellID == "cIDs0r0") {
        auto name = makeLabel(Rect(20, 5, 260, 50), kNameTag, valueColor);
        name->setNumberOfLines(2);
        name->setTextAlignment(TextAlignment::Center);
        content.addSubview(std::move(name));
    } else if (isLongTextRow(cellID)) {
        content.addSubview(makeShrinkingLabel(
            Rect(20, 5, 260, 25), kTitleTag, Color::whiteColor(), TextAlignment::Center));
        auto value = makeShrinkingLabel(Rect(20, 30, 260, 60), kLongValueTag,
            cellID == "cIDs1r7" ? Color::redColor() : valueColor, TextAlignment::Center);
        value->setNumberOfLines(3);
        content.addSubview(std::move(value));
    } else if (cellID == "cIDs3r0") {
        auto priority = std::make_shared<SegmentedControl>(
            std::vector<std::string> { "Low", "Normal", "High" });
        priority->setFrame(Rect(115, 10, 180, 30));
        priority->setSegmentedControlStyle(SegmentedControlStyle::Plain);
        priority->setTintColor(Color::blackColor());
        priority->setTag(kPriorityTag);
        const auto action = targetAction(*this, &FileDetailsViewController::segmentAction);
        std::weak_ptr<SegmentedControl> weakPriority = priority;
        priority->addTarget(
            this,
            [weakPriority, action] {
                if (const auto control = weakPriority.lock())
                    action(*control);
            },
            ControlEvent::ValueChanged);
        content.addSubview(std::move(priority));
    } else if (isRateRow(cellID)) {
        auto unit
            = makeShrinkingLabel(Rect(250, 12, 30, 25), kUnitTag, valueColor, TextAlignment::Right);
        unit->setText("KB/s");
        content.addSubview(std::move(unit));
        auto field = std::make_shared<TextField>(Rect(205, 12, 40, 27));
        field->setBackgroundColor(Color::clearColor());
        field->setFont(Font::fontWithName("Helvetica", 14));
        field->setContentVerticalAlignment(ControlContentVerticalAlignment::Center);
        field->setTextAlignment(TextAlignment::Right);
        field->setTextColor(valueColor);
        field->setKeyboardAppearance(KeyboardAppearance::Alert);
        field->setKeyboardType(KeyboardType::NumberPad);
        field->setDelegate(this);
        field->setTag(cellID == "cIDs4r0" ? kDownloadRateTag : kUploadRateTag);
        m_rateFields.push_back(field);
        content.addSubview(std::move(field));
    } else if (isSwitchRow(cellID)) {
        auto control = std::make_shared<Switch>(Rect(198, 12, 94, 27));
        control->setBackgroundColor(Color::clearColor());
        control->setTag(cellID == "cIDs4r1" ? kDownloadLimitedTag : kUploadLimitedTag);
        const auto action = targetAction(*this, &FileDetailsViewController::switchAction);
        std::weak_ptr<Switch> weakControl = control;
        control->addTarget(
            this,
            [weakControl, action] {
                if (const auto sender = weakControl.lock())
                    action(*sender);
            },
            ControlEvent::ValueChanged);
        content.addSubview(std::move(control));
    } else {
        content.addSubview(makeShrinkingLabel(
            Rect(100, 11, 180, 25), kValueTag, valueColor, TextAlignment::Right));
    }
    return cell;
}

void FileDetailsViewController::fillCell(
    TableViewCell& cell, const IndexPath& indexPath, const Row& row)
{
    const std::string& id = row.cellID;
    if (id == "cIDs0r0") {
        labelWithTag(cell, kNameTag).setText(row.value.text());
        return;
    }
    if (isLongTextRow(id)) {
        labelWithTag(cell, kTitleTag).setText(row.label);
        labelWithTag(cell, kLongValueTag).setText(row.value.text());
        return;
    }
    cell.textLabel()->setText(row.label);
    if (id == "cIDs3r0") {
        auto& priority
            = static_cast<SegmentedControl&>(*cell.contentView()->viewWithTag(kPriorityTag));
        priority.setSelectedSegmentIndex(
            row.value ? row.value.intValue() : SegmentedControlNoSegment);
    } else if (isRateRow(id)) {
        auto& field = static_cast<TextField&>(*cell.contentView()->viewWithTag(
            indexPath.row() == 0 ? kDownloadRateTag : kUploadRateTag));
        field.setText(row.value ? Foundation::format("%d", row.value.intValue()) : std::string());
    } else if (isSwitchRow(id)) {
        auto& control = static_cast<Switch&>(*cell.contentView()->viewWithTag(
            indexPath.row() == 1 ? kDownloadLimitedTag : kUploadLimitedTag));
        control.setOn(row.value.intValue() == 1, false);
    } else {
        labelWithTag(cell, kValueTag).setText(row.value.text());
    }
}

std::shared_ptr<TableViewCell> FileDetailsViewController::cellForRowAtIndexPath(
    TableView& tableView, const IndexPath& indexPath)
{
    const Row* row = rowAt(indexPath.section(), indexPath.row());
    if (!row)
        return std::make_shared<TableViewCell>(TableViewCellStyle::Default, "");
    std::shared_ptr<TableViewCell> cell = tableView.dequeueReusableCellWithIdentifier(row->cellID);
    if (!cell)
        cell = getCellContentView(row->cellID);
    fillCell(*cell, indexPath, *row);
    const int count = numberOfRowsInSection(tableView, indexPath.section());
    if (auto* background = dynamic_cast<Views::GroupedCellBackgroundView*>(cell->backgroundView()))
        background->setPosition(
            Views::GroupedCellBackgroundView::positionForRow(indexPath.row(), count));
    return cell;
}

void FileDetailsViewController::didSelectRowAtIndexPath(
    TableView& tableView, const IndexPath& indexPath)
{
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
    if (auto* field = dynamic_cast<TextField*>(cell->contentView()->viewWithTag(tag).get())) {
        field->becomeFirstResponder();
        m_activeField = field;
    }
}
