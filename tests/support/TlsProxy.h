#pragma once

#include "support/TestBedScript.h"

#include <QString>
#include <QTemporaryDir>

namespace TestBed {

// stunnel on 127.0.0.1 in front of a daemon port (scripts/testbed/start-tls-proxy), serving a
// certificate for 127.0.0.1 and localhost signed by a CA made for this proxy alone.
class TlsProxy final {
public:
    explicit TlsProxy(quint16 targetPort);

    bool start(); // false with errorString() when it cannot start
    void stop() { m_script.stop(); }
    bool isRunning() const { return m_script.isRunning(); }
    QString errorString() const { return m_errorString; }

    quint16 port() const { return m_port; }
    QString caCertificatePath() const { return m_caCertificatePath; }

private:
    quint16 m_targetPort;
    QTemporaryDir m_folder;
    TestBedScript m_script { QStringLiteral("start-tls-proxy") };
    quint16 m_port = 0;
    QString m_caCertificatePath;
    QString m_errorString;
};

} // namespace TestBed
