/*
 * Passes one line of text from a later start of the application to the one already running, over a
 * local socket. A starting process calls sendToRunningInstance() first and listen() only if that
 * fails, because listen() removes a socket that stands in its way. Answers arrive through Qt
 * signals, so the listening process needs a running event loop, while the sender just blocks.
 */
#include "UIKit/SingleInstance.h"

#include "Foundation/Paths.h"
#include "Foundation/SystemLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace UIKit {

SingleInstance::SingleInstance(std::string socketPath)
    : m_socketPath(std::move(socketPath))
{
}

// Defined here because the header only declares QLocalServer, and deleting it needs the full type.
SingleInstance::~SingleInstance() = default;

std::string SingleInstance::defaultSocketPath()
{
    // The documents folder names the profile: a test's or a demo's own data folder gets its own
    // instance beside the user's.
    const QByteArray documents = QByteArray::fromStdString(Foundation::Paths::documentsDirectory());
    // Sixteen hex digits keep the socket's name short however long the folder's path is.
    const QString profile = QString::fromLatin1(
        QCryptographicHash::hash(documents, QCryptographicHash::Sha256).toHex().left(16));
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder)
        .filePath(QStringLiteral("swarmlyte-%1-%2").arg(getuid()).arg(profile))
        .toStdString();
}

// Each of the three waits gets the full timeout, so the default can block for up to about six
// seconds. The message must not contain a newline, as the receiver reads one line only.
bool SingleInstance::sendToRunningInstance(const std::string& message, int timeoutMilliseconds)
{
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(m_socketPath));
    if (!socket.waitForConnected(timeoutMilliseconds))
        return false;
    socket.write(QByteArray::fromStdString(message + "\n"));
    if (!socket.waitForBytesWritten(timeoutMilliseconds))
        return false;
    // The running instance closes the connection once it has the whole line.
    socket.waitForDisconnected(timeoutMilliseconds);
    // The last wait's result does not matter, since the message has already been written.
    return true;
}

bool SingleInstance::listen(MessageHandler handler)
{
    m_handler = std::move(handler);
    m_server = std::make_unique<QLocalServer>();
    // Limits the socket to this user; it has to be set before listen() creates the socket.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = QString::fromStdString(m_socketPath);
    if (!m_server->listen(path)) {
        // Nobody answered on it, so the socket is left over from an instance that crashed.
        QLocalServer::removeServer(path);
        if (!m_server->listen(path)) {
            Foundation::SystemLog::write(
                "Cannot listen on " + m_socketPath + ": " + m_server->errorString().toStdString());
            return false;
        }
    }
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(), [this] {
        // One signal may stand for several waiting connections.
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                // A line may arrive in pieces; what has come so far stays buffered until the next
                // readyRead.
                if (!socket->canReadLine())
                    return;
                const QByteArray line = socket->readLine().chopped(1);
                // Closing before the handler runs frees the sender without waiting for the
                // handler's work.
                socket->disconnectFromServer();
                m_handler(line.toStdString());
            });
        }
    });
    return true;
}

} // namespace UIKit
