/*
 * Saves two servers through the form and the termination notification, then examines the result
 * from three sides. The raw bytes of the archive must not contain the passwords, an independent
 * reader must find the expected structure and keys, and a newly opened screen must show the same
 * servers with their passwords. As the file holds no passwords, those can only come back from the
 * credential store.
 */
#include "ServerListTest.h"

#include "Foundation/NotificationCenter.h"
#include "UIKit/Application.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// Read back with nothing of ours: Python's plistlib (the server record tests' describer).
QJsonObject describeArchive(const QString& path)
{
    QProcess python;
    python.start("python3",
        { QStringLiteral(SWARMLYTE_SOURCE_DIR "/tests/Classes/ServerSettings/describe_archive.py"),
            path });
    // Covers a script that cannot start, takes over 30 seconds or exits with an error. The failure
    // is recorded with ADD_FAILURE because gtest's fatal assertions need a function returning
    // void. The empty object returned then has no records, so the caller stops at its count check.
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

using ServerListPersistenceTest = ServerListTest;

TEST_F(ServerListPersistenceTest,
    ServersAddedThroughTheFormSurviveTerminationWithoutTheirPasswordsInTheFile)
{
    openScreen();
    addThroughForm(
        *makeRecord("Living room", "nas.local", "9091", "first-secret-Pw", "first-tls-Pw"));
    addThroughForm(*makeRecord("Seedbox", "seedbox.example.net", "443", "second-secret-Pw", ""));
    Foundation::NotificationCenter::defaultCenter().post(
        UIKit::UIApplicationWillTerminateNotification, &UIKit::Application::sharedApplication());

    const QString path = QString::fromStdString(archivePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A binary property list stores ASCII text byte for byte, so a password written as a plain
    // string would be found by this search.
    for (const char* secret : { "first-secret-Pw", "first-tls-Pw", "second-secret-Pw" })
        EXPECT_FALSE(bytes.contains(secret)) << secret;

    const QJsonObject archive = describeArchive(path);
    EXPECT_EQ(archive.value("format").toString(), "binary");
    EXPECT_EQ(archive.value("archiver").toString(), "NSKeyedArchiver");
    EXPECT_TRUE(archive.value("rootIsUid").toBool());
    const QJsonArray records = archive.value("records").toArray();
    // Fatal, because the loop below indexes both records.
    ASSERT_EQ(records.size(), 2);
    const QStringList names { "Living room", "Seedbox" };
    const QStringList hosts { "nas.local", "seedbox.example.net" };
    for (int index = 0; index < 2; ++index) {
        const QJsonObject record = records[index].toObject();
        EXPECT_EQ(record.value("class").toObject().value("classname").toString(),
            "TransmissionServerSettings");
        const QJsonObject keys = record.value("keys").toObject();
        EXPECT_EQ(keys.value("kKeyTSSname").toString(), names[index]);
        EXPECT_EQ(keys.value("kKeyTSSip").toString(), hosts[index]);
        // Neither record was given an RPC path above, so this is the default one.
        EXPECT_EQ(keys.value("kKeyTSSrpc").toString(), "/transmission/rpc");
        // The keys themselves must be missing; an empty value under them would fail as well.
        EXPECT_FALSE(keys.contains("kKeyTSSpwd"));
        EXPECT_FALSE(keys.contains("kKeyTSSsslPwd"));
    }

    // Opens the list a second time, now with an archive to read. The order of the servers must be
    // kept too, as the checks go by index.
    openScreen();
    const auto& list = m_screen->serverSettingsList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->name().text(), "Living room");
    EXPECT_EQ(list[0]->pwd().text(), "first-secret-Pw");
    EXPECT_EQ(list[0]->sslPwd().text(), "first-tls-Pw");
    EXPECT_EQ(list[1]->name().text(), "Seedbox");
    EXPECT_EQ(list[1]->port().text(), "443");
    EXPECT_EQ(list[1]->pwd().text(), "second-secret-Pw");
    EXPECT_EQ(cellAt(1).ipPort()->text(), "IP:seedbox.example.net:443");
}

} // namespace
