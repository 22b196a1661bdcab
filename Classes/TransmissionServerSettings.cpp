/*
 * Keeps one server's ten form values and moves them between memory, a keyed archive and the
 * credential store. Plain fields go straight through encodeWithCoder and createWithCoder, while
 * the two passwords take a path of their own: filePassword on the way out, decodePassword on the
 * way in. Store answers come through callbacks that hold the record weakly, so a record destroyed
 * meanwhile is left alone. A counter of unanswered look-ups decides whether whenPasswordsKnown
 * runs an action at once or queues it for passwordArrived.
 */
#include "TransmissionServerSettings.h"

#include "Foundation/KeyedArchiver.h"
#include "Foundation/KeyedUnarchiver.h"
#include "Security/CredentialStore.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

using Foundation::Value;

namespace {

constexpr std::string_view pwdField = "pwd";
constexpr std::string_view sslPwdField = "sslPwd";

// False for an absent value, which is not a text at all.
bool isEmptyText(const Value& value)
{
    return value.isText() && value.textView().empty();
}

// Only texts are written, but another tool may have written a number (a port as an integer): it
// is read as its decimal text. Any other kind fails the whole archive, which is then kept aside
// rather than read in part.
Value decodeText(Foundation::KeyedUnarchiver& coder, std::string_view key)
{
    Value value = coder.decodeObject(key);
    // Absence is passed on unchanged because decodePassword tells by it that the password has to
    // be asked of the store.
    if (value.isAbsent() || value.isText())
        return value;
    if (value.isInteger() || value.isBoolean()
        || (value.isReal() && std::isfinite(value.doubleValue())))
        return Value(value.text());
    coder.failWithDescription(
        "TransmissionServerSettings: " + std::string(key) + " holds neither a text nor a number.");
    return Value();
}

// Filing and look-up both build their account names here, so the two stay in agreement even when
// decodePassword looks under another record's identifier.
std::string accountOf(std::string_view identifier, std::string_view field)
{
    return std::string(identifier) + "/" + std::string(field);
}

bool isIdentifierOfAnEarlierRecord(
    const Foundation::KeyedUnarchiver& coder, const std::string& identifier)
{
    const auto earlier = coder.decodedRecords<TransmissionServerSettings>();
    return std::any_of(earlier.begin(), earlier.end(),
        [&](const auto& record) { return record->storeIdentifier() == identifier; });
}

} // namespace

TransmissionServerSettings::TransmissionServerSettings()
    : m_storeIdentifier(Security::CredentialStore::newIdentifier())
{
}

// The fields become empty texts, not absent ones, and the identifier stays, so the next archiving
// overwrites the stored passwords with empty texts under the same accounts.
void TransmissionServerSettings::clearSettings()
{
    m_name = m_ip = m_port = m_user = m_pwd = m_rpc = m_sslUser = m_sslPwd = m_autoRefreshInterval
        = Value("");
    m_sslEnabled = Value("0");
}

// Name, address, users and passwords are left as they are. After clearSettings the required fields
// are therefore still incomplete until a name and an address are entered.
void TransmissionServerSettings::setDefaults()
{
    m_port = Value("9091");
    m_rpc = Value("/transmission/rpc");
    m_sslEnabled = Value("0");
    m_autoRefreshInterval = Value("3");
}

bool TransmissionServerSettings::requiredFieldsEntered() const
{
    for (const Value* field : { &m_name, &m_ip, &m_port, &m_autoRefreshInterval, &m_rpc }) {
        if (isEmptyText(*field))
            return false;
    }
    return true;
}

// These rows are name, address, port, RPC path and refresh interval in valueForRow, the same five
// that requiredFieldsEntered checks; the lists have to change together.
bool TransmissionServerSettings::fieldIsRequired(int row)
{
    return row == 0 || row == 1 || row == 2 || row == 5 || row == 9;
}

bool TransmissionServerSettings::fieldSecureTextEntry(int row)
{
    return row == 4 || row == 8;
}

const Value& TransmissionServerSettings::valueForRow(int row) const
{
    // A static, because the method returns a reference and the default case needs an object that
    // outlives the call.
    static const Value absent;
    switch (row) {
    case 0:
        return m_name;
    case 1:
        return m_ip;
    case 2:
        return m_port;
    case 3:
        return m_user;
    case 4:
        return m_pwd;
    case 5:
        return m_rpc;
    case 7:
        return m_sslUser;
    case 8:
        return m_sslPwd;
    case 9:
        return m_autoRefreshInterval;
    default:
        return absent;
    }
}

// Archiving also changes the credential store: each filePassword call stores or removes an entry
// besides writing to the coder.
void TransmissionServerSettings::encodeWithCoder(Foundation::KeyedArchiver& coder) const
{
    coder.encodeObject(kKeyTSSname, m_name);
    coder.encodeObject(kKeyTSSip, m_ip);
    coder.encodeObject(kKeyTSSport, m_port);
    coder.encodeObject(kKeyTSSrpc, m_rpc);
    coder.encodeObject(kKeyTSSuser, m_user);
    filePassword(coder, kKeyTSSpwd, pwdField);
    coder.encodeObject(kKeyTSSsslEnabled, m_sslEnabled);
    coder.encodeObject(kKeyTSSsslUser, m_sslUser);
    filePassword(coder, kKeyTSSsslPwd, sslPwdField);
    coder.encodeObject(kKeyTSSari, m_autoRefreshInterval);
    coder.encodeObject(kKeyTSSstoreID, Value(m_storeIdentifier));
}

std::shared_ptr<TransmissionServerSettings> TransmissionServerSettings::createWithCoder(
    Foundation::KeyedUnarchiver& coder)
{
    // The record must be owned by a shared_ptr before any password is decoded, since
    // decodePassword calls shared_from_this, which throws otherwise.
    auto record = std::make_shared<TransmissionServerSettings>();
    // Two entries of one file under one identifier (an entry copied by hand) would share one
    // place in the store, and the first save would leave both with the last one's passwords: the
    // later entry reads its passwords from that place and files them under an identifier of its
    // own.
    std::string filedUnder = record->m_storeIdentifier;
    // Settled before the passwords are read, because decodePassword needs both the place to look
    // in and the final identifier to file under. A missing or empty identifier leaves the new one
    // in both roles.
    if (const Value identifier = decodeText(coder, kKeyTSSstoreID);
        !identifier.textView().empty()) {
        filedUnder = identifier.text();
        // If two entries carry "A", the first keeps it; the second gets, say, "B", looks up
        // "A/pwd" and files under "B/pwd" when archived.
        if (!isIdentifierOfAnEarlierRecord(coder, filedUnder))
            record->m_storeIdentifier = filedUnder;
    }
    record->m_name = decodeText(coder, kKeyTSSname);
    record->m_ip = decodeText(coder, kKeyTSSip);
    record->m_port = decodeText(coder, kKeyTSSport);
    record->m_rpc = decodeText(coder, kKeyTSSrpc);
    record->m_user = decodeText(coder, kKeyTSSuser);
    record->decodePassword(coder, kKeyTSSpwd, pwdField, filedUnder);
    record->m_sslEnabled = decodeText(coder, kKeyTSSsslEnabled);
    record->m_sslUser = decodeText(coder, kKeyTSSsslUser);
    record->decodePassword(coder, kKeyTSSsslPwd, sslPwdField, filedUnder);
    record->m_autoRefreshInterval = decodeText(coder, kKeyTSSari);
    return record;
}

// Archiving the copy creates separate store entries; the original's entries are not touched by it.
std::shared_ptr<TransmissionServerSettings> TransmissionServerSettings::copy() const
{
    auto copy = std::make_shared<TransmissionServerSettings>();
    copy->m_name = m_name;
    copy->m_ip = m_ip;
    copy->m_port = m_port;
    copy->m_rpc = m_rpc;
    copy->m_user = m_user;
    copy->m_pwd = m_pwd;
    copy->m_sslEnabled = m_sslEnabled;
    copy->m_sslUser = m_sslUser;
    copy->m_sslPwd = m_sslPwd;
    copy->m_autoRefreshInterval = m_autoRefreshInterval;
    return copy;
}

std::string TransmissionServerSettings::passwordAccount(std::string_view field) const
{
    return accountOf(m_storeIdentifier, field);
}

void TransmissionServerSettings::filePassword(
    Foundation::KeyedArchiver& coder, std::string_view key, std::string_view field) const
{
    const Value& password = field == pwdField ? m_pwd : m_sslPwd;
    Value& inClear = inClearOfField(field);
    // Until the store has taken it, an older archive's password stays in the archive as the file
    // had it; a password changed since is not written in the clear.
    if (inClear && !(inClear == password))
        inClear = Value();
    if (inClear)
        coder.encodeObject(key, inClear);
    Security::CredentialStore& store = Security::CredentialStore::current();
    if (password.isAbsent())
        store.remove(passwordAccount(field));
    else
        store.store(passwordAccount(field), password.text(), dropInClearOnceKept(field));
}

Security::CredentialStore::StoreAnswer TransmissionServerSettings::dropInClearOnceKept(
    std::string_view field) const
{
    // The field name is captured as a view, which stays valid for a late answer because callers
    // pass the constants above, whose text lasts as long as the program. A refusal leaves the
    // clear copy in place, so the next archiving writes it again.
    return [weakSelf = weak_from_this(), field](bool kept) {
        if (const auto self = weakSelf.lock(); self && kept)
            self->inClearOfField(field) = Value();
    };
}

Value& TransmissionServerSettings::inClearOfField(std::string_view field) const
{
    return field == pwdField ? m_pwdInClear : m_sslPwdInClear;
}

bool TransmissionServerSettings::hasPasswordOutsideTheArchive() const
{
    const auto outside = [](const Value& password, const Value& inClear) {
        // A password "abc" with a clear copy "abc" gives false; once the store has taken it and
        // the copy is emptied, the same password gives true.
        return !password.textView().empty() && !(inClear && inClear == password);
    };
    return outside(m_pwd, m_pwdInClear) || outside(m_sslPwd, m_sslPwdInClear);
}

void TransmissionServerSettings::decodePassword(Foundation::KeyedUnarchiver& coder,
    std::string_view key, std::string_view field, std::string_view filedUnder)
{
    Security::CredentialStore& store = Security::CredentialStore::current();
    if (Value inArchive = decodeText(coder, key); !inArchive.isAbsent()) {
        // Set before the store is called, because its answer empties this copy; set afterwards, it
        // would undo an answer given during the call.
        inClearOfField(field) = inArchive;
        store.store(passwordAccount(field), inArchive.text(), dropInClearOnceKept(field));
        passwordOfField(field) = std::move(inArchive);
        return;
    }
    // Counted before asking, so that an answer given inside find already has its look-up to count
    // down.
    ++m_pendingPasswords;
    std::weak_ptr<TransmissionServerSettings> weakSelf = shared_from_this();
    store.find(accountOf(filedUnder, field), [weakSelf, field](std::optional<std::string> secret) {
        if (const auto self = weakSelf.lock())
            self->passwordArrived(field, std::move(secret));
    });
}

Value& TransmissionServerSettings::passwordOfField(std::string_view field)
{
    return field == pwdField ? m_pwd : m_sslPwd;
}

void TransmissionServerSettings::passwordArrived(
    std::string_view field, std::optional<std::string> secret)
{
    // An entry holding an empty text gives an empty password, while no entry gives an absent one.
    passwordOfField(field) = secret ? Value(*secret) : Value();
    // With both passwords asked for, the first answer takes the count from 2 to 1 and stops here;
    // the second reaches 0 and releases the waiters.
    if (--m_pendingPasswords > 0)
        return;
    // The list is taken out before it is run, so a waiter that calls whenPasswordsKnown again
    // cannot alter the vector being walked; the count is 0 by then and its action runs at once.
    const std::vector<std::function<void()>> waiters = std::exchange(m_passwordWaiters, {});
    for (const std::function<void()>& waiter : waiters)
        waiter();
}

void TransmissionServerSettings::whenPasswordsKnown(std::function<void()> action)
{
    if (passwordsPending())
        m_passwordWaiters.push_back(std::move(action));
    else
        action();
}

// The list must be complete and without null pointers: a record left out loses its stored
// passwords, and an empty list clears every account the store reports. Records still waiting for
// passwords are protected too, as account names depend only on the identifier.
void TransmissionServerSettings::removeStoredPasswordsExcept(
    const std::vector<std::shared_ptr<TransmissionServerSettings>>& records)
{
    std::set<std::string> used;
    for (const auto& record : records) {
        used.insert(record->passwordAccount(pwdField));
        used.insert(record->passwordAccount(sslPwdField));
    }
    Security::CredentialStore& store = Security::CredentialStore::current();
    for (const std::string& account : store.accounts()) {
        if (!used.contains(account))
            store.remove(account);
    }
}
