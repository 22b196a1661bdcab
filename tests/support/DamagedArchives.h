#pragma once

#include <string>
#include <string_view>
#include <vector>

// Keyed archives written out by hand, in the XML form, the way the platform writes UIDs there.
namespace ArchiveXml {

std::string uid(int reference);
// An archive whose $top holds `top` and whose $objects are "$null" followed by `objects`.
std::string keyedArchive(const std::string& top, const std::string& objects);
std::string classEntry(const std::string& name);
std::string listOf(const std::string& references, int classReference);
// A list under `rootKey` holding one entry of `className` with the given members.
std::string archiveWithOneEntry(
    const std::string& rootKey, const std::string& className, const std::string& members);

} // namespace ArchiveXml

struct DamagedArchive {
    std::string name;
    std::string bytes;
    // Part of the reader's description of the fault.
    std::string description;
};

// A list of records of class `recordClass` under `rootKey`, damaged in every way the archive
// reader knows; `memberKey` is a member that such a record reads.
std::vector<DamagedArchive> damagedArchives(
    const std::string& rootKey, const std::string& recordClass, const std::string& memberKey);
