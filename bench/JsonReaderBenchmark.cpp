// Reading a torrent-get answer: simdjson's own walk over every value against our reader building
// values, for 10,000 and 100,000 torrents. Prints both times, their ratio and how each grows.

#include "Foundation/JsonReader.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>

namespace {

namespace ondemand = simdjson::ondemand;

// These go into the JSON as they are, so quotes must already be escaped: the source's \\\" becomes
// \" in the answer.
const char* const errorTexts[] = { "Tracker gave HTTP response code 404 (Not Found)",
    "No data found! Ensure your drives are connected or use \\\"Set Location\\\".",
    "Scrape error: Could not connect to tracker" };

std::string nameOfLength(std::mt19937_64& random, std::size_t length)
{
    // Holds neither a quote nor a backslash, so names need no escaping when they are put into the
    // JSON.
    static const char characters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ._-[]()";
    std::string name;
    for (std::size_t i = 0; i < length; ++i)
        name.push_back(characters[random() % (sizeof characters - 1)]);
    return name;
}

// Writes `digits` fraction digits of a number below 1, as the daemon writes 0.4500.
std::string fraction(int whole, int tenThousandths)
{
    std::string digits = std::to_string(tenThousandths);
    // Pads to four digits, so 45 becomes "0045" and the result "0.0045". The second argument must
    // lie in 0 to 9999: five digits would make the pad length wrap round to a huge number.
    return std::to_string(whole) + "." + std::string(4 - digits.size(), '0') + digits;
}

// The list fields in the daemon's order, numbers written the way the daemon writes them.
std::string torrentGetAnswer(int torrents)
{
    // The fixed seed repeats the same text from run to run, which keeps timings comparable.
    std::mt19937_64 random(20240601);
    std::string json = R"({"arguments":{"torrents":[)";
    // `key` carries its own leading comma, quotes and colon; only the value is converted here.
    const auto number = [&json](const char* key, auto value) {
        json.append(key).append(std::to_string(value));
    };
    for (int id = 1; id <= torrents; ++id) {
        const std::int64_t total = std::int64_t(random() % 4'000'000'000'000ULL) + 1'000'000;
        // Progress in steps of 0.01 percent, with both ends included: 0 is not started and 10000
        // is done.
        const int tenThousandths = int(random() % 10001);
        const bool done = tenThousandths == 10000;
        // A total of 1,234,567 at 4500 gives 123 * 4500 = 553,500 here. leftUntilDone below is the
        // difference, 681,067, so the two add up to the total.
        const std::int64_t have = total / 10000 * tenThousandths;
        json.append(id == 1 ? "{" : ",{");
        number(R"("addedDate":)", 1'600'000'000 + random() % 200'000'000);
        json.append(R"(,"errorString":")")
            .append(random() % 10 == 0 ? errorTexts[random() % 3] : "")
            .append("\"");
        number(R"(,"haveValid":)", have);
        number(R"(,"id":)", id);
        number(R"(,"leftUntilDone":)", total - have);
        // Lengths run from 8 to 80 characters.
        json.append(R"(,"name":")").append(nameOfLength(random, 8 + random() % 73)).append("\"");
        number(R"(,"peersConnected":)", random() % 60);
        number(R"(,"peersKnown":)", random() % 500);
        number(R"(,"peersSendingToUs":)", random() % 30);
        // The two ends are written as a bare 0 or 1. This also keeps 10000 away from fraction(),
        // which takes four digits at most.
        json.append(R"(,"percentDone":)")
            .append(done || tenThousandths == 0 ? std::to_string(int(done))
                                                : fraction(0, tenThousandths));
        number(R"(,"rateDownload":)", done ? 0 : random() % 50'000'000);
        number(R"(,"rateUpload":)", random() % 10'000'000);
        number(R"(,"sizeWhenDone":)", total);
        number(R"(,"status":)", done ? 6 : random() % 7);
        number(R"(,"totalSize":)", total);
        // About one torrent in five gets -1; the others range from 0.0000 to 19.9999.
        json.append(R"(,"uploadRatio":)")
            .append(random() % 5 == 0 ? "-1" : fraction(int(random() % 20), int(random() % 10000)));
        number(R"(,"uploadedEver":)", random() % 40'000'000'000'000ULL);
        json.append("}");
    }
    json += R"(]},"result":"success","tag":101})";
    return json;
}

// Builds each size once and keeps it, so both benchmarks read the same text and generating it
// stays outside their timed loops. Entries of a std::map don't move, so a returned reference stays
// valid when another size is added.
const std::string& answer(int torrents)
{
    static std::map<int, std::string> answers;
    auto found = answers.find(torrents);
    if (found == answers.end())
        found = answers.emplace(torrents, torrentGetAnswer(torrents)).first;
    return found->second;
}

// Touches every value as a reader must: each number's token, each string's unescaped text.
bool walk(ondemand::value value, std::size_t& touched)
{
    ondemand::json_type type;
    // simdjson's get returns an error code in which success is 0, so a true condition here and
    // below means failure.
    if (value.type().get(type))
        return false;
    switch (type) {
    case ondemand::json_type::array: {
        ondemand::array array;
        if (value.get_array().get(array))
            return false;
        for (auto element : array) {
            ondemand::value item;
            // On-demand parsing happens while iterating, so an error can turn up at any element.
            // Each one is checked, and a failure deep inside ends the whole walk.
            if (element.get(item) || !walk(item, touched))
                return false;
        }
        return true;
    }
    case ondemand::json_type::object: {
        ondemand::object object;
        if (value.get_object().get(object))
            return false;
        for (auto member : object) {
            ondemand::field field;
            std::string_view key;
            // The key is unescaped before the value is walked, because the parser moves forward
            // through the text.
            if (std::move(member).get(field) || field.unescaped_key().get(key))
                return false;
            touched += key.size();
            if (!walk(field.value(), touched))
                return false;
        }
        return true;
    }
    case ondemand::json_type::number:
        // Only the length of the number's text is taken; it isn't converted to a numeric type, so
        // the walk's time doesn't include that work.
        touched += value.raw_json_token().size();
        return true;
    case ondemand::json_type::string: {
        std::string_view text;
        touched += text.size();
        return !value.get_string().get(text);
    }
    case ondemand::json_type::boolean: {
        bool flag = false;
        touched += 1;
        return !value.get_bool().get(flag);
    }
    case ondemand::json_type::null:
        touched += 1;
        return true;
    }
    return false;
}

void setCounters(benchmark::State& state, std::size_t bytes)
{
    // Called after the timed loop, when the iteration count is final; bytes per iteration times
    // iterations gives the throughput.
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
    state.counters["torrents"] = double(state.range(0));
}

void simdjsonWalk(benchmark::State& state)
{
    const std::string& text = answer(int(state.range(0)));
    // simdjson reads a little past the end of its input, so it needs a copy with spare room behind
    // it. The copy is made before timing starts.
    const simdjson::padded_string padded(text);
    // Kept across iterations so that its buffers are reused; the document is new each time because
    // it can be walked only once.
    ondemand::parser parser;
    for (auto _ : state) {
        std::size_t touched = 0;
        ondemand::document document;
        ondemand::value root;
        // The steps depend on each other from left to right, and || stops at the first failure.
        if (parser.iterate(padded).get(document) || document.get_value().get(root)
            || !walk(root, touched)) {
            state.SkipWithError("simdjson refused the answer");
            // SkipWithError doesn't leave a range-based loop by itself, so the break is needed.
            break;
        }
        // Keeps the compiler from dropping the walk because its result is otherwise unused.
        benchmark::DoNotOptimize(touched);
    }
    setCounters(state, text.size());
}

void readJson(benchmark::State& state)
{
    const std::string& text = answer(int(state.range(0)));
    for (auto _ : state) {
        // The value lives inside the loop body, so the time covers destroying it as well as
        // building it.
        const Foundation::Value value = Foundation::readJson(text);
        // Comparing the count with the requested size catches an answer that was read only in part
        // or not at all.
        if (value["arguments"]["torrents"].count() != std::size_t(state.range(0))) {
            state.SkipWithError("readJson refused the answer");
            break;
        }
        benchmark::DoNotOptimize(value);
    }
    setCounters(state, text.size());
}

// The names these produce, such as "simdjsonWalk/10000", are the keys that printSummary looks up,
// and the unit matches its "ms". Change either here and there together.
BENCHMARK(simdjsonWalk)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(readJson)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration for the summary.
class SummaryReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for the benchmark.
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // run_name leaves out the aggregate's suffix, so a median is filed under the same key
            // as its single runs.
            const std::string name = run.run_name.str();
            // A single run is stored only while no median is known for its name, so a median is
            // never overwritten by one. Failed runs are left out.
            if (!run.error_occurred && (median || (run.run_type == Run::RT_Iteration && !m_medians.contains(name)))) {
                m_milliseconds[name] = run.GetAdjustedRealTime();
                if (median)
                    m_medians.insert(name);
            }
        }
    }

    void printSummary() const
    {
        const auto time = [this](const char* name) {
            const auto found = m_milliseconds.find(name);
            // A benchmark that was filtered out or failed counts as 0, which the divisions below
            // test for before they use it.
            return found == m_milliseconds.end() ? 0.0 : found->second;
        };
        for (const char* torrents : { "10000", "100000" }) {
            const double simd = time((std::string("simdjsonWalk/") + torrents).c_str());
            const double ours = time((std::string("readJson/") + torrents).c_str());
            // With 12 ms against 30 ms the ratio is 2.50. The size comes from answer(), which
            // generates the text here if no benchmark has asked for it.
            std::printf("%7s torrents (%.2f MB): simdjson %.2f ms, readJson %.2f ms, ratio %.2f\n",
                torrents, double(answer(std::stoi(torrents)).size()) / 1e6, simd, ours,
                simd > 0 ? ours / simd : 0.0);
        }
        // Time for ten times the torrents over time for the smaller size: near 10 means linear
        // growth, clearly more means worse than linear.
        const auto growth = [&time](const char* name) {
            const double small = time((std::string(name) + "/10000").c_str());
            return small > 0 ? time((std::string(name) + "/100000").c_str()) / small : 0.0;
        };
        std::printf("growth 100k/10k: simdjson %.2f, readJson %.2f\n", growth("simdjsonWalk"),
            growth("readJson"));
    }

private:
    std::map<std::string, double> m_milliseconds;
    std::set<std::string> m_medians;
};

} // namespace

int main(int argc, char** argv)
{
    // Initialize removes the flags it knows from argv, so whatever remains is unrecognized and
    // ends the program before anything runs.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Needs the finished runs, because the reporter collects its times while they are reported.
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
