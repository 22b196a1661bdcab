#include "ServerListTest.h"

#include "AddServerViewController.h"
#include "BTServerRequest.h"
#include "InfoViewController.h"
#include "Screenshots/ServerFormScreenshots.h"
#include "support/ScriptedHttpServer.h"

#include "Foundation/NotificationCenter.h"
#include "Security/KeychainCredentialStore.h"
#include "UIKit/Application.h"
#include "UIKit/NavigationController.h"
#include "UIKit/TableView.h"
#include "UIKit/Window.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QUrl>

#include <vector>

extern char** environ;

namespace {

// Long enough that each of their forms is found only where it was written.
const std::vector<std::string> kPasswords = { "Pw-Qx7mZr41-Lamplighter", "Tls-Vb82nKq-Orchard-Pz",
    "Mot-de-passe-\xC3\xA9t\xC3\xA9-\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87-9c",
    "Tls-\xC3\x9Cn\xC3\xAF-\xE5\xAF\x86\xE7\xA0\x81-Wq5" };

struct SecretForm {
    std::string name;
    QByteArray bytes;
};

// The Base64 characters that hold only `secret`'s bits, when it starts `shift` bytes into what is
// encoded (as a password does after "user:").
QByteArray base64Core(const QByteArray& secret, int shift)
{
    const QByteArray encoded = (QByteArray(shift, '\0') + secret).toBase64();
    const int firstBit = 8 * shift;
    const int endBit = 8 * (shift + int(secret.size()));
    QByteArray core;
    for (int group = 0; 6 * group + 6 <= endBit; ++group) {
        if (6 * group >= firstBit)
            core += encoded[group];
    }
    return core;
}

std::vector<SecretForm> formsOf(const std::string& secret)
{
    const QByteArray utf8 = QByteArray::fromStdString(secret);
    const QString text = QString::fromUtf8(utf8);
    QByteArray utf16le(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QByteArray utf16be = utf16le;
    for (qsizetype at = 0; at + 1 < utf16be.size(); at += 2)
        std::swap(utf16be[at], utf16be[at + 1]);
    std::vector<SecretForm> forms = { { "UTF-8", utf8 }, { "UTF-16LE", utf16le },
        { "UTF-16BE", utf16be }, { "percent-encoded", QUrl::toPercentEncoding(text) } };
    for (int shift = 0; shift < 3; ++shift)
        forms.push_back({ "Base64 at offset " + std::to_string(shift), base64Core(utf8, shift) });
    return forms;
}

// "password (form)" for every form of every secret that `output` holds.
std::vector<std::string> secretsIn(
    const QByteArray& output, const std::vector<std::string>& secrets)
{
    std::vector<std::string> found;
    for (const std::string& secret : secrets) {
        for (const SecretForm& form : formsOf(secret)) {
            if (output.contains(form.bytes))
                found.push_back(secret + " (" + form.name + ")");
        }
    }
    return found;
}

QByteArray fileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every output of the application, in one test: its files, its log, its own arguments and
// environment, the arguments and environment of the process it starts to open a link, and the
// pictures of the screenshots program. The passwords are in play all along: typed into the form,
// saved, read back, sent to a server that refuses them, shown (masked) on the form.
class SecretsTest : public ServerListTest {
protected:
    void SetUp() override
    {
        ServerListTest::SetUp();
        // The keyring of the session when ctest gives one, memory otherwise: both are saving paths.
        Security::CredentialStore::setCurrent(
            std::make_unique<Security::KeychainCredentialStore>());
        QDir().mkpath(folderPath("bin"));
        QFile opener(folderPath("bin/xdg-open"));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \""
            + folderPath("opened/arguments").toLocal8Bit() + ".part\"\nenv > \""
            + folderPath("opened/environment").toLocal8Bit() + "\"\nmv \""
            + folderPath("opened/arguments").toLocal8Bit() + ".part\" \""
            + folderPath("opened/arguments").toLocal8Bit() + "\"\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(folderPath("opened"));
        m_previousPath = qgetenv("PATH");
        qputenv("PATH", folderPath("bin").toLocal8Bit() + ":" + m_previousPath);
    }

    void TearDown() override
    {
        qputenv("PATH", m_previousPath);
        ServerListTest::TearDown();
    }

    void postFromApplication(std::string_view name)
    {
        Foundation::NotificationCenter::defaultCenter().post(
            name, &UIKit::Application::sharedApplication());
    }

    // The edit form of `record`, drawn at its top and at its end.
    std::vector<QImage> drawnForm(const TransmissionServerSettings& record, const QString& name)
    {
        auto form = std::make_shared<AddServerViewController>(
            "AddServerView", record, UIKit::IndexPath::indexPathForRow(0, 0));
        m_navigation->presentModalViewController(form, false);
        spin(300);
        std::vector<QImage> pictures;
        for (const char* part : { "top", "end" }) {
            if (std::string_view(part) == "end") {
                UIKit::TableView& table = *form->addServerView();
                table.setContentOffset(table.maximumContentOffset(), false);
                spin(300);
            }
            const QString path = folderPath("pictures/" + name + "-" + part + ".png");
            QDir().mkpath(folderPath("pictures"));
            EXPECT_TRUE(m_window->renderToImage(path.toStdString()));
            pictures.push_back(QImage(path));
        }
        m_navigation->dismissModalViewController(false);
        spin(300);
        return pictures;
    }

    QByteArray m_previousPath;
};

TEST_F(SecretsTest, NoPasswordReachesAnyOutput)
{
    ::testing::internal::CaptureStderr();
    ScriptedHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.setResponder([](const ReceivedRequest&) {
        return ScriptedResponse { 401, {}, "Unauthorized" };
    });
    const std::string port = std::to_string(server.serverPort());

    // Typed into the form and saved when the application leaves.
    openScreen();
    auto first = makeRecord("First", "127.0.0.1", port, kPasswords[0], kPasswords[1]);
    first->setUser("admin");
    addThroughForm(*first);
    addThroughForm(*makeRecord("Second", "127.0.0.1", port, kPasswords[2], kPasswords[3]));
    postFromApplication(UIKit::UIApplicationWillTerminateNotification);
    Security::CredentialStore::current().waitForPendingJobs();

    // Read back, then sent to a server that refuses them.
    openScreen();
    Security::CredentialStore::current().waitForPendingJobs();
    const auto list = m_screen->serverSettingsList();
    ASSERT_EQ(list.size(), 2u);
    ASSERT_EQ(list[0]->pwd().text(), kPasswords[0]) << "the passwords must be in play";
    ASSERT_EQ(list[1]->sslPwd().text(), kPasswords[3]);
    int failures = 0;
    const int observer = 0;
    Foundation::NotificationCenter::defaultCenter().addObserver(
        &observer, "666", [&](const Foundation::Notification&) { ++failures; });
    for (const auto& record : list) {
        BTServerRequest request(record);
        const int before = failures;
        request.requestSessionGet();
        ASSERT_TRUE(eventually([&] { return failures > before; }));
    }
    Foundation::NotificationCenter::defaultCenter().removeObserver(&observer);
    const QByteArray authorization = server.receivedRequests().front().header("Authorization");
    ASSERT_FALSE(secretsIn(authorization, kPasswords).empty())
        << "the search finds a password in Base64";

    // Shown on the form, masked: the same picture whatever the password is.
    const std::vector<QImage> shown = drawnForm(*list[0], "known");
    const auto masked = list[0]->copy();
    masked->setPwd(std::string(kPasswords[0].size(), 'z'));
    masked->setSslPwd(std::string(kPasswords[1].size(), 'z'));
    EXPECT_TRUE(shown == drawnForm(*masked, "other")) << "the form draws something of the password";

    // A save that fails says so in the log.
    QFile::remove(QString::fromStdString(archivePath()));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(archivePath())));
    postFromApplication(UIKit::UIApplicationDidEnterBackgroundNotification);
    Security::CredentialStore::current().waitForPendingJobs();
    ASSERT_TRUE(QDir().rmdir(QString::fromStdString(archivePath())));
    postFromApplication(UIKit::UIApplicationWillTerminateNotification);
    Security::CredentialStore::current().waitForPendingJobs();

    // A link opened from the info page starts a process of its own.
    ASSERT_TRUE(UIKit::Application::sharedApplication().openURL(
        Foundation::Value::url(InfoViewController::supportMailLink())));
    ASSERT_TRUE(eventually([&] { return QFile::exists(folderPath("opened/arguments")); }, 10000))
        << "no process was started for the link";

    QProcess screenshots;
    screenshots.start(SCREENSHOTS, { folderPath("screenshots") });
    ASSERT_TRUE(screenshots.waitForFinished(240000));
    ASSERT_EQ(screenshots.exitCode(), 0) << screenshots.readAllStandardError().toStdString();
    const QByteArray screenshotOutput
        = screenshots.readAllStandardOutput() + screenshots.readAllStandardError();

    const std::string log = ::testing::internal::GetCapturedStderr();
    std::vector<std::string> secrets = kPasswords;
    secrets.emplace_back(kScreenshotPassword);
    secrets.emplace_back(kScreenshotSslPassword);

    std::vector<std::pair<QString, QByteArray>> outputs
        = { { "the log", QByteArray::fromStdString(log) },
              { "the screenshots program's output", screenshotOutput },
              { "the arguments", fileContents("/proc/self/cmdline") } };
    QByteArray environment;
    for (char** variable = environ; *variable; ++variable)
        environment += QByteArray(*variable) + '\n';
    outputs.push_back({ "the environment", environment });
    int pictures = 0;
    for (QDirIterator it(m_folder.path(), QDir::Files | QDir::Hidden | QDir::System,
             QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        outputs.push_back({ path, fileContents(path) });
        pictures += path.endsWith(".png");
    }
    EXPECT_TRUE(QFile::exists(QString::fromStdString(archivePath())));
    EXPECT_GE(pictures, 20) << "the pictures of the form and of the screenshots program";
    EXPECT_FALSE(fileContents(folderPath("opened/environment")).isEmpty());
    for (const auto& [where, bytes] : outputs) {
        const std::vector<std::string> found = secretsIn(bytes, secrets);
        EXPECT_TRUE(found.empty())
            << where.toStdString() << " holds " << ::testing::PrintToString(found);
    }
    EXPECT_NE(log.find("The server list cannot be written to"), std::string::npos) << log;
}

} // namespace
