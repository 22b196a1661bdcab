/*
 * Builds and fills the table's cells, with the cell id choosing the layout in both steps.
 * getCellContentView makes the subviews once and gives them tags; fillCell finds them by those
 * tags and writes the row's current value, so it works on new and reused cells alike. The two must
 * therefore branch on the same ids and tags. Controls in the cells report edits back to the
 * screen, as value-changed actions or through the text field delegate.
 */
#include "FileDetailsViewController.h"

#include "FormLook.h"

#include "Foundation/Format.h"
#include "UIKit/Font.h"
#include "UIKit/Label.h"
#include "UIKit/SegmentedControl.h"
#include "UIKit/Switch.h"
#include "UIKit/TargetAction.h"
#include "UIKit/TextField.h"
#include "Views/GroupedCellBackgroundView.h"

using namespace UIKit;

namespace {

constexpr int kNameTag = 11;
constexpr int kValueTag = 12;
constexpr int kUnitTag = 13;
constexpr int kTitleTag = 151;
constexpr int kLongValueTag = 152;

// The control's value changes call `method` with the control, while the screen lives.
template <class Sender>
void addValueChangedAction(Sender& control, FileDetailsViewController& screen,
    void (FileDetailsViewController::*method)(Sender&))
{
    // The handler receives the base Control; the downcast holds because the handler is attached to
    // a Sender and is called with that same control.
    control.addTarget(
        &screen,
        [action = targetAction(screen, method)](
            Control& sender, const Event&) { action(static_cast<Sender&>(sender)); },
        ControlEvent::ValueChanged);
}

Label& labelWithTag(TableViewCell& cell, int tag)
{
    // The cell must hold a label with this tag, because the lookup result is used directly.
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
    // Section 4 alternates: rows 0 and 2 are rates, rows 1 and 3 the switches for their limits.
    return id == "cIDs4r0" || id == "cIDs4r2";
}

bool isSwitchRow(const std::string& id)
{
    return id == "cIDs4r1" || id == "cIDs4r3";
}

bool isLongTextRow(const std::string& id)
{
    // The comment row of section 0 and the error row of section 1, whose text may need several
    // lines.
    return id == "cIDs0r4" || id == "cIDs1r7";
}

} // namespace

std::shared_ptr<TableViewCell> FileDetailsViewController::getCellContentView(
    const std::string& cellID)
{
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, cellID);
    // The background's place within its section is set later, by cellForRowAtIndexPath, each time
    // the cell is used.
    cell->setBackgroundView(std::make_shared<Views::GroupedCellBackgroundView>());
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    Label* textLabel = cell->textLabel();
    textLabel->setBackgroundColor(Color::clearColor());
    textLabel->setFont(Font::fontWithName("Helvetica", 14));
    textLabel->setTextColor(Color::whiteColor());
    View& content = *cell->contentView();
    const Color valueColor = formValueColor();

    // The name takes the whole row, centred on up to two lines, with no title next to it.
    if (cellID == "cIDs0r0") {
        auto name = makeLabel(Rect(20, 5, 260, 50), kNameTag, valueColor);
        name->setNumberOfLines(2);
        name->setTextAlignment(TextAlignment::Center);
        content.addSubview(std::move(name));
    } else if (isLongTextRow(cellID)) {
        content.addSubview(makeShrinkingLabel(
            Rect(20, 5, 260, 25), kTitleTag, Color::whiteColor(), TextAlignment::Center));
        // The title takes y 5 to 30 and the value 30 to 90, which fits the height of 100 that
        // sectionsOfTorrent gives these rows.
        auto value = makeShrinkingLabel(Rect(20, 30, 260, 60), kLongValueTag,
            cellID == "cIDs1r7" ? Color::redColor() : valueColor, TextAlignment::Center);
        value->setNumberOfLines(3);
        content.addSubview(std::move(value));
    } else if (cellID == "cIDs3r0") {
        // The segment position is the row's value, so this order must stay in line with
        // priorityDecode and priorityEncode.
        auto priority = std::make_shared<SegmentedControl>(
            std::vector<std::string> { "Low", "Normal", "High" });
        priority->setFrame(Rect(115, 10, 180, 30));
        priority->setSegmentedControlStyle(SegmentedControlStyle::Plain);
        priority->setTintColor(Color::blackColor());
        priority->setTag(kPriorityTag);
        addValueChangedAction(*priority, *this, &FileDetailsViewController::segmentAction);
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
        // Must come before the move below, which leaves the local pointer empty.
        m_rateFields.push_back(field);
        content.addSubview(std::move(field));
    } else if (isSwitchRow(cellID)) {
        auto control = std::make_shared<Switch>(Rect(198, 12, 94, 27));
        control->setBackgroundColor(Color::clearColor());
        control->setTag(cellID == "cIDs4r1" ? kDownloadLimitedTag : kUploadLimitedTag);
        addValueChangedAction(*control, *this, &FileDetailsViewController::switchAction);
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
    // This layout and the long-text one return early: they show their text in labels of their own
    // and leave the cell's built-in textLabel unset.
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
        // Without a priority no segment is selected, so an unknown value is not shown as Low,
        // which is segment 0.
        priority.setSelectedSegmentIndex(
            row.value ? row.value.intValue() : SegmentedControlNoSegment);
    } else if (isRateRow(id)) {
        // The tag is picked by row number here but by id when the cell is built; the two agree
        // because "cIDs4r0" and "cIDs4r2" are rows 0 and 2.
        auto& field = static_cast<TextField&>(*cell.contentView()->viewWithTag(
            indexPath.row() == 0 ? kDownloadRateTag : kUploadRateTag));
        // An absent limit leaves the field empty instead of showing 0.
        field.setText(row.value ? Foundation::format("%d", row.value.intValue()) : std::string());
    } else if (isSwitchRow(id)) {
        auto& control = static_cast<Switch&>(*cell.contentView()->viewWithTag(
            indexPath.row() == 1 ? kDownloadLimitedTag : kUploadLimitedTag));
        // Only 1 counts as on. The state is set without animation, so a cell scrolling into view
        // does not appear to change.
        control.setOn(row.value.intValue() == 1, false);
    } else {
        labelWithTag(cell, kValueTag).setText(row.value.text());
    }
}
