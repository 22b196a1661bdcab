/*
 * Records the user's edits as they are made. Each edit goes to two places: the row record in
 * m_fileDetails, so that a cell filled again later shows it, and m_changesDict, under the daemon's
 * field name. A later edit of the same field replaces the earlier one there, and the handlers call
 * enableApply once the edit is recorded.
 */
#include "FileDetailsViewController.h"

#include "Foundation/NotificationCenter.h"
#include "Foundation/TextLength.h"
#include "Foundation/TextScanning.h"
#include "UIKit/SegmentedControl.h"
#include "UIKit/Switch.h"
#include "UIKit/TextField.h"

#include <algorithm>
#include <string_view>

using namespace UIKit;
using Foundation::Value;

namespace {

constexpr int kRateFieldMaxLength = 4;

} // namespace

void FileDetailsViewController::registerForKeyboardNotifications()
{
    Foundation::NotificationCenter::defaultCenter().addObserver(this,
        TextFieldTextDidChangeNotification, [this](const Foundation::Notification& notification) {
            textFieldTextDidChange(notification);
        });
}

void FileDetailsViewController::switchAction(Switch& sender)
{
    // Flags are kept as the integers 1 and 0, the form in which fillCell tests them.
    const Value flag = Value::integer(sender.isOn() ? 1 : 0);
    if (sender.tag() == kDownloadLimitedTag)
        recordBandwidthEdit(1, "downloadLimited", flag, flag);
    else if (sender.tag() == kUploadLimitedTag)
        recordBandwidthEdit(3, "uploadLimited", flag, flag);
    enableApply();
}

void FileDetailsViewController::segmentAction(SegmentedControl& sender)
{
    Row* row = rowAt(3, 0);
    const int index = sender.selectedSegmentIndex();
    // With no priority in the answer no segment was selected, so any tap is a change.
    if (!row || (row->value && index == row->value.intValue()))
        return;
    // The row keeps the segment index while the change holds the daemon's value: tapping High
    // stores 2 here and records 1 below.
    row->value = Value::integer(index);
    m_changesDict.set("bandwidthPriority", priorityEncode(index));
    enableApply();
}

void FileDetailsViewController::textFieldTextDidChange(const Foundation::Notification& notification)
{
    // Every text field posts it with itself as the sender.
    if (const auto* field = static_cast<const TextField*>(notification.sender)) {
        const std::string text = field->text();
        // The row gets the text as typed, the change the number at its start: "250" is recorded as
        // 250.
        const Value limit = Value::integer(Foundation::TextScanning::intPrefix(text));
        if (field->tag() == kDownloadRateTag)
            recordBandwidthEdit(0, "downloadLimit", Value(text), limit);
        else if (field->tag() == kUploadRateTag)
            recordBandwidthEdit(2, "uploadLimit", Value(text), limit);
    }
    enableApply();
}

void FileDetailsViewController::recordBandwidthEdit(
    int row, const char* key, Value rowValue, Value sent)
{
    // A missing row only skips the display side; the change is still recorded.
    if (Row* record = rowAt(4, row))
        record->value = std::move(rowValue);
    m_changesDict.set(key, std::move(sent));
}

bool FileDetailsViewController::shouldChangeCharactersInRange(
    TextField& textField, Range range, const std::string& replacement)
{
    const std::string text = textField.text();
    // Clamping keeps the range inside the text, so substr cannot throw and the unsigned
    // subtraction cannot wrap.
    const std::size_t start = std::min(range.location, text.size());
    const std::size_t replaced = std::min(range.length, text.size() - start);
    // With "1234" in the field, one more digit gives 4 - 0 + 1 = 5 and is refused; replacing two
    // digits by one gives 4 - 2 + 1 = 3 and is accepted.
    const int length = Foundation::textLength(text)
        - Foundation::textLength(std::string_view(text).substr(start, replaced))
        + Foundation::textLength(replacement);
    return length <= kRateFieldMaxLength;
}

void FileDetailsViewController::textFieldDidBeginEditing(TextField& textField)
{
    m_activeField = &textField;
}

void FileDetailsViewController::textFieldDidEndEditing(TextField& textField)
{
    // If another field has already become the active one, its pointer must be kept.
    if (m_activeField == &textField)
        m_activeField = nullptr;
}

bool FileDetailsViewController::textFieldShouldReturn(TextField&)
{
    return false;
}
