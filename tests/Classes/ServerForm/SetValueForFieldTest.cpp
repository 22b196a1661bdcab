/*
 * Checks how a server record fills a text field for a given row number. A row with a text property
 * replaces the field's text, with empty text if the property is absent, while the switch row and
 * unknown numbers leave the field alone.
 */
#include "TransmissionServerSettings.h"

#include "UIKit/TextField.h"

#include <gtest/gtest.h>

namespace {

TEST(SetValueForField, FillsEachTextRowFromItsProperty)
{
    TransmissionServerSettings record;
    record.setName("n");
    record.setIp("i");
    record.setPort("p");
    record.setUser("u");
    record.setPwd("w");
    record.setRpc("r");
    record.setSslEnabled("1");
    record.setSslUser("su");
    record.setSslPwd("sw");
    record.setAutoRefreshInterval("a");
    // The texts are all different, so two properties swapped between rows would be noticed.
    const std::pair<int, const char*> rows[] = {
        { 0, "n" },
        { 1, "i" },
        { 2, "p" },
        { 3, "u" },
        { 4, "w" },
        { 5, "r" },
        { 7, "su" },
        { 8, "sw" },
        { 9, "a" },
    };
    for (const auto& [row, text] : rows) {
        UIKit::TextField field;
        record.setValueForField(field, row);
        EXPECT_EQ(field.text(), text) << "row " << row;
    }
}

TEST(SetValueForField, LeavesTheSwitchRowAndUnknownRowsUntouched)
{
    TransmissionServerSettings record;
    record.clearSettings();
    for (int row : { 6, 10, -1, 1000 }) {
        UIKit::TextField field;
        // Text set beforehand shows whether the call wrote to the field at all.
        field.setText("typed");
        record.setValueForField(field, row);
        EXPECT_EQ(field.text(), "typed") << "row " << row;
    }
}

TEST(SetValueForField, AnAbsentPropertyGivesNoText)
{
    // Nothing has been set on this record, so its name is absent and the old text must be cleared,
    // not kept.
    const TransmissionServerSettings record;
    UIKit::TextField field;
    field.setText("old");
    record.setValueForField(field, 0);
    EXPECT_EQ(field.text(), "");
}

} // namespace
