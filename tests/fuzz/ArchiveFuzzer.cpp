#include "ServerListViewController.h"
#include "TransmissionServerSettings.h"

#include "Foundation/KeyedArchiver.h"
#include "Foundation/KeyedUnarchiver.h"
#include "Security/MemoryCredentialStore.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

void useMemoryStore()
{
    static const bool installed = [] {
        Security::CredentialStore::setCurrent(std::make_unique<Security::MemoryCredentialStore>());
        return true;
    }();
    (void)installed;
}

} // namespace

// Archive bytes as the server list reads them: never a crash, and records that were read must be
// written again into an archive that reads back to as many records.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    useMemoryStore();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto unarchiver = Foundation::KeyedUnarchiver::fromData(bytes);
    if (!unarchiver)
        return 0;
    auto records = unarchiver.value().decodeRecords<TransmissionServerSettings>(
        ServerListViewController::kArchiveRootKey);
    if (!records)
        return 0;
    Foundation::KeyedArchiver archiver;
    archiver.encodeRecords(ServerListViewController::kArchiveRootKey, records.value());
    const auto written = archiver.finishEncoding();
    if (!written)
        std::abort();
    auto again = Foundation::KeyedUnarchiver::fromData(written.value());
    if (!again)
        std::abort();
    auto reread = again.value().decodeRecords<TransmissionServerSettings>(
        ServerListViewController::kArchiveRootKey);
    if (!reread || reread.value().size() != records.value().size())
        std::abort();
    return 0;
}
