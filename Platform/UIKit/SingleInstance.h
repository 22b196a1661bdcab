#pragma once

#include <functional>
#include <memory>
#include <string>

class QLocalServer;

namespace UIKit {

// One running application per user and documents folder, found through a local socket in the
// user's runtime folder. A later start hands its file (or nothing, just to be shown) to the
// running one and ends.
class SingleInstance final {
public:
    // Receives each message a later start sends: a URL's text, or empty for "show yourself".
    using MessageHandler = std::function<void(const std::string& message)>;

    explicit SingleInstance(std::string socketPath);
    ~SingleInstance();

    // The socket of this user's and this documents folder's application.
    static std::string defaultSocketPath();

    // True when another instance took the message; this process should then end.
    bool sendToRunningInstance(const std::string& message, int timeoutMilliseconds = 2000);
    // Starts answering later starts; false when the socket cannot be made.
    bool listen(MessageHandler handler);

private:
    std::string m_socketPath;
    std::unique_ptr<QLocalServer> m_server;
    MessageHandler m_handler;
};

} // namespace UIKit
