/*
 * Derives server lists from a generation number alone. The process that saves and the one that
 * checks can each build the same list from that number, with no other data passed between them.
 * Reading back is judged by rebuilding the expected list and comparing it text by text.
 */
#include "SaveGenerations.h"

#include "TransmissionServerSettings.h"

#include <string>

namespace {

std::shared_ptr<TransmissionServerSettings> recordOf(int generation, int index)
{
    const std::string tag = std::to_string(generation) + "." + std::to_string(index);
    auto record = std::make_shared<TransmissionServerSettings>();
    record->setDefaults();
    // The padding runs from 0 to 36 characters, which changes the archive's length: generation 36
    // adds 36, generation 37 adds none.
    record->setName("Server " + tag + " " + std::string(std::size_t(generation % 37), 'x'));
    record->setIp("host-" + tag + ".example.net");
    // Stays within 9000 to 9999: generation 1003 gives 9003, as generation 3 does, but the tag in
    // the other texts still tells them apart.
    record->setPort(std::to_string(9000 + generation % 1000));
    record->setUser("user " + tag);
    record->setPwd("pw " + tag);
    record->setSslEnabled(generation % 2 ? "1" : "0");
    record->setSslUser("tls " + tag);
    record->setSslPwd("tls pw " + tag);
    return record;
}

// The RPC path and refresh interval are not set per generation, so comparing them checks that the
// defaults survive the round trip.
bool sameTexts(const TransmissionServerSettings& read, const TransmissionServerSettings& written)
{
    return read.name() == written.name() && read.ip() == written.ip()
        && read.port() == written.port() && read.rpc() == written.rpc()
        && read.user() == written.user() && read.sslEnabled() == written.sslEnabled()
        && read.sslUser() == written.sslUser()
        && read.autoRefreshInterval() == written.autoRefreshInterval();
}

} // namespace

// Generation 7 gives two records, tagged 7.0 and 7.1. Multiples of 5 give an empty list, so 5 and
// 10 look the same, but neighbouring generations always differ in size.
ServerListViewController::ServerSettingsList recordsOfGeneration(int generation)
{
    ServerListViewController::ServerSettingsList records;
    for (int index = 0; index < generation % 5; ++index)
        records.push_back(recordOf(generation, index));
    return records;
}

// The sizes are compared first, which keeps the indexing of both lists in range and lets two empty
// lists match.
bool areRecordsOfGeneration(
    const ServerListViewController::ServerSettingsList& records, int generation)
{
    const auto expected = recordsOfGeneration(generation);
    if (records.size() != expected.size())
        return false;
    for (std::size_t index = 0; index < records.size(); ++index) {
        if (!sameTexts(*records[index], *expected[index]))
            return false;
    }
    return true;
}
