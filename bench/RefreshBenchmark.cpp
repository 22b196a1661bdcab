// The torrent list's whole refresh at 1,000, 10,000 and 100,000 torrents, piece by piece and
// whole, on the torrent list screen itself (offscreen, its table without a window, as tall as a
// phone's): the answer's text read into values, the list answer as the screen handles it (records,
// the five status lists, filterData with the default filter and each of the five sort keys, the
// visible rows' cells), and alone the records, their release, each sort, filterData on lists that
// are still in order, the visible rows and the release of the values. Every time is printed beside
// simdjson's bare walk over the same answer, measured in the same run, and with its growth from
// 10,000 to 100,000 torrents.
//
// Successive iterations read successive refreshes of the same torrents (rates and states move
// between them), as the running list does.

#include "InterfaceClasses.h"
#include "ServerSort.h"
#include "ServerViewController.h"
#include "TorrentInfo.h"
#include "TransmissionServerSettings.h"

#include "Foundation/JsonReader.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/SortDescriptor.h"
#include "UIKit/TableView.h"

#include "support/SimdjsonWalk.h"
#include "support/TorrentListAnswer.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using Foundation::Value;

namespace {

constexpr int rounds = 4;
constexpr int visibleRows = 10;
const int sizes[] = { 1'000, 10'000, 100'000 };
const char* const sortNames[] = { "name", "size", "progress", "addedDate", "ratio" };

const std::string& answer(int torrents, int round)
{
    static std::map<std::pair<int, int>, std::string> answers;
    auto found = answers.find({ torrents, round });
    if (found == answers.end())
        found = answers
                    .emplace(std::pair(torrents, round),
                        Bench::TorrentListAnswer::reply(torrents, round))
                    .first;
    return found->second;
}

Value torrentArray(const Value& reply)
{
    return reply["arguments"]["torrents"];
}

// A torrent list screen as the server list opens it, its table from the interface file replaced
// by one of the interface file's size that no window shows: the table still makes the cells of
// the rows it has room for.
class Screen final {
public:
    explicit Screen(int sort)
    {
        auto record = std::make_shared<TransmissionServerSettings>();
        record->clearSettings();
        record->setDefaults();
        m_screen = ServerViewController::create("ServerView", record);
        m_table = std::make_shared<UIKit::TableView>(UIKit::Rect(0, 0, 320, 392));
        m_table->setRowHeight(95);
        m_screen->setServerView(m_table);
        m_screen->currentSort()->setSort(sort);
    }

    ServerViewController& operator*() const { return *m_screen; }
    ServerViewController* operator->() const { return m_screen.get(); }
    UIKit::TableView& table() const { return *m_table; }

    // What BTServerRequest does with a list answer it has read, with the rest of that loop turn
    // and the next one: the screen frees the previous answer's records there.
    void postListAnswer(const Value& reply) const
    {
        Foundation::NotificationCenter::defaultCenter().post("101", nullptr, reply["arguments"]);
        endTurn();
    }
    static void endTurn() { QCoreApplication::processEvents(); }

    std::size_t torrentCount() const
    {
        return m_screen->downloadingList()->size() + m_screen->seedingList()->size()
            + m_screen->stoppedList()->size() + m_screen->othersList()->size();
    }

    // The grouped sections' lists in the answer's order again (the daemon's order is by id), as
    // the next list answer would file them.
    std::vector<ServerViewController::TorrentList> unsortedSections() const
    {
        const std::vector<Foundation::SortDescriptor> byId { Foundation::SortDescriptor(
            "torrentID", true) };
        std::vector<ServerViewController::TorrentList> sections;
        for (const auto& list : { m_screen->downloadingList(), m_screen->seedingList(),
                 m_screen->stoppedList(), m_screen->othersList() }) {
            sections.push_back(*list);
            Foundation::sortUsingDescriptors(sections.back(), byId);
        }
        return sections;
    }

private:
    std::shared_ptr<ServerViewController> m_screen;
    std::shared_ptr<UIKit::TableView> m_table;
};

int torrentsOf(const benchmark::State& state)
{
    return int(state.range(0));
}

void setCounters(benchmark::State& state)
{
    state.counters["torrents"] = double(torrentsOf(state));
}

void walk(benchmark::State& state)
{
    std::array<simdjson::padded_string, rounds> padded;
    for (int round = 0; round < rounds; ++round)
        padded[round] = simdjson::padded_string(answer(torrentsOf(state), round));
    simdjson::ondemand::parser parser;
    int round = 0;
    for (auto _ : state) {
        const long long touched = Bench::simdjsonWalk(parser, padded[round++ % rounds]);
        if (touched < 0) {
            state.SkipWithError("simdjson refused the answer");
            break;
        }
        benchmark::DoNotOptimize(touched);
    }
    setCounters(state);
}

void readJson(benchmark::State& state)
{
    int round = 0;
    for (auto _ : state) {
        Value reply = Foundation::readJson(answer(torrentsOf(state), round++ % rounds));
        benchmark::DoNotOptimize(reply);
        state.PauseTiming();
        reply = Value();
        state.ResumeTiming();
    }
    setCounters(state);
}

void releaseValues(benchmark::State& state)
{
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Value reply = Foundation::readJson(answer(torrentsOf(state), round++ % rounds));
        state.ResumeTiming();
        reply = Value();
        benchmark::DoNotOptimize(reply);
    }
    setCounters(state);
}

void records(benchmark::State& state)
{
    const Value reply = Foundation::readJson(answer(torrentsOf(state), 0));
    for (auto _ : state) {
        auto infos = TorrentInfo::fromTorrents(torrentArray(reply));
        benchmark::DoNotOptimize(infos);
        state.PauseTiming();
        infos.clear();
        state.ResumeTiming();
    }
    setCounters(state);
}

void releaseRecords(benchmark::State& state)
{
    const Value reply = Foundation::readJson(answer(torrentsOf(state), 0));
    for (auto _ : state) {
        state.PauseTiming();
        auto infos = TorrentInfo::fromTorrents(torrentArray(reply));
        state.ResumeTiming();
        infos.clear();
        benchmark::DoNotOptimize(infos);
    }
    setCounters(state);
}

// The screen's list answer handler on values already read, with sort `range(1)`: records, the
// status lists (releasing the previous refresh's records), filterData and the visible rows.
void listAnswer(benchmark::State& state)
{
    const Screen screen(int(state.range(1)));
    std::array<Value, rounds> replies;
    for (int round = 0; round < rounds; ++round)
        replies[round] = Foundation::readJson(answer(torrentsOf(state), round));
    int round = 0;
    for (auto _ : state)
        screen.postListAnswer(replies[round++ % rounds]);
    setCounters(state);
}

// filterData's sort alone, with sort `range(1)`, on the grouped sections as a list answer files
// them: in the answer's order.
void sort(benchmark::State& state)
{
    const Screen screen(kSortName);
    screen.postListAnswer(Foundation::readJson(answer(torrentsOf(state), 0)));
    ServerSort sort;
    sort.setSort(int(state.range(1)));
    sort.setSortDirection(kSortAscending);
    const auto unsorted = screen.unsortedSections();
    for (auto _ : state) {
        state.PauseTiming();
        auto sections = unsorted;
        state.ResumeTiming();
        for (auto& section : sections)
            Foundation::sortUsingDescriptors(section, sort.sortDescriptors());
        state.PauseTiming();
        sections.clear();
        state.ResumeTiming();
    }
    setCounters(state);
}

// filterData again without a new answer (the filter sheet applied with the same sort): the
// lists are still in order.
void sortedAgain(benchmark::State& state)
{
    const Screen screen(int(state.range(1)));
    screen.postListAnswer(Foundation::readJson(answer(torrentsOf(state), 0)));
    for (auto _ : state) {
        screen->filterData();
        Screen::endTurn();
    }
    setCounters(state);
}

// The table's reload: the cells of the rows that fit, filled from their records.
void rows(benchmark::State& state)
{
    const Screen screen(kSortName);
    screen.postListAnswer(Foundation::readJson(answer(torrentsOf(state), 0)));
    for (auto _ : state)
        screen.table().reloadData();
    setCounters(state);
}

// Everything one list answer costs, with sort `range(1)`: reading, the screen's handler, and
// releasing the answer's values.
void refresh(benchmark::State& state)
{
    const Screen screen(int(state.range(1)));
    int round = 0;
    for (auto _ : state) {
        Value reply = Foundation::readJson(answer(torrentsOf(state), round++ % rounds));
        screen.postListAnswer(reply);
        reply = Value();
        if (screen.torrentCount() != std::size_t(torrentsOf(state))) {
            state.SkipWithError("the lists lost torrents");
            break;
        }
    }
    setCounters(state);
}

void sizesOnly(benchmark::internal::Benchmark* benchmark)
{
    for (const int size : sizes)
        benchmark->Arg(size);
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.1);
}

void sizesAndSorts(benchmark::internal::Benchmark* benchmark)
{
    for (const int size : sizes) {
        for (int sort = kSortName; sort <= kSortRatio; ++sort)
            benchmark->Args({ size, sort });
    }
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.1);
}

BENCHMARK(walk)->Apply(sizesOnly);
BENCHMARK(readJson)->Apply(sizesOnly);
BENCHMARK(releaseValues)->Apply(sizesOnly);
BENCHMARK(records)->Apply(sizesOnly);
BENCHMARK(releaseRecords)->Apply(sizesOnly);
BENCHMARK(listAnswer)->Apply(sizesAndSorts);
BENCHMARK(sort)->Apply(sizesAndSorts);
BENCHMARK(sortedAgain)->Apply(sizesAndSorts);
BENCHMARK(rows)->Apply(sizesOnly);
BENCHMARK(refresh)->Apply(sizesAndSorts);

// Keeps each benchmark's time (the median when repeated) and prints the table.
class TableReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const std::string name = run.run_name.function_name + "/" + run.run_name.args;
            if (run.error_occurred)
                continue;
            if (median || (run.run_type == Run::RT_Iteration && !m_medians.contains(name))) {
                m_milliseconds[name] = run.GetAdjustedRealTime();
                if (median)
                    m_medians.insert(name);
            }
        }
    }

    void printTable() const
    {
        std::printf("\n%-26s", "milliseconds (x walk)");
        for (const int size : sizes)
            std::printf(" %19d", size);
        std::printf(" %14s\n", "100k/10k");
        row("walk (simdjson)", "walk/%d");
        row("readJson", "readJson/%d");
        row("release values", "releaseValues/%d");
        row("records", "records/%d");
        row("release records", "releaseRecords/%d");
        for (int sort = kSortName; sort <= kSortRatio; ++sort)
            row(std::string("sort by ") + sortNames[sort], "sort/%d/" + std::to_string(sort));
        for (int sort = kSortName; sort <= kSortRatio; ++sort)
            row(std::string("in order, by ") + sortNames[sort],
                "sortedAgain/%d/" + std::to_string(sort));
        row("visible rows", "rows/%d");
        for (int sort = kSortName; sort <= kSortRatio; ++sort)
            row(std::string("list answer, by ") + sortNames[sort],
                "listAnswer/%d/" + std::to_string(sort));
        for (int sort = kSortName; sort <= kSortRatio; ++sort)
            row(std::string("refresh, by ") + sortNames[sort],
                "refresh/%d/" + std::to_string(sort));
        for (const int size : sizes)
            std::printf(
                "answer of %d torrents: %.2f MB\n", size, double(answer(size, 0).size()) / 1e6);
    }

private:
    double time(const std::string& pattern, int size) const
    {
        char name[64];
        std::snprintf(name, sizeof name, pattern.c_str(), size);
        const auto found = m_milliseconds.find(name);
        return found == m_milliseconds.end() ? 0.0 : found->second;
    }

    void row(const std::string& label, const std::string& pattern) const
    {
        std::printf("%-26s", label.c_str());
        for (const int size : sizes) {
            const double walk = time("walk/%d", size);
            const double ours = time(pattern, size);
            std::printf(" %10.3f (%5.2fx)", ours, walk > 0 ? ours / walk : 0.0);
        }
        const double small = time(pattern, 10'000);
        std::printf(" %13.2fx\n", small > 0 ? time(pattern, 100'000) / small : 0.0);
    }

    std::map<std::string, double> m_milliseconds;
    std::set<std::string> m_medians;
};

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    registerInterfaceClasses();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTable();
    benchmark::Shutdown();
    return 0;
}
