// The demo's server, opened as the server list opens it, shows a list with every group.
#include "ServerViewTest.h"

#include "TorrentCell.h"
#include "TransmissionServerSettings.h"
#include "support/TestBedScript.h"

#include "Foundation/KeyedUnarchiver.h"
#include "Security/MemoryCredentialStore.h"
#include "UIKit/Label.h"
#include "UIKit/TableView.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Lets the demo's script prepare a profile in a temporary folder, then reads the server record
// from the archive it made and opens the list with it. A credential store in memory stands in for
// the current one meanwhile.
class ServerViewDemoTest : public ServerViewTest {
protected:
    void SetUp() override
    {
        ServerViewTest::SetUp();
        // Replaced before the script runs and the archive is read, so that credentials kept during
        // the test stay in memory. The previous store is handed back here and must be held until
        // TearDown.
        m_previousStore = Security::CredentialStore::setCurrent(
            std::make_unique<Security::MemoryCredentialStore>());
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(m_demo.start(
            { QStringLiteral("--prepare-only"), m_folder.filePath(QStringLiteral("profile")) }))
            << m_demo.errorString().toStdString();
    }
    void TearDown() override
    {
        // The base is torn down first, while the memory store is still the current one.
        ServerViewTest::TearDown();
        Security::CredentialStore::setCurrent(std::move(m_previousStore));
    }
    std::shared_ptr<TransmissionServerSettings> demoServer()
    {
        QFile archive(m_demo.value(QStringLiteral("archive")));
        EXPECT_TRUE(archive.open(QIODevice::ReadOnly));
        auto unarchiver = Foundation::KeyedUnarchiver::fromData(archive.readAll().toStdString());
        if (!unarchiver)
            return nullptr;
        auto records = unarchiver.value().decodeRecords<TransmissionServerSettings>("tssdata5");
        // Anything but exactly one record gives null, which the test reports as a failure.
        return records && records.value().size() == 1 ? records.value().front() : nullptr;
    }

    // Members are destroyed in reverse order, so the script object goes before the folder that it
    // works in is deleted.
    QTemporaryDir m_folder;
    // TestBedScript finds its scripts in scripts/testbed/; the demo lives next to it.
    TestBed::TestBedScript m_demo { QStringLiteral("../demo/run-demo") };
    std::unique_ptr<Security::CredentialStore> m_previousStore;
};

TEST_F(ServerViewDemoTest, TheDemoServerShowsEveryGroupWithTheTrackersRefusalInRed)
{
    const auto record = demoServer();
    ASSERT_TRUE(record);
    openScreen(record);
    // The demo's torrents settle a moment after its daemon reports ready.
    ASSERT_TRUE(eventually(
        [this] {
            // Asks for the list and then lets events run for a while, so that the answer can
            // arrive before the labels are compared.
            m_screen->autoRefreshData();
            spin(300);
            return m_screen->sectionLabels()
                == std::vector<std::string> { "Downloading", "Completed", "Stopped", "Other" };
        },
        20000))
        << m_screen->sectionLabels().size() << " sections";

    bool redErrorLine = false;
    // Section 0 is Downloading, as the wait above has established.
    for (int row = 0; row < m_screen->numberOfRowsInSection(*m_table, 0); ++row) {
        const auto cell = std::dynamic_pointer_cast<TorrentCell>(
            m_screen->cellForRowAtIndexPath(*m_table, UIKit::IndexPath::indexPathForRow(row, 0)));
        ASSERT_TRUE(cell);
        // Colour and text must meet in the same row; once one such row is found, later rows can't
        // undo it.
        redErrorLine = redErrorLine
            || (cell->torrentActivity()->textColor() == UIKit::Color::redColor()
                && cell->torrentActivity()->text().starts_with("Tracker returned error:"));
    }
    EXPECT_TRUE(redErrorLine);
    EXPECT_GE(m_screen->seedingList()->size(), 3u);
}

} // namespace
