#include "BTServerRequest.h"
#include "ServerFilter.h"
#include "ServerSort.h"
#include "ServerViewController.h"
#include "TorrentInfo.h"
#include "TransmissionServerSettings.h"

#include "Foundation/JsonReader.h"
#include "Foundation/NotificationCenter.h"
#include "UIKit/ScrollView.h"
#include "UIKit/SearchBar.h"
#include "UIKit/TableView.h"

#include <QApplication>
#include <sanitizer/lsan_interface.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

// Daemon answers as the torrent list screen hears them: each posted under its tag with the reply's
// "arguments", as the request object posts them, to the screen's own handlers; after a list answer
// its status lists, every filter's sections and the table's rows must agree with the answer.
//
// Input: up to four replies separated by NUL bytes (which no JSON text holds). A reply's first byte
// picks its tag (its value modulo 3: torrent-get 101, session-get 200, session-stats 300), the rest
// is the reply's text as the daemon sends it.

namespace {

using Foundation::Value;
using List = ServerViewController::TorrentList;

constexpr int kTags[] = { kTagTorrentList, kTagSessionGet, kTagSessionStats };
constexpr std::size_t kMostReplies = 4;
constexpr int kFilterTypes = 7; // 0 to 5, and one that shows nothing

struct Bench {
    std::shared_ptr<ServerViewController> screen;
    std::shared_ptr<UIKit::TableView> table;
};

// One screen for the whole run, set up as its interface file would, without a view load: nothing is
// ever sent, answers come only as posted notifications.
Bench& bench()
{
    static Bench made = [] {
        auto record = std::make_shared<TransmissionServerSettings>();
        record->clearSettings();
        record->setDefaults();
        record->setIp("127.0.0.1");
        record->setPort("1");
        Bench b;
        b.screen = ServerViewController::create("ServerView", record);
        b.table = std::make_shared<UIKit::TableView>(UIKit::Rect(0, 0, 320, 392));
        b.table->setRowHeight(95);
        auto strip = std::make_shared<UIKit::ScrollView>(UIKit::Rect(0, 0, 320, 44));
        b.table->setTableHeaderView(strip);
        b.screen->setServerView(b.table);
        b.screen->setScrollView(strip);
        b.screen->setupPage();
        return b;
    }();
    return made;
}

void post(int tag, const Value& arguments)
{
    Foundation::NotificationCenter::defaultCenter().post(std::to_string(tag), nullptr, arguments);
}

// A broken rule names itself before the fuzzer takes the input as a crash.
#define CHECK(rule)                                                                                \
    do {                                                                                           \
        if (!(rule)) {                                                                             \
            std::fprintf(stderr, "broken: %s\n", #rule);                                           \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

bool transferring(const TorrentInfo& torrent)
{
    return torrent.rateDownload().doubleValue() != 0 || torrent.rateUpload().doubleValue() != 0;
}

bool holdsStatus(const List& list, std::initializer_list<int> statuses)
{
    return std::ranges::all_of(list, [&](const auto& torrent) {
        return std::ranges::find(statuses, torrent->status().intValue()) != statuses.end();
    });
}

// Every element of the answer is filed once, by its status; the active list holds exactly the
// downloading and seeding torrents that move.
void checkStatusLists(const ServerViewController& screen, const Value& arguments)
{
    const Value& torrents = arguments["torrents"];
    const std::size_t answered = torrents.isList() ? torrents.elements().size() : 0;
    const List& stopped = *screen.stoppedList();
    const List& downloading = *screen.downloadingList();
    const List& seeding = *screen.seedingList();
    const List& others = *screen.othersList();
    CHECK(stopped.size() + downloading.size() + seeding.size() + others.size() == answered);
    CHECK(holdsStatus(stopped, { 0, 16 }));
    CHECK(holdsStatus(downloading, { 4 }));
    CHECK(holdsStatus(seeding, { 6, 8 }));
    CHECK(std::ranges::none_of(others, [](const auto& torrent) {
        const int status = torrent->status().intValue();
        return status == 0 || status == 16 || status == 4 || status == 6 || status == 8;
    }));
    const auto moving = [](const List& list) {
        return std::size_t(
            std::ranges::count_if(list, [](const auto& t) { return transferring(*t); }));
    };
    const List& active = *screen.activeList();
    CHECK(active.size() == moving(downloading) + moving(seeding));
    CHECK(std::ranges::all_of(active, [](const auto& torrent) { return transferring(*torrent); }));
}

// A list in the order of the sort in force.
bool inOrder(const List& list, const ServerSort& sort)
{
    const std::vector<Foundation::SortDescriptor> descriptors = sort.sortDescriptors();
    const Foundation::SortDescriptor& first = descriptors.front();
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (first.compareValues(
                list[i - 1]->valueForKey(first.key()), list[i]->valueForKey(first.key()))
            > 0)
            return false;
    }
    return true;
}

// The table's rows as its data source gives them, drawn at the top and at the bottom of the list.
void checkTable(ServerViewController& screen, UIKit::TableView& table, std::size_t filed)
{
    const int sections = screen.numberOfSectionsInTableView(table);
    std::size_t rows = 0;
    for (int section = 0; section < sections; ++section) {
        const int count = screen.numberOfRowsInSection(table, section);
        rows += std::size_t(count);
        for (const int row : { 0, count - 1 }) {
            if (count > 0)
                CHECK(screen.torrentAtIndexPath(UIKit::IndexPath::indexPathForRow(row, section))
                    != nullptr);
        }
        screen.viewForHeaderInSection(table, section);
    }
    const int type = screen.currentFilter()->filterType();
    if (type == 0 || type == 1)
        CHECK(rows == filed);
    for (const auto& list : screen.torrents())
        CHECK(inOrder(*list, *screen.currentSort()));
    table.layoutIfNeeded();
    table.setContentOffset(
        { 0, std::max(0.0, table.contentSize().height - table.bounds().height()) });
    table.layoutIfNeeded();
    table.setContentOffset({ 0, 0 });
}

// Every hit of a search holds its text; the table then lists the hits alone.
void checkSearch(ServerViewController& screen, UIKit::TableView& table, const std::string& text)
{
    UIKit::SearchBar& searchBar = *screen.searchBar();
    searchBar.setText(text);
    screen.textDidChange(searchBar, text);
    CHECK(screen.numberOfSectionsInTableView(table) == 1);
    CHECK(std::size_t(screen.numberOfRowsInSection(table, 0)) == screen.cpyTorrents().size());
    table.layoutIfNeeded();
    screen.doneSearching_Clicked();
}

void answerList(Bench& b, const Value& arguments, std::uint32_t variant)
{
    ServerViewController& screen = *b.screen;
    auto sort = std::make_shared<ServerSort>();
    sort->setSort(int(variant % 5));
    sort->setSortDirection(int(variant / 5 % 2));
    screen.setCurrentSort(std::move(sort));
    post(kTagTorrentList, arguments);
    checkStatusLists(screen, arguments);
    const std::size_t filed = screen.stoppedList()->size() + screen.downloadingList()->size()
        + screen.seedingList()->size() + screen.othersList()->size();
    for (int type = 0; type < kFilterTypes; ++type) {
        auto filter = std::make_shared<ServerFilter>();
        filter->setFilterType(type);
        screen.setCurrentFilter(std::move(filter));
        screen.filterData();
        checkTable(screen, *b.table, filed);
    }
    checkSearch(screen, *b.table, variant % 2 ? "a" : "\xC3\xA9");
}

void answer(Bench& b, std::string_view reply, std::uint32_t variant)
{
    if (reply.empty())
        return;
    const int tag = kTags[static_cast<unsigned char>(reply.front()) % 3];
    // What the request object posts: the reply's "arguments", absent when there are none.
    const Value arguments = Foundation::readJson(reply.substr(1))["arguments"];
    switch (tag) {
    case kTagTorrentList:
        answerList(b, arguments, variant);
        break;
    case kTagSessionGet:
        post(tag, arguments);
        CHECK(b.screen->turtleMode() == (arguments["alt-speed-enabled"].text() == "1"));
        break;
    default:
        post(tag, arguments);
    }
}

struct ScopedLeakCheckPause {
    ScopedLeakCheckPause() { __lsan_disable(); }
    ~ScopedLeakCheckPause() { __lsan_enable(); }
    ScopedLeakCheckPause(const ScopedLeakCheckPause&) = delete;
    ScopedLeakCheckPause& operator=(const ScopedLeakCheckPause&) = delete;
};

void run(std::string_view input)
{
    Bench& b = bench();
    // Each input starts from a screen without torrents and with the plain units.
    post(kTagSessionGet, Value());
    post(kTagTorrentList, Value());
    std::string_view rest = input;
    std::uint32_t variant = std::uint32_t(input.size());
    for (std::size_t replies = 0; replies < kMostReplies && !rest.empty(); ++replies) {
        const std::size_t end = std::min(rest.find('\0'), rest.size());
        answer(b, rest.substr(0, end), variant++);
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    QCoreApplication::processEvents();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new QApplication(*argc, *argv);
    // Fonts and styles load on first use and stay for the process (fontconfig's loading keeps
    // blocks nothing points to): not a leak of any input.
    using namespace std::string_view_literals;
    const ScopedLeakCheckPause pause;
    run("0{\"arguments\":{\"torrents\":[{\"id\":1,\"name\":\"a\",\"status\":4,\"rateUpload\":1},"
        "{\"id\":2,\"name\":\"b\",\"status\":6},{\"id\":3,\"status\":0},{\"status\":3}]}}\0"
        "2{\"arguments\":{\"torrentCount\":4}}\0"
        "1{\"arguments\":{\"alt-speed-enabled\":true}}"sv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
