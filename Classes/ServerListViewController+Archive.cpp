#include "ServerListViewController.h"

#include "TransmissionServerSettings.h"

#include "Foundation/FileManager.h"
#include "Foundation/KeyedArchiver.h"
#include "Foundation/KeyedUnarchiver.h"
#include "Foundation/Paths.h"
#include "Foundation/SystemLog.h"
#include "Security/CredentialStore.h"

#include <ctime>

namespace {

// "20240131-235959": a copy's name tells when its archive was found unreadable.
std::string timestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// A name beside `path` that no earlier copy holds.
std::string freeCopyPath(const std::string& path)
{
    const std::string base = path + ".unreadable-" + timestamp();
    std::string candidate = base;
    for (int number = 2; Foundation::FileManager::fileExists(candidate); ++number)
        candidate = base + "-" + std::to_string(number);
    return candidate;
}

} // namespace

std::string ServerListViewController::dataFilePath() const
{
    return Foundation::FileManager::appendingPathComponent(
        Foundation::Paths::documentsDirectory(), kArchiveFileName);
}

void ServerListViewController::loadArchive()
{
    m_serverSettingsList.clear();
    const std::string path = dataFilePath();
    if (!Foundation::FileManager::fileExists(path))
        return;
    const std::optional<std::string> bytes = Foundation::FileManager::readFile(path);
    if (!bytes) {
        // What cannot be read cannot be copied: the file itself goes aside, out of the save's way.
        const std::string aside = freeCopyPath(path);
        if (Foundation::FileManager::moveFile(path, aside))
            Foundation::SystemLog::write("The server list " + path
                + " cannot be read; the list starts empty and the file is moved to " + aside);
        else
            Foundation::SystemLog::write("The server list " + path + " cannot be read nor moved to "
                + aside + "; the list starts empty");
        forgetStoredPasswords();
        return;
    }
    auto unarchiver = Foundation::KeyedUnarchiver::fromData(*bytes);
    if (!unarchiver) {
        keepUnreadableArchive(path, *bytes, "is damaged");
        return;
    }
    // Another layout (an older or a newer root key) is no empty list: its records are kept.
    if (!unarchiver.value().containsValueForKey(kArchiveRootKey)) {
        keepUnreadableArchive(path, *bytes, std::string("holds no list under ") + kArchiveRootKey);
        return;
    }
    auto records = unarchiver.value().decodeRecords<TransmissionServerSettings>(kArchiveRootKey);
    if (!records) {
        keepUnreadableArchive(path, *bytes, "is damaged");
        return;
    }
    m_serverSettingsList = std::move(records.value());
}

void ServerListViewController::keepUnreadableArchive(
    const std::string& path, const std::string& bytes, const std::string& fault)
{
    // The next save replaces the file: what it held stays readable by hand in the copy.
    const std::string copy = freeCopyPath(path);
    if (Foundation::FileManager::writeFileAtomically(copy, bytes))
        Foundation::SystemLog::write("The server list " + path + " " + fault
            + "; the list starts empty and the file is kept as " + copy);
    else
        Foundation::SystemLog::write("The server list " + path + " " + fault
            + " and cannot be kept as " + copy + "; the list starts empty");
    forgetStoredPasswords();
}

void ServerListViewController::forgetStoredPasswords()
{
    // The records set aside keep their passwords in the store, for the day they are put back: no
    // save of this list may remove them.
    Security::CredentialStore::current().forgetAccounts();
}

void ServerListViewController::saveSettings()
{
    // Called again while waiting for the store (a notice delivered meanwhile): the save under way
    // goes round once more.
    if (m_saving) {
        m_saveRequested = true;
        return;
    }
    m_saving = true;
    Security::CredentialStore& store = Security::CredentialStore::current();
    // Passwords still being read would otherwise be written as absent, and so removed.
    store.waitForPendingJobs();
    ServerSettingsList saved;
    do {
        m_saveRequested = false;
        // The records stay alive for the whole save, whatever the list does during the waits.
        saved = m_serverSettingsList;
        writeArchive(saved);
        TransmissionServerSettings::removeStoredPasswordsExcept(saved);
        store.waitForPendingJobs();
        // A change that came while the store answered is written too.
    } while (m_saveRequested || saved != m_serverSettingsList);
    m_saving = false;
}

void ServerListViewController::writeArchive(const ServerSettingsList& records)
{
    Foundation::KeyedArchiver archiver;
    archiver.encodeRecords(kArchiveRootKey, records);
    const Foundation::ArchiveResult<std::string> bytes = archiver.finishEncoding();
    const std::string path = dataFilePath();
    // The user is not told (the old file stays whole); the log says why.
    if (!bytes || !Foundation::FileManager::writeFileAtomically(path, bytes.value()))
        Foundation::SystemLog::write("The server list cannot be written to " + path);
}
