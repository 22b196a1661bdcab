#pragma once

#include "Foundation/Coding.h"
#include "Foundation/Value.h"
#include "Security/CredentialStore.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace UIKit {
class TextField;
}

namespace Foundation {
class KeyedArchiver;
class KeyedUnarchiver;
}

inline constexpr std::string_view kKeyTSSname = "kKeyTSSname";
inline constexpr std::string_view kKeyTSSip = "kKeyTSSip";
inline constexpr std::string_view kKeyTSSport = "kKeyTSSport";
inline constexpr std::string_view kKeyTSSrpc = "kKeyTSSrpc";
inline constexpr std::string_view kKeyTSSuser = "kKeyTSSuser";
inline constexpr std::string_view kKeyTSSpwd = "kKeyTSSpwd";
inline constexpr std::string_view kKeyTSSsslEnabled = "kKeyTSSsslEnabled";
inline constexpr std::string_view kKeyTSSsslUser = "kKeyTSSsslUser";
inline constexpr std::string_view kKeyTSSsslPwd = "kKeyTSSsslPwd";
inline constexpr std::string_view kKeyTSSari = "kKeyTSSari";
// Our own key: the identifier the record's passwords are filed under in the credential store.
// Readers that do not know it ignore it.
inline constexpr std::string_view kKeyTSSstoreID = "kKeyTSSstoreID";

// One saved server definition. Every property is a text or absent (an absent Value), and absent
// is not the empty text.
//
// Passwords never reach the archive. Each record carries a store identifier (a UUID text, new for
// every record made, kept in the archive under kKeyTSSstoreID); its passwords are filed in the
// current credential store as "<identifier>/pwd" and "<identifier>/sslPwd". Archiving writes both
// every time (an absent password removes the entry, the empty text is kept as empty), so a record
// made to replace another one files its passwords under its own identifier; the list that saves
// removes the entries of records it no longer holds (removeStoredPasswordsExcept). Reading takes
// the passwords from an entry that still carries them in the clear (an older archive) and files
// them; until the store has taken such a password, archiving writes it back as the file had it,
// so that it is not lost while no store keeps it. Otherwise reading asks the store and fills the
// passwords in when it answers (absent when it has none): until then passwordsPending() is true,
// and whoever needs them waits (whenPasswordsKnown). An entry whose identifier an earlier entry
// of the same file holds reads its passwords from there and takes a new identifier to file them.
//
// A field that holds a number (written so by another tool) reads as the number's decimal text; a
// field of any other kind than text fails the archive.
class TransmissionServerSettings final
    : public Foundation::Coding,
      public std::enable_shared_from_this<TransmissionServerSettings> {
public:
    static constexpr std::string_view className = "TransmissionServerSettings";

    TransmissionServerSettings();

    const Foundation::Value& name() const { return m_name; }
    void setName(Foundation::Value name) { m_name = std::move(name); }
    const Foundation::Value& ip() const { return m_ip; }
    void setIp(Foundation::Value ip) { m_ip = std::move(ip); }
    const Foundation::Value& port() const { return m_port; }
    void setPort(Foundation::Value port) { m_port = std::move(port); }
    const Foundation::Value& rpc() const { return m_rpc; }
    void setRpc(Foundation::Value rpc) { m_rpc = std::move(rpc); }
    const Foundation::Value& user() const { return m_user; }
    void setUser(Foundation::Value user) { m_user = std::move(user); }
    const Foundation::Value& pwd() const { return m_pwd; }
    void setPwd(Foundation::Value pwd) { m_pwd = std::move(pwd); }
    const Foundation::Value& sslEnabled() const { return m_sslEnabled; }
    void setSslEnabled(Foundation::Value sslEnabled) { m_sslEnabled = std::move(sslEnabled); }
    const Foundation::Value& sslUser() const { return m_sslUser; }
    void setSslUser(Foundation::Value sslUser) { m_sslUser = std::move(sslUser); }
    const Foundation::Value& sslPwd() const { return m_sslPwd; }
    void setSslPwd(Foundation::Value sslPwd) { m_sslPwd = std::move(sslPwd); }
    const Foundation::Value& autoRefreshInterval() const { return m_autoRefreshInterval; }
    void setAutoRefreshInterval(Foundation::Value interval)
    {
        m_autoRefreshInterval = std::move(interval);
    }

    void clearSettings();
    void setDefaults();
    bool requiredFieldsEntered() const;
    static bool fieldIsRequired(int row);
    static bool fieldSecureTextEntry(int row);
    // The property of a form row; absent for row 6 (the switch) and rows outside 0 to 9.
    const Foundation::Value& valueForRow(int row) const;
    void setValueForField(UIKit::TextField& field, int row) const;

    std::string_view archiveClassName() const override { return className; }
    void encodeWithCoder(Foundation::KeyedArchiver& coder) const override;
    static std::shared_ptr<TransmissionServerSettings> createWithCoder(
        Foundation::KeyedUnarchiver& coder);
    // copyWithZone: the ten properties, in a record with an identifier of its own.
    std::shared_ptr<TransmissionServerSettings> copy() const;

    // What the passwords are filed under in the credential store.
    const std::string& storeIdentifier() const { return m_storeIdentifier; }
    // True from reading until the store has answered for both passwords.
    bool passwordsPending() const { return m_pendingPasswords > 0; }
    // Runs `action` once both passwords are known: at once when they are, else when the store
    // answers (nothing runs when the record is gone by then).
    void whenPasswordsKnown(std::function<void()> action);
    // A password that only the store can keep beyond this run: not empty, and not held in the
    // clear by the archive.
    bool hasPasswordOutsideTheArchive() const;
    // Removes from the current store every password entry filed for this documents folder that
    // none of `records` uses: those of edited, deleted and never-saved records.
    static void removeStoredPasswordsExcept(
        const std::vector<std::shared_ptr<TransmissionServerSettings>>& records);

private:
    std::string passwordAccount(std::string_view field) const;
    // Files the password of `field` in the store, and writes it under `key` while the archive
    // still has to keep it in the clear.
    void filePassword(
        Foundation::KeyedArchiver& coder, std::string_view key, std::string_view field) const;
    Security::CredentialStore::StoreAnswer dropInClearOnceKept(std::string_view field) const;
    Foundation::Value& inClearOfField(std::string_view field) const;
    // The password of `field` from the entry, or asked of the store (pending until it answers)
    // where the file filed it: under the identifier `filedUnder`.
    void decodePassword(Foundation::KeyedUnarchiver& coder, std::string_view key,
        std::string_view field, std::string_view filedUnder);
    Foundation::Value& passwordOfField(std::string_view field);
    void passwordArrived(std::string_view field, std::optional<std::string> secret);

    Foundation::Value m_name;
    Foundation::Value m_ip;
    Foundation::Value m_port;
    Foundation::Value m_rpc;
    Foundation::Value m_user;
    Foundation::Value m_pwd;
    Foundation::Value m_sslEnabled;
    Foundation::Value m_sslUser;
    Foundation::Value m_sslPwd;
    Foundation::Value m_autoRefreshInterval;
    // The passwords as an older archive held them in the clear, until the store has taken them
    // (an answer that may come while the record is being archived).
    mutable Foundation::Value m_pwdInClear;
    mutable Foundation::Value m_sslPwdInClear;
    std::string m_storeIdentifier;
    int m_pendingPasswords = 0;
    std::vector<std::function<void()>> m_passwordWaiters;
};
