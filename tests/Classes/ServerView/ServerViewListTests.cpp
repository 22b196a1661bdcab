// The list answer filed into the status lists, and the lists made into the table's sections.
#include "ServerViewTest.h"

#include "ServerFilter.h"
#include "ServerSort.h"
#include "TorrentInfo.h"

#include "UIKit/TableView.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using List = ServerViewController::SharedTorrentList;

// Posts hand-made list answers to a screen and reads back how its records were filed and shown:
// through the status lists, through the sections the screen reports, and through the table itself.
// Every test starts from the screen and table that SetUp makes. A test then posts an answer and,
// where the presentation matters, swaps the filter or the sort, which regroups records already
// filed without a new answer. Several tests loop over cases on one screen, so each posted answer
// has to replace the one before it completely for the next case to hold.
class ServerViewListTest : public ServerViewTest {
protected:
    void SetUp() override
    {
        ServerViewTest::SetUp();
        makeScreen();
        giveTable();
    }

    // Which status list holds the torrent of that id: "stopped", "downloading", "seeding",
    // "others", or "" when none; several names when more than one does.
    std::string statusListOf(int id) const
    {
        // The walk goes on after a hit, so a torrent filed twice gives a text such as "stopped
        // others", which matches no single expected name.
        std::string found;
        // The active list is left out because an active torrent belongs there besides its status
        // list and would read as filed twice.
        const std::pair<const char*, List> lists[] = { { "stopped", m_screen->stoppedList() },
            { "downloading", m_screen->downloadingList() }, { "seeding", m_screen->seedingList() },
            { "others", m_screen->othersList() } };
        for (const auto& [name, list] : lists) {
            if (contains(*list, id))
                found += found.empty() ? name : std::string(" ") + name;
        }
        return found;
    }
    // Matches by id and not by record address, so the same call works on the new records that a
    // later answer brings.
    static bool contains(const ServerViewController::TorrentList& list, int id)
    {
        return std::any_of(list.begin(), list.end(),
            [id](const auto& torrent) { return torrent->torrentID().intValue() == id; });
    }
    // Swaps in a new filter object and calls filterData by hand, so that the sections and the
    // table follow the new type at once. The type is a plain number, which lets a test pass one
    // that has no constant.
    void setFilter(int type)
    {
        auto filter = std::make_shared<ServerFilter>();
        filter->setFilterType(type);
        m_screen->setCurrentFilter(std::move(filter));
        m_screen->filterData();
    }
    // Works as setFilter does, but leaves the filter alone, so the records are reordered within
    // the sections they already have.
    void setSort(int sort, int direction)
    {
        auto value = std::make_shared<ServerSort>();
        value->setSort(sort);
        value->setSortDirection(direction);
        m_screen->setCurrentSort(std::move(value));
        m_screen->filterData();
    }
    // Asks the screen, as the table's data source, for its titles. A section without a title reads
    // "(none)", which keeps it apart from the flat list, whose title is present but empty.
    std::vector<std::string> sectionTitles()
    {
        std::vector<std::string> titles;
        for (int section = 0; section < m_screen->numberOfSectionsInTableView(*m_table); ++section)
            titles.push_back(
                m_screen->titleForHeaderInSection(*m_table, section).value_or("(none)"));
        return titles;
    }
};

TEST_F(ServerViewListTest, EachStatusIsFiledInOneListAndAMissingStatusCountsAsStopped)
{
    struct Case {
        QByteArray element;
        const char* list;
    };
    // The statuses next to the known ones catch a test made by range or by bit: 5 has the bit of 4
    // set and 17 the bit of 16, yet both belong to "others". The last element is written out
    // because torrentJson takes a status, and this case needs the key to be missing.
    const Case cases[] = {
        { torrentJson(1, "a", 0), "stopped" },
        { torrentJson(1, "a", 16), "stopped" },
        { torrentJson(1, "a", 4), "downloading" },
        { torrentJson(1, "a", 6), "seeding" },
        { torrentJson(1, "a", 8), "seeding" },
        { torrentJson(1, "a", 1), "others" },
        { torrentJson(1, "a", 2), "others" },
        { torrentJson(1, "a", 3), "others" },
        { torrentJson(1, "a", 5), "others" },
        { torrentJson(1, "a", 7), "others" },
        { torrentJson(1, "a", 9), "others" },
        { torrentJson(1, "a", 15), "others" },
        { torrentJson(1, "a", 17), "others" },
        { torrentJson(1, "a", -1), "others" },
        { R"({"id":1,"name":"a"})", "stopped" },
    };
    // The same id is posted to the same screen each time, so a record left over from the previous
    // case would show up here as a second list name.
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.element.toStdString());
        postAnswer(kTagTorrentList, torrentsArguments({ testCase.element }));
        EXPECT_EQ(statusListOf(1), testCase.list);
        EXPECT_TRUE(m_screen->activeList()->empty()) << "no rate, no activity";
    }
}

TEST_F(ServerViewListTest, OnlyDownloadingAndSeedingTorrentsWithARateAreActiveBesidesTheirOwnList)
{
    struct Case {
        int status;
        const char* rates;
        bool active;
    };
    // A rate in either direction is enough, even an upload rate on a downloading torrent, and a
    // missing rate counts as none. The rate 0.5 has to count as activity too: cut to an integer it
    // would be 0 and the torrent would look idle. Stopped and checking torrents stay out whatever
    // rates they report.
    const Case cases[] = {
        { 4, R"(,"rateDownload":0,"rateUpload":0)", false },
        { 4, R"(,"rateDownload":1200)", true },
        { 4, R"(,"rateUpload":3)", true },
        { 6, R"(,"rateDownload":0,"rateUpload":512)", true },
        { 8, R"(,"rateDownload":0.5)", true },
        { 6, "", false },
        { 0, R"(,"rateDownload":100,"rateUpload":100)", false },
        { 2, R"(,"rateDownload":100,"rateUpload":100)", false },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(std::to_string(testCase.status) + testCase.rates);
        postAnswer(kTagTorrentList,
            torrentsArguments({ torrentJson(9, "t", testCase.status, testCase.rates) }));
        EXPECT_EQ(contains(*m_screen->activeList(), 9), testCase.active);
        EXPECT_NE(statusListOf(9), "") << "also in its own status list";
    }
}

TEST_F(ServerViewListTest, TheListsShareTheAnswersRecordsAndTorrentsHoldsTheStatusListsThemselves)
{
    // "down" comes before "up" both in the answer and by name, so the positions in the active list
    // checked below hold whether or not it has been sorted.
    postAnswer(kTagTorrentList,
        torrentsArguments({ torrentJson(1, "down", 4, R"(,"rateDownload":10)"),
            torrentJson(2, "up", 6, R"(,"rateUpload":10)"), torrentJson(3, "stop", 0),
            torrentJson(4, "check", 2) }));
    // The sizes are asserted first because the lines below index into these lists.
    ASSERT_EQ(m_screen->downloadingList()->size(), 1u);
    ASSERT_EQ(m_screen->activeList()->size(), 2u);
    EXPECT_EQ(m_screen->activeList()->at(0), m_screen->downloadingList()->at(0))
        << "one record, not a copy";
    EXPECT_EQ(m_screen->activeList()->at(1), m_screen->seedingList()->at(0));

    // The order is that of the grouped sections: downloading, completed, stopped, other. The
    // comparison is between list pointers, so a new list with equal contents would fail.
    const std::vector<List> grouped { m_screen->downloadingList(), m_screen->seedingList(),
        m_screen->stoppedList(), m_screen->othersList() };
    EXPECT_EQ(m_screen->torrents(), grouped) << "type 1: the status lists themselves";
    setFilter(kFilterActive);
    EXPECT_EQ(m_screen->torrents(), std::vector<List> { m_screen->activeList() });

    setFilter(kFilterAll);
    ASSERT_EQ(m_screen->torrents().size(), 1u);
    const auto& flat = *m_screen->torrents()[0];
    ASSERT_EQ(flat.size(), 4u);
    // Each status list holds one record here, so its first element stands for the whole list. The
    // search compares record pointers, and a copy with the same id would not be found.
    for (const List& list : grouped)
        EXPECT_NE(std::find(flat.begin(), flat.end(), list->at(0)), flat.end())
            << "the same records in the flat list";
}

TEST_F(ServerViewListTest, AnAnswerWithoutTorrentsEmptiesEveryListAndTheTable)
{
    // Torrent 1 is downloading with a rate and torrent 2 is stopped, so three of the five lists
    // have something to lose and the grouped table starts with two sections.
    postAnswer(kTagTorrentList,
        torrentsArguments(
            { torrentJson(1, "a", 4, R"(,"rateUpload":1)"), torrentJson(2, "b", 0) }));
    ASSERT_EQ(m_screen->numberOfSectionsInTableView(*m_table), 2);

    // The answer has arguments but no "torrents" key at all, which must work like an empty list
    // and not leave the old records standing.
    postAnswer(kTagTorrentList, R"({"removed":[]})");
    for (const List& list : { m_screen->downloadingList(), m_screen->seedingList(),
             m_screen->stoppedList(), m_screen->activeList(), m_screen->othersList() })
        EXPECT_TRUE(list->empty());
    // The first check asks the data source and the second the table. If the lists were emptied
    // without a reload, the table would still count its old sections.
    EXPECT_EQ(m_screen->numberOfSectionsInTableView(*m_table), 0);
    EXPECT_EQ(m_table->numberOfSections(), 0);
}

// The previous answer's records are freed soon after the next answer, whatever filter showed them.
TEST_F(ServerViewListTest, ThePreviousAnswersRecordsAreFreedOnceTheNextAnswerIsUp)
{
    // The three types show the records in different ways: through the status lists themselves,
    // through a separate flat list and through the active list. A list left behind by any of them
    // would keep the old records alive.
    for (const int type : { kFilterAllGrouped, kFilterAll, kFilterActive }) {
        setFilter(type);
        postAnswer(kTagTorrentList,
            torrentsArguments({ torrentJson(1, "a", 4, R"(,"rateDownload":1)"),
                torrentJson(2, "b", 6, R"(,"rateUpload":1)"), torrentJson(3, "c", 0) }));
        // Weak pointers let the test watch the records without owning them; a shared pointer kept
        // here would stop them from ever expiring.
        std::vector<std::weak_ptr<TorrentInfo>> previous;
        for (const List& list : m_screen->torrents()) {
            for (const auto& torrent : *list)
                previous.push_back(torrent);
        }
        ASSERT_FALSE(previous.empty());
        // Id 1 comes back with another rate. It must arrive as a new record, since updating the
        // old one in place would keep it alive and the wait below would fail.
        postAnswer(
            kTagTorrentList, torrentsArguments({ torrentJson(1, "a", 4, R"(,"rateDownload":2)") }));
        // The records may be let go a little after the answer has been handled, so the check is
        // repeated for a while and not made once.
        EXPECT_TRUE(eventually([&] {
            return std::ranges::all_of(
                previous, [](const auto& record) { return record.expired(); });
        })) << "filter type "
            << type;
        // The one torrent left is downloading with a rate of 2, so each of the three filter types
        // shows exactly one section with it in front.
        ASSERT_EQ(m_screen->torrents().size(), 1u);
        EXPECT_EQ(m_screen->torrents()[0]->at(0)->rateDownload().intValue(), 2);
    }
}

TEST_F(ServerViewListTest, ATorrentLackingFieldsIsAStoppedTorrentWithoutValues)
{
    // With nothing but an id the record is still kept, and its missing fields stay absent and do
    // not turn into 0 or an empty text.
    postAnswer(kTagTorrentList, torrentsArguments({ R"({"id":7})" }));
    ASSERT_EQ(m_screen->stoppedList()->size(), 1u);
    const TorrentInfo& torrent = *m_screen->stoppedList()->at(0);
    EXPECT_TRUE(torrent.name().isAbsent());
    EXPECT_TRUE(torrent.status().isAbsent());
    EXPECT_TRUE(torrent.rateDownload().isAbsent());
    // The percentage is the exception: it gives a printable text even without a value.
    EXPECT_EQ(torrent.percentDone().text(), "0.00%");
    // One section with one row whose name is empty, which is not the same as a section without
    // rows.
    EXPECT_EQ(sectionNames(), (std::vector<std::vector<std::string>> { { "" } }));
}

TEST_F(ServerViewListTest, EachFilterTypeMakesItsSectionsInOrderSortedByName)
{
    // Capitals and small letters are mixed, and "delta" is sent before "Alpha", so neither the
    // answer's order nor a plain byte comparison passes. By bytes, "Foxtrot" would come before
    // "charlie". Statuses 6 and 8 share one section, as do 0 and 16.
    postAnswer(kTagTorrentList,
        torrentsArguments({ torrentJson(1, "delta", 4, R"(,"rateDownload":10)"),
            torrentJson(2, "Alpha", 4), torrentJson(3, "charlie", 6, R"(,"rateUpload":5)"),
            torrentJson(4, "Bravo", 8), torrentJson(5, "echo", 0), torrentJson(6, "Foxtrot", 16),
            torrentJson(7, "golf", 2) }));
    using Sections = std::vector<std::vector<std::string>>;
    struct Case {
        int type;
        std::vector<std::string> titles;
        Sections sections;
    };
    // The flat list has one section with an empty title, while 9 is no known type and gives no
    // section at all. The active case draws on two status lists: "charlie" is seeding and "delta"
    // downloading, and the other torrents have no rate.
    const Case cases[] = {
        { kFilterAll, { "" },
            { { "Alpha", "Bravo", "charlie", "delta", "echo", "Foxtrot", "golf" } } },
        { kFilterAllGrouped, { "Downloading", "Completed", "Stopped", "Other" },
            { { "Alpha", "delta" }, { "Bravo", "charlie" }, { "echo", "Foxtrot" }, { "golf" } } },
        { kFilterDownloading, { "Downloading" }, { { "Alpha", "delta" } } },
        { kFilterSeeding, { "Completed" }, { { "Bravo", "charlie" } } },
        { kFilterPaused, { "Stopped" }, { { "echo", "Foxtrot" } } },
        { kFilterActive, { "Active" }, { { "charlie", "delta" } } },
        { 9, {}, {} },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE("filter type " + std::to_string(testCase.type));
        setFilter(testCase.type);
        EXPECT_EQ(sectionTitles(), testCase.titles);
        EXPECT_EQ(sectionNames(), testCase.sections);
        EXPECT_EQ(m_table->numberOfSections(), int(testCase.sections.size()))
            << "the table was reloaded";
        // Type 9 has no section 0 to ask about. For the others a header view is expected except on
        // the flat list, which gives none.
        if (!testCase.sections.empty()) {
            EXPECT_EQ(
                bool(m_screen->viewForHeaderInSection(*m_table, 0)), testCase.type != kFilterAll);
        }
    }
    EXPECT_EQ(names(*m_screen->downloadingList()), (std::vector<std::string> { "Alpha", "delta" }))
        << "sorted in place: the status list itself is in order";
}

TEST_F(ServerViewListTest, EmptyStatusListsGiveNoSections)
{
    // The grouped filter is in force from the start, and the three empty status lists leave no
    // bare headers behind. The active list, when empty, drops its section too.
    postAnswer(kTagTorrentList, torrentsArguments({ torrentJson(1, "only", 0) }));
    EXPECT_EQ(sectionTitles(), std::vector<std::string> { "Stopped" });
    setFilter(kFilterActive);
    EXPECT_EQ(m_screen->numberOfSectionsInTableView(*m_table), 0);

    // The flat list differs from the grouped ones: without torrents it still counts as one
    // section, with no rows, no header view and no height taken for a header.
    postAnswer(kTagTorrentList, torrentsArguments({}));
    setFilter(kFilterAll);
    EXPECT_EQ(m_screen->numberOfSectionsInTableView(*m_table), 1) << "the flat list is one section";
    EXPECT_EQ(m_screen->numberOfRowsInSection(*m_table, 0), 0);
    EXPECT_EQ(m_screen->viewForHeaderInSection(*m_table, 0), nullptr);
    EXPECT_EQ(m_table->rectForHeaderInSection(0).height(), 0)
        << "no header is drawn for the empty title";
}

TEST_F(ServerViewListTest, EachSortOrdersByItsFieldTextsWithoutCaseNumbersByValue)
{
    // The values are picked so that comparing them as texts gives another order. Sizes 9, 10 and
    // 100 would sort as "10", "100", "9", and the dates 20, 300 and 1000 would start with "1000".
    // Progress 0.05 and 0.5 would tie at 0 if cut to integers. The ratio -1 has to sort below
    // 0.25.
    postAnswer(kTagTorrentList,
        torrentsArguments(
            { torrentJson(1, "beta", 0,
                  R"(,"totalSize":10,"percentDone":0.5,"addedDate":300,"uploadRatio":2.5)"),
                torrentJson(2, "Alpha", 0,
                    R"(,"totalSize":100,"percentDone":0.05,"addedDate":20,"uploadRatio":-1)"),
                torrentJson(3, "gamma", 0,
                    R"(,"totalSize":9,"percentDone":1,"addedDate":1000,"uploadRatio":0.25)") }));
    struct Case {
        int sort;
        int direction;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        { kSortName, kSortAscending, { "Alpha", "beta", "gamma" } },
        { kSortName, kSortDescending, { "gamma", "beta", "Alpha" } },
        { kSortSize, kSortAscending, { "gamma", "beta", "Alpha" } },
        { kSortProgress, kSortAscending, { "Alpha", "beta", "gamma" } },
        { kSortAddedDate, kSortDescending, { "gamma", "beta", "Alpha" } },
        { kSortRatio, kSortAscending, { "Alpha", "gamma", "beta" } },
    };
    // Each case sorts what the previous one left behind, so it also shows that a new sort
    // overrides the old order. All three torrents are stopped and therefore share one section.
    for (const Case& testCase : cases) {
        SCOPED_TRACE("sort " + std::to_string(testCase.sort) + " direction "
            + std::to_string(testCase.direction));
        setSort(testCase.sort, testCase.direction);
        EXPECT_EQ(sectionNames(), std::vector<std::vector<std::string>> { testCase.order });
    }
}

} // namespace
