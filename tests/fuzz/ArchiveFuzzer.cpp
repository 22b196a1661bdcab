/*
 * Reads arbitrary bytes as a saved server list and, when that works, checks that writing and
 * rereading keeps the records the same. Input that cannot be read ends the run quietly, but once
 * records exist, any failure to write, reread or match them aborts, which the fuzzer reports as a
 * crash. Credentials go to a store in memory, whose pending jobs are waited for after each read.
 */
#include "ServerListViewController.h"
#include "TransmissionServerSettings.h"

#include "Foundation/KeyedArchiver.h"
#include "Foundation/KeyedUnarchiver.h"
#include "Security/MemoryCredentialStore.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// Called for each input, but the static initialiser runs once, so all inputs of a process share
// one store and the system's own is left alone.
void useMemoryStore()
{
    static const bool installed = [] {
        Security::CredentialStore::setCurrent(std::make_unique<Security::MemoryCredentialStore>());
        return true;
    }();
    (void)installed;
}

using Records = std::vector<std::shared_ptr<TransmissionServerSettings>>;

// Every field, passwords and store identifier included, kind and all.
bool sameRecords(const Records& written, const Records& reread)
{
    // Equal sizes make the shared index below valid for both lists; records are compared in order.
    if (written.size() != reread.size())
        return false;
    for (std::size_t index = 0; index < written.size(); ++index) {
        const TransmissionServerSettings& left = *written[index];
        const TransmissionServerSettings& right = *reread[index];
        for (int row = 0; row <= 9; ++row) {
            if (!(left.valueForRow(row) == right.valueForRow(row)))
                return false;
        }
        // These two are compared apart from the numbered rows 0 to 9.
        if (!(left.sslEnabled() == right.sslEnabled())
            || left.storeIdentifier() != right.storeIdentifier())
            return false;
    }
    return true;
}

} // namespace

// Archive bytes as the server list reads them: never a crash, and records that were read must be
// written again into an archive that reads back to the same records.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Must come before any decoding, which may already reach for the current store.
    useMemoryStore();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto unarchiver = Foundation::KeyedUnarchiver::fromData(bytes);
    if (!unarchiver)
        return 0;
    auto records = unarchiver.value().decodeRecords<TransmissionServerSettings>(
        ServerListViewController::kArchiveRootKey);
    if (!records)
        return 0;
    // Lets store jobs started by the decoding finish, so the records are complete before they are
    // encoded.
    Security::CredentialStore::current().waitForPendingJobs();
    Foundation::KeyedArchiver archiver;
    archiver.encodeRecords(ServerListViewController::kArchiveRootKey, records.value());
    const auto written = archiver.finishEncoding();
    // From here on the bytes are the archiver's own, so a failure is a broken rule and not bad
    // input.
    if (!written)
        std::abort();
    auto again = Foundation::KeyedUnarchiver::fromData(written.value());
    if (!again)
        std::abort();
    auto reread = again.value().decodeRecords<TransmissionServerSettings>(
        ServerListViewController::kArchiveRootKey);
    Security::CredentialStore::current().waitForPendingJobs();
    // The check of `reread` comes first, since value() may only be taken from a successful result.
    if (!reread || !sameRecords(records.value(), reread.value()))
        std::abort();
    return 0;
}
