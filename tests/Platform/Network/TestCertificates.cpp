/*
 * Makes a short-lived authority and a server certificate by running openssl three times in a
 * temporary folder, then loads the results. Nothing is thrown on failure: the members stay null
 * and isValid() tells the caller.
 */
#include "TestCertificates.h"

#include <QFile>
#include <QProcess>
#include <QtGlobal>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    // An unreadable file gives empty bytes, from which Qt builds a null certificate or key.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TestCertificates::TestCertificates()
{
    const QString ec = QStringLiteral("ec_paramgen_curve:prime256v1");
    const auto path
        = [this](const char* name) { return m_folder.filePath(QString::fromLatin1(name)); };
    QFile extensions(path("server.ext"));
    if (!extensions.open(QIODevice::WriteOnly))
        return;
    // Clients match the address against this alternative name, so it must agree with the address
    // the tests connect to.
    extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                     "extendedKeyUsage=serverAuth\n");
    // Closing flushes the text to disk before openssl reads it.
    extensions.close();

    // The order matters, as signing needs the authority's key and the server's request from the
    // first two runs. The && stops at the first failure.
    const bool made = openssl({ "req", "-x509", "-newkey", "ec", "-pkeyopt", ec, "-nodes",
                          "-keyout", path("ca.key"), "-out", path("ca.crt"), "-days", "1", "-subj",
                          "/CN=Swarmlyte Test CA", "-addext", "basicConstraints=critical,CA:TRUE",
                          "-addext", "keyUsage=critical,keyCertSign,cRLSign" })
        && openssl({ "req", "-newkey", "ec", "-pkeyopt", ec, "-nodes", "-keyout",
            path("server.key"), "-out", path("server.csr"), "-subj", "/CN=127.0.0.1" })
        && openssl({ "x509", "-req", "-in", path("server.csr"), "-CA", path("ca.crt"), "-CAkey",
            path("ca.key"), "-CAcreateserial", "-out", path("server.crt"), "-days", "1", "-extfile",
            path("server.ext") });
    if (!made)
        return;
    m_authority = QSslCertificate(contents(path("ca.crt")));
    m_server = QSslCertificate(contents(path("server.crt")));
    m_serverKey = QSslKey(contents(path("server.key")), QSsl::Ec);
}

bool TestCertificates::openssl(const QStringList& arguments) const
{
    QProcess process;
    // With both channels merged, readAll() below also returns what openssl wrote to its error
    // output.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // A missing tool, a run over 20 seconds, a crash and a non-zero exit code all count as
    // failure.
    const bool succeeded = process.waitForFinished(20000)
        && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!succeeded)
        qWarning("openssl %s: %s", qPrintable(arguments.join(' ')), process.readAll().constData());
    return succeeded;
}
