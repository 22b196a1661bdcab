// The torrent list's whole refresh at 1,000, 10,000 and 100,000 torrents, piece by piece and
// whole: the answer's text read into values, the values into records, the records filed into the
// five status lists, the lists sorted by each of the five sort keys under the default filter, the
// texts of the rows a screen shows, and the releases of the previous values and records. Every
// time is printed beside simdjson's bare walk over the same answer, measured in the same run, and
// with its growth from 10,000 to 100,000 torrents.
//
// Successive iterations read successive refreshes of the same torrents (rates and states move
// between them), as the running list does.

#include "Common.h"
#include "ServerFilter.h"
#include "ServerSort.h"
#include "TorrentInfo.h"
#include "TransmissionUnits.h"

#include "Foundation/Format.h"
#include "Foundation/JsonReader.h"

#include "support/SimdjsonWalk.h"
#include "support/TorrentListAnswer.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <memory>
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
        found = answers.emplace(std::pair(torrents, round), Bench::TorrentListAnswer::reply(torrents, round)).first;
    return found->second;
}

Value torrentArray(const Value& reply)
{
    return reply["arguments"]["torrents"];
}

// The torrent list's model: its five status lists, the sections of the current filter and sort,
// and the texts of a row.
class ListModel final {
public:
    using TorrentList = std::vector<std::shared_ptr<TorrentInfo>>;

    explicit ListModel(int sort)
    {
        m_filter.setFilterType(kFilterAllGrouped);
        m_sort.setSort(sort);
        m_sort.setSortDirection(kSortAscending);
    }

    void clear()
    {
        for (TorrentList* list : { &m_stopped, &m_downloading, &m_seeding, &m_active, &m_others })
            list->clear();
    }

    // Releases the previous refresh's records as the new ones are filed.
    void file(const Value& torrents)
    {
        clear();
        for (const Value& element : torrents.elements())
            fileOne(TorrentInfo::fromTorrent(element));
    }

    void fileOne(std::shared_ptr<TorrentInfo> torrent)
    {
        const bool transferring = torrent->rateDownload().doubleValue() != 0 || torrent->rateUpload().doubleValue() != 0;
        switch (torrent->status().intValue()) {
        case 0:
        case 16:
            m_stopped.push_back(std::move(torrent));
            break;
        case 4:
            if (transferring)
                m_active.push_back(torrent);
            m_downloading.push_back(std::move(torrent));
            break;
        case 6:
        case 8:
            if (transferring)
                m_active.push_back(torrent);
            m_seeding.push_back(std::move(torrent));
            break;
        default:
            m_others.push_back(std::move(torrent));
        }
    }

    // The default filter, "All - Grouped": each non-empty list sorted in place, a section.
    void filterData()
    {
        m_sections.clear();
        const auto descriptors = m_sort.sortDescriptors();
        for (TorrentList* list : { &m_downloading, &m_seeding, &m_stopped, &m_others }) {
            if (list->empty())
                continue;
            Foundation::sortUsingDescriptors(*list, descriptors);
            m_sections.push_back(list);
        }
    }

    // The three text lines, name and percent text of the first rows of the table.
    std::size_t visibleRowTexts() const
    {
        std::size_t characters = 0;
        int shown = 0;
        for (const TorrentList* section : m_sections) {
            for (const auto& torrent : *section) {
                if (shown++ == visibleRows)
                    return characters;
                characters += rowTexts(*torrent);
            }
        }
        return characters;
    }

    std::size_t torrentCount() const
    {
        return m_downloading.size() + m_seeding.size() + m_stopped.size() + m_others.size();
    }

private:
    std::size_t rowTexts(const TorrentInfo& torrent) const
    {
        const auto size = [this](const Value& value) { return Common::bytesToSize(value.doubleValue(), m_units.get()); };
        std::string activity;
        std::string speed;
        std::string ratio;
        switch (torrent.status().intValue()) {
        case 0:
        case 16:
            activity = "Paused.";
            break;
        case 4:
            activity = torrent.errorString().isText() && torrent.errorString().textView().empty()
                ? Foundation::format("Downloading from %d of %d peers.", torrent.peersSendingToUs().intValue(), torrent.peersConnected().intValue())
                : Foundation::format("Tracker returned error:%@", torrent.errorString());
            speed = Foundation::format("DL:%@/s UL: %@/s", size(torrent.rateDownload()), size(torrent.rateUpload()));
            ratio = Foundation::format("%@ of %@", size(torrent.haveValid()), size(torrent.sizeWhenDone()));
            break;
        case 6:
        case 8:
            activity = Foundation::format("Seeding to %d of %d peers.", torrent.peersSendingToUs().intValue(), torrent.peersConnected().intValue());
            speed = Foundation::format("UL: %@/s", size(torrent.rateUpload()));
            ratio = Foundation::format("%@, uploaded %@ (Ratio:%@).", size(torrent.sizeWhenDone()),
                size(torrent.uploadedEver()), Foundation::format("%.2lf", torrent.uploadRatio().doubleValue()));
            break;
        default:
            activity = "/";
        }
        return torrent.name().text().size() + torrent.percentDone().text().size() + activity.size() + speed.size() + ratio.size();
    }

    ServerFilter m_filter;
    ServerSort m_sort;
    std::shared_ptr<TransmissionUnits> m_units = std::make_shared<TransmissionUnits>();
    TorrentList m_downloading;
    TorrentList m_seeding;
    TorrentList m_stopped;
    TorrentList m_active;
    TorrentList m_others;
    std::vector<TorrentList*> m_sections;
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

// Filing records already made: the lists' own work, without making the records.
void statusLists(benchmark::State& state)
{
    const Value reply = Foundation::readJson(answer(torrentsOf(state), 0));
    const Value torrents = torrentArray(reply);
    ListModel model(kSortName);
    ListModel::TorrentList infos;
    for (auto _ : state) {
        state.PauseTiming();
        infos = TorrentInfo::fromTorrents(torrents);
        state.ResumeTiming();
        for (const auto& torrent : infos)
            model.fileOne(torrent);
        state.PauseTiming();
        model.clear();
        infos.clear();
        state.ResumeTiming();
    }
    setCounters(state);
}

// filterData under the default filter with sort `range(1)`, on lists just filed from the next
// refresh: sorted from the answer's order.
void sort(benchmark::State& state)
{
    ListModel model(int(state.range(1)));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const Value reply = Foundation::readJson(answer(torrentsOf(state), round++ % rounds));
        model.file(torrentArray(reply));
        state.ResumeTiming();
        model.filterData();
    }
    setCounters(state);
}

void rows(benchmark::State& state)
{
    ListModel model(kSortName);
    const Value reply = Foundation::readJson(answer(torrentsOf(state), 0));
    model.file(torrentArray(reply));
    model.filterData();
    for (auto _ : state)
        benchmark::DoNotOptimize(model.visibleRowTexts());
    setCounters(state);
}

// Everything one list answer costs, with sort `range(1)`: reading, filing (which releases the
// previous refresh's records), sorting, the visible rows, and releasing the answer's values.
void refresh(benchmark::State& state)
{
    ListModel model(int(state.range(1)));
    int round = 0;
    for (auto _ : state) {
        Value reply = Foundation::readJson(answer(torrentsOf(state), round++ % rounds));
        model.file(torrentArray(reply));
        model.filterData();
        benchmark::DoNotOptimize(model.visibleRowTexts());
        reply = Value();
        if (model.torrentCount() != std::size_t(torrentsOf(state))) {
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
BENCHMARK(statusLists)->Apply(sizesOnly);
BENCHMARK(sort)->Apply(sizesAndSorts);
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
        row("status lists", "statusLists/%d");
        for (int sort = kSortName; sort <= kSortRatio; ++sort)
            row(std::string("sort by ") + sortNames[sort], "sort/%d/" + std::to_string(sort));
        row("visible rows", "rows/%d");
        for (int sort = kSortName; sort <= kSortRatio; ++sort)
            row(std::string("refresh, by ") + sortNames[sort], "refresh/%d/" + std::to_string(sort));
        for (const int size : sizes)
            std::printf("answer of %d torrents: %.2f MB\n", size, double(answer(size, 0).size()) / 1e6);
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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTable();
    benchmark::Shutdown();
    return 0;
}
