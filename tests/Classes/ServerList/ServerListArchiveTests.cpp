#include "ServerListTest.h"

#include "Foundation/Coding.h"
#include "Foundation/FileManager.h"
#include "Foundation/KeyedArchiver.h"
#include "Foundation/NotificationCenter.h"
#include "UIKit/Application.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace {

// An object of a class other than the server record.
class OtherRecord final : public Foundation::Coding {
public:
    std::string_view archiveClassName() const override { return "NSDate"; }
    void encodeWithCoder(Foundation::KeyedArchiver& coder) const override { coder.encodeObject("NS.time", Foundation::Value::real(1)); }
};

std::string archiveOf(const std::function<void(Foundation::KeyedArchiver&)>& encode)
{
    Foundation::KeyedArchiver archiver;
    encode(archiver);
    return archiver.finishEncoding().value();
}

class ServerListArchiveTest : public ServerListTest {
protected:
    void writeArchive(const std::string& bytes)
    {
        QDir().mkpath(folderPath("data/Swarmlyte"));
        ASSERT_TRUE(Foundation::FileManager::writeFileAtomically(archivePath(), bytes));
    }

    QStringList keptCopies() const
    {
        return QDir(folderPath("data/Swarmlyte")).entryList({ "tssdataarchive.plist.unreadable-*" }, QDir::Files, QDir::Name);
    }

    QByteArray contents(const QString& name) const
    {
        QFile file(folderPath("data/Swarmlyte/" + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void postFromApplication(std::string_view name)
    {
        Foundation::NotificationCenter::defaultCenter().post(name, &UIKit::Application::sharedApplication());
    }
};

TEST_F(ServerListArchiveTest, ListReachesTheFileOnlyWhenTheApplicationLeaves)
{
    openScreen();
    m_screen->setServerSettingsList({ makeRecord("A", "a", "1"), makeRecord("B", "b", "2") });
    EXPECT_FALSE(QFile::exists(QString::fromStdString(archivePath())));
    Foundation::NotificationCenter::defaultCenter().post(UIKit::UIApplicationDidEnterBackgroundNotification, this);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(archivePath()))) << "only the application's notice saves";

    UIKit::Application::sharedApplication().enterBackground();
    openScreen();
    ASSERT_EQ(m_screen->serverSettingsList().size(), 2u);

    m_screen->toggleEdit();
    m_table->deleteConfirmed(cellAt(0));
    openScreen();
    EXPECT_EQ(m_screen->serverSettingsList().size(), 2u) << "a deletion alone writes nothing";

    m_screen->toggleEdit();
    m_table->deleteConfirmed(cellAt(0));
    postFromApplication(UIKit::UIApplicationWillTerminateNotification);
    openScreen();
    ASSERT_EQ(m_screen->serverSettingsList().size(), 1u);
    EXPECT_EQ(m_screen->serverSettingsList()[0]->name().text(), "B");
}

TEST_F(ServerListArchiveTest, AnArchiveWithoutTheRootKeyGivesAnEmptyListAndIsNotKept)
{
    writeArchive(archiveOf([](Foundation::KeyedArchiver& archiver) { archiver.encodeObject("other", "x"); }));
    openScreen();
    EXPECT_EQ(rowCount(), 0);
    EXPECT_TRUE(labelShown());
    EXPECT_TRUE(keptCopies().isEmpty());
}

struct DamagedCase {
    const char* what;
    std::function<std::string()> bytes;
};

class ServerListDamagedArchiveTest : public ServerListArchiveTest, public ::testing::WithParamInterface<DamagedCase> { };

TEST_P(ServerListDamagedArchiveTest, StartsEmptyKeepsACopyAndSavesAGoodFile)
{
    const std::string damaged = GetParam().bytes();
    writeArchive(damaged);
    ::testing::internal::CaptureStderr();
    openScreen();
    const std::string log = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(rowCount(), 0);
    EXPECT_TRUE(labelShown());
    const QStringList copies = keptCopies();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(contents(copies[0]), QByteArray::fromStdString(damaged));
    const QStringList lines = QString::fromStdString(log).split('\n').filter(QString::fromStdString(archivePath()));
    ASSERT_EQ(lines.size(), 1) << log;
    EXPECT_TRUE(lines[0].contains(copies[0])) << log;
    EXPECT_FALSE(lines[0].contains("hunter2")) << log;

    addThroughForm(*makeRecord("Fresh", "f", "9091", "pw"));
    postFromApplication(UIKit::UIApplicationWillTerminateNotification);
    openScreen();
    ASSERT_EQ(m_screen->serverSettingsList().size(), 1u);
    EXPECT_EQ(m_screen->serverSettingsList()[0]->name().text(), "Fresh");
    EXPECT_EQ(m_screen->serverSettingsList()[0]->pwd().text(), "pw");
    EXPECT_EQ(keptCopies(), copies) << "a good file is not copied";
    EXPECT_EQ(contents(copies[0]), QByteArray::fromStdString(damaged));
}

INSTANTIATE_TEST_SUITE_P(Archives, ServerListDamagedArchiveTest,
    ::testing::Values(
        DamagedCase { "NotAPropertyList", [] {
            static constexpr char bytes[] = "bplist00 damaged kKeyTSSpwd hunter2\x01\xff";
            return std::string(bytes, sizeof bytes - 1);
        } },
        DamagedCase { "TruncatedArchive",
            [] {
                auto record = std::make_shared<TransmissionServerSettings>();
                record->setName("Cut");
                const std::string whole = archiveOf([&](Foundation::KeyedArchiver& archiver) {
                    archiver.encodeRecords(ServerListViewController::kArchiveRootKey, std::vector { record });
                });
                return whole.substr(0, whole.size() / 2);
            } },
        DamagedCase { "PropertyListThatIsNoKeyedArchive",
            [] { return std::string(R"(<?xml version="1.0"?><plist version="1.0"><dict><key>a</key><string>b</string></dict></plist>)"); } },
        DamagedCase { "RootIsNotAList",
            [] {
                return archiveOf([](Foundation::KeyedArchiver& archiver) {
                    archiver.encodeObject(ServerListViewController::kArchiveRootKey, "not a list");
                });
            } },
        DamagedCase { "EntryOfAnotherClass",
            [] {
                const auto other = std::make_shared<OtherRecord>();
                return archiveOf([&](Foundation::KeyedArchiver& archiver) {
                    archiver.encodeRecords(ServerListViewController::kArchiveRootKey, std::vector { other });
                });
            } }),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return info.param.what; });

TEST_F(ServerListArchiveTest, EveryUnreadableFileFoundIsKeptBesideTheEarlierCopies)
{
    writeArchive("first damaged file");
    openScreen();
    writeArchive("second damaged file");
    openScreen();
    const QStringList copies = keptCopies();
    ASSERT_EQ(copies.size(), 2);
    QStringList held;
    for (const QString& copy : copies)
        held << QString::fromLatin1(contents(copy));
    held.sort();
    EXPECT_EQ(held, (QStringList { "first damaged file", "second damaged file" }));
}

} // namespace
