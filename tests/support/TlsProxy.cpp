/*
 * Puts a TLS endpoint in front of a daemon's port by running a script, then keeps the port and CA
 * certificate path it reports so that a test can connect and verify.
 */
#include "support/TlsProxy.h"

namespace TestBed {

TlsProxy::TlsProxy(quint16 targetPort)
    : m_targetPort(targetPort)
{
}

bool TlsProxy::start()
{
    m_errorString.clear();
    // The target must already be listening on a known port, so start the daemon first.
    if (m_targetPort == 0) {
        m_errorString = QStringLiteral("TlsProxy needs the port of a running daemon");
        return false;
    }
    if (!m_folder.isValid()) {
        m_errorString = QStringLiteral("no temporary folder: ") + m_folder.errorString();
        return false;
    }
    if (!m_script.start({ QStringLiteral("--target-port"), QString::number(m_targetPort),
            QStringLiteral("--dir"), m_folder.path() })) {
        m_errorString = m_script.errorString();
        return false;
    }
    m_port = m_script.value(QStringLiteral("port")).toUShort();
    m_caCertificatePath = m_script.value(QStringLiteral("ca-certificate"));
    return true;
}

} // namespace TestBed
