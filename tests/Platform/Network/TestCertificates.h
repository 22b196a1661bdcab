#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>

// A throwaway certificate authority and a server certificate it signed for 127.0.0.1, made by
// the openssl tool in a temporary folder.
class TestCertificates final {
public:
    TestCertificates();

    bool isValid() const
    {
        return !m_authority.isNull() && !m_server.isNull() && !m_serverKey.isNull();
    }
    const QSslCertificate& authority() const { return m_authority; }
    const QSslCertificate& server() const { return m_server; }
    const QSslKey& serverKey() const { return m_serverKey; }

private:
    bool openssl(const QStringList& arguments) const;

    QTemporaryDir m_folder;
    QSslCertificate m_authority;
    QSslCertificate m_server;
    QSslKey m_serverKey;
};
