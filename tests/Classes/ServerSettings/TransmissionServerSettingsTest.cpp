/*
 * Exercises a server settings record through a table that pairs a property's name with pointers to
 * its getter and setter, so that one loop can put the same question to all ten. Tests that must
 * tell properties apart start from a record in which each holds its own text; others start from a
 * newly built one, whose fields are absent. The difference between an absent value and an empty
 * text runs through the whole: an empty required field blocks a record, an absent one does not.
 * The form's row numbers are checked as a second way to reach the same values.
 */
#include "TransmissionServerSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>

using Foundation::Value;

namespace {

using Setter = void (TransmissionServerSettings::*)(Value);
using Getter = const Value& (TransmissionServerSettings::*)() const;

// The member pointers are bound to no record; a test applies them to its own with `.*`, so the
// shared table carries no state from one test to the next.
struct Property {
    const char* name;
    Getter get;
    Setter set;
    // The form row at which valueForRow reaches the property. It is independent of the order of
    // the table: rpc is listed fourth but sits on row 5, after user and pwd.
    int row;
};

// A property is covered by the loops below only if it has an entry here. Its name also serves as
// the key into `expected` in the form test, where at() throws for a name that has no entry.
const std::vector<Property> properties = {
    { "name", &TransmissionServerSettings::name, &TransmissionServerSettings::setName, 0 },
    { "ip", &TransmissionServerSettings::ip, &TransmissionServerSettings::setIp, 1 },
    { "port", &TransmissionServerSettings::port, &TransmissionServerSettings::setPort, 2 },
    { "rpc", &TransmissionServerSettings::rpc, &TransmissionServerSettings::setRpc, 5 },
    { "user", &TransmissionServerSettings::user, &TransmissionServerSettings::setUser, 3 },
    { "pwd", &TransmissionServerSettings::pwd, &TransmissionServerSettings::setPwd, 4 },
    { "sslEnabled", &TransmissionServerSettings::sslEnabled,
        &TransmissionServerSettings::setSslEnabled, 6 },
    { "sslUser", &TransmissionServerSettings::sslUser, &TransmissionServerSettings::setSslUser, 7 },
    { "sslPwd", &TransmissionServerSettings::sslPwd, &TransmissionServerSettings::setSslPwd, 8 },
    { "autoRefreshInterval", &TransmissionServerSettings::autoRefreshInterval,
        &TransmissionServerSettings::setAutoRefreshInterval, 9 },
};

// Every property holds a text of its own, so that a mix-up of two properties shows.
TransmissionServerSettings distinctRecord()
{
    // Port, for example, becomes "value of port". That is no number, yet the record still counts
    // as complete, because texts are not checked for their format.
    TransmissionServerSettings record;
    for (const Property& property : properties)
        (record.*property.set)(Value(std::string("value of ") + property.name));
    return record;
}

} // namespace

TEST(TransmissionServerSettingsTest, NewServerFromTheForm)
{
    TransmissionServerSettings record;
    // setDefaults fills only four fields, so the empty texts expected in the other six have to
    // come from clearSettings.
    record.clearSettings();
    record.setDefaults();
    const std::map<std::string, Value> expected = {
        { "name", Value("") },
        { "ip", Value("") },
        { "port", Value("9091") },
        { "rpc", Value("/transmission/rpc") },
        { "user", Value("") },
        { "pwd", Value("") },
        { "sslEnabled", Value("0") },
        { "sslUser", Value("") },
        { "sslPwd", Value("") },
        { "autoRefreshInterval", Value("3") },
    };
    for (const Property& property : properties) {
        // Asked apart from the comparison, so that an absent value cannot pass for an empty text.
        EXPECT_TRUE((record.*property.get)().isText()) << property.name;
        EXPECT_EQ((record.*property.get)(), expected.at(property.name)) << property.name;
    }
    // The defaults have already filled port, rpc and the refresh interval, which leaves name and
    // ip as the two required fields still empty.
    EXPECT_FALSE(record.requiredFieldsEntered());
    record.setName(Value("Home"));
    EXPECT_FALSE(record.requiredFieldsEntered()) << "the host is still empty";
    record.setIp(Value("10.0.0.2"));
    EXPECT_TRUE(record.requiredFieldsEntered());
}

TEST(TransmissionServerSettingsTest, AbsentIsNotEmpty)
{
    TransmissionServerSettings plain;
    for (const Property& property : properties)
        EXPECT_TRUE((plain.*property.get)().isAbsent()) << property.name;
    // The test for completeness objects to empty texts, not to missing values, so a record nobody
    // has touched passes while a cleared one fails.
    EXPECT_TRUE(plain.requiredFieldsEntered()) << "absent fields pass the test";

    TransmissionServerSettings cleared;
    cleared.clearSettings();
    EXPECT_FALSE(cleared.requiredFieldsEntered());
}

TEST(TransmissionServerSettingsTest, SetDefaultsKeepsTheOtherSix)
{
    TransmissionServerSettings record = distinctRecord();
    record.setDefaults();
    EXPECT_EQ(record.port(), Value("9091"));
    EXPECT_EQ(record.rpc(), Value("/transmission/rpc"));
    EXPECT_EQ(record.sslEnabled(), Value("0"));
    EXPECT_EQ(record.autoRefreshInterval(), Value("3"));
    for (const char* kept : { "name", "ip", "user", "pwd", "sslUser", "sslPwd" }) {
        // The result is dereferenced straight away, so a name in the list above must match an
        // entry of the table exactly.
        const auto property = std::find_if(properties.begin(), properties.end(),
            [&](const Property& each) { return std::string(each.name) == kept; });
        EXPECT_EQ((record.*property->get)(), Value(std::string("value of ") + kept));
    }
}

TEST(TransmissionServerSettingsTest, EmptyingOneFieldOfACompleteRecord)
{
    const std::set<std::string> required = { "name", "ip", "port", "rpc", "autoRefreshInterval" };
    for (const Property& property : properties) {
        // A new record for each property keeps the field emptied in the previous pass from
        // deciding this one.
        TransmissionServerSettings record = distinctRecord();
        ASSERT_TRUE(record.requiredFieldsEntered());
        (record.*property.set)(Value(""));
        EXPECT_EQ(record.requiredFieldsEntered(), !required.contains(property.name))
            << property.name;
        (record.*property.set)(Value());
        // The same field goes from empty to absent. For a required one such as ip, the answer
        // therefore turns from false back to true.
        EXPECT_TRUE(record.requiredFieldsEntered()) << property.name << " absent";
    }
}

TEST(TransmissionServerSettingsTest, RowTables)
{
    struct Row {
        int row;
        bool required;
        bool secure;
    };
    // The form's rows run from 0 to 9; -1 and 10 lie just outside, and the smallest int shows that
    // a far negative row is answered like any other unknown one.
    const Row rows[] = {
        { -1, false, false },
        { 0, true, false },
        { 1, true, false },
        { 2, true, false },
        { 3, false, false },
        { 4, false, true },
        { 5, true, false },
        { 6, false, false },
        { 7, false, false },
        { 8, false, true },
        { 9, true, false },
        { 10, false, false },
        { std::numeric_limits<int>::min(), false, false },
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TransmissionServerSettings::fieldIsRequired(row.row), row.required) << row.row;
        EXPECT_EQ(TransmissionServerSettings::fieldSecureTextEntry(row.row), row.secure) << row.row;
    }
}

TEST(TransmissionServerSettingsTest, ValueForRowFollowsTheFormRows)
{
    const TransmissionServerSettings record = distinctRecord();
    for (const Property& property : properties) {
        // Row 6 is sslEnabled, for which an absent value is expected even though the record holds
        // "value of sslEnabled".
        const Value expected = property.row == 6 ? Value() : (record.*property.get)();
        EXPECT_EQ(record.valueForRow(property.row), expected) << property.name;
        EXPECT_EQ(record.valueForRow(property.row).kind(), expected.kind()) << property.name;
    }
    for (int row : { -1, 10, 1000 })
        EXPECT_TRUE(record.valueForRow(row).isAbsent()) << row;
}

TEST(TransmissionServerSettingsTest, CopyHoldsTheSameValuesAndIsIndependent)
{
    TransmissionServerSettings source = distinctRecord();
    // One absent field among the texts shows that a copy keeps absent as absent instead of turning
    // it into an empty text.
    source.setUser(Value());
    const auto copy = source.copy();
    for (const Property& property : properties) {
        EXPECT_EQ((copy.get()->*property.get)(), (source.*property.get)()) << property.name;
        EXPECT_EQ((copy.get()->*property.get)().kind(), (source.*property.get)().kind())
            << property.name;
    }
    // Overwrites every property of the copy. If the two shared their values, the source would now
    // read "changed".
    for (const Property& property : properties)
        (copy.get()->*property.set)(Value("changed"));
    EXPECT_EQ(source.name(), Value("value of name"));
    EXPECT_EQ(source.pwd(), Value("value of pwd"));
    EXPECT_TRUE(source.user().isAbsent());
}
