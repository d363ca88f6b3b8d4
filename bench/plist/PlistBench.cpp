// Times reading the full model archive (bench/support) into our value type,
// against pugixml's bare DOM parse and libplist's parse of the same text,
// the read on into the keyset model, and our XML writer. Each read also
// reports the peak of resident memory above what was resident before it.
//
// With --plist-out=PATH the archive is also written to PATH, so that other
// readers (scripts/bench times Python's plistlib) read the same bytes.
#include "bench/support/FullModelArchive.h"
#include "editor/model/QNLModelData.h"
#include "platform/plist/PlistIO.h"

#include <benchmark/benchmark.h>
#include <plist/plist.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>

namespace {

using platform::Plist;
using platform::PlistDictionary;

// Kibibytes of a "Vm...:" line of /proc/self/status.
long statusKiB(const char* field)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    long value = 0;
    const std::size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, field, n) == 0)
            value = std::atol(line + n);
    }
    std::fclose(f);
    return value;
}

// Runs `work` per iteration and reports the largest peak of resident memory
// above the start of an iteration. Writing 5 to clear_refs resets the
// peak (VmHWM) to what is resident now; freed heap goes back first.
template <class Work>
void measure(benchmark::State& state, Work work)
{
    long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", f);
            std::fclose(f);
        }
        const long before = statusKiB("VmRSS:");
        state.ResumeTiming();
        work(state);
        state.PauseTiming();
        peak = std::max(peak, statusKiB("VmHWM:") - before);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bench::fullModelXml().size()));
    state.counters["peak_MiB"] = double(peak) / 1024.0;
}

void pugixmlParse(benchmark::State& state)
{
    const std::string& xml = bench::fullModelXml();
    measure(state, [&](benchmark::State& s) {
        pugi::xml_document document;
        if (!document.load_buffer(xml.data(), xml.size()))
            s.SkipWithError("pugixml refused the archive");
        s.PauseTiming(); // freeing the tree is not part of parsing
        document.reset();
        s.ResumeTiming();
    });
}

void ourRead(benchmark::State& state)
{
    const std::string& xml = bench::fullModelXml();
    measure(state, [&](benchmark::State& s) {
        auto value = platform::plist::parse(xml);
        if (!value)
            s.SkipWithError(value.error().c_str());
        s.PauseTiming(); // destroying the result is not part of reading
        { auto gone = std::move(value); }
        s.ResumeTiming();
    });
}

void libplistRead(benchmark::State& state)
{
    const std::string& xml = bench::fullModelXml();
    measure(state, [&](benchmark::State& s) {
        plist_t root = nullptr;
        plist_from_xml(xml.data(), static_cast<std::uint32_t>(xml.size()), &root);
        if (!root)
            s.SkipWithError("libplist refused the archive");
        plist_free(root);
    });
}

void ourModelRead(benchmark::State& state)
{
    const std::string& xml = bench::fullModelXml();
    measure(state, [&](benchmark::State& s) {
        auto value = platform::plist::parse(xml);
        if (!value || !value->isDictionary()) {
            s.SkipWithError("the archive does not read");
            return;
        }
        auto model = editor::VYR7100ModelData::createWithArchive(*value->asDictionary());
        benchmark::DoNotOptimize(model);
        s.PauseTiming();
        model.reset();
        s.ResumeTiming();
    });
}

void ourWrite(benchmark::State& state)
{
    const Plist value = *platform::plist::parse(bench::fullModelXml());
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string xml = platform::plist::toXml(value);
        bytes = xml.size();
        benchmark::DoNotOptimize(xml);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

// One dictionary with 200,000 keys: reading stays linear in the number of
// keys, as libplist's own parse does.
const std::string& wideXml()
{
    static const std::string xml = [] {
        PlistDictionary wide;
        for (int i = 0; i < 200000; ++i)
            wide.appendNew("key " + std::to_string(i), Plist::integer(i));
        return platform::plist::toXml(Plist(std::move(wide)));
    }();
    return xml;
}

void wideDictionaryOurs(benchmark::State& state)
{
    for (auto _ : state) {
        auto value = platform::plist::parse(wideXml());
        if (!value)
            state.SkipWithError(value.error().c_str());
        benchmark::DoNotOptimize(value);
    }
}

void wideDictionaryLibplist(benchmark::State& state)
{
    for (auto _ : state) {
        plist_t root = nullptr;
        plist_from_xml(wideXml().data(), static_cast<std::uint32_t>(wideXml().size()), &root);
        benchmark::DoNotOptimize(root);
        plist_free(root);
    }
}

BENCHMARK(pugixmlParse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ourRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(libplistRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ourModelRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ourWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(wideDictionaryOurs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(wideDictionaryLibplist)->Unit(benchmark::kMillisecond)->UseRealTime();

bool writeArchive(const char* path)
{
    FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    const std::string& xml = bench::fullModelXml();
    const bool ok = std::fwrite(xml.data(), 1, xml.size(), f) == xml.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    constexpr const char* kOut = "--plist-out=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kOut, std::strlen(kOut)) == 0) {
            if (!writeArchive(argv[i] + std::strlen(kOut))) {
                std::fprintf(stderr, "cannot write %s\n", argv[i] + std::strlen(kOut));
                return 1;
            }
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
