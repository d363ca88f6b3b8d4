// Times reading an archive-shaped XML property list into our value type,
// libplist's plain parse of the same text, and our XML writer.
//
// The file has the shape of a model archive: 20 keysets of 4 layers of 45
// groups of up to 400 small control dictionaries, about 130,000 in all.
// With --plist-out=PATH the generated file is also written to PATH, so that
// other readers (scripts/bench times Python's plistlib) read the same bytes.
#include "platform/plist/PlistIO.h"
#include "platform/plist/PlistText.h"

#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using platform::Plist;
using platform::PlistArray;
using platform::PlistDictionary;

constexpr int kKeysets = 20;
constexpr int kLayers = 4;
constexpr int kGroups = 45;
constexpr int kMaxControls = 400;

// Controls in one group: spread over 0..72 so that the file holds about
// 130,000 of them, a few groups reaching the full 400.
int controlsInGroup(int keyset, int layer, int group)
{
    const int n = (keyset * 31 + layer * 17 + group * 7919) % 73;
    return group == 0 && layer == 0 ? kMaxControls : n;
}

Plist control(int index)
{
    PlistDictionary c;
    c.set("QNLType", Plist::integer(index % 14));
    c.set("QNLName", Plist::string("Control " + std::to_string(index)));
    c.set("QNLActnType", Plist::integer(0x202));
    c.set("QNLColor", Plist::integer(index % 8));
    c.set("QNLBrightness", Plist::real(0.75));
    c.set("QNLLatch", Plist::boolean(index % 3 == 0));
    c.set("QNLPoint", Plist::string(platform::formatPoint({ double(index % 640), double(index % 480) })));
    return Plist(std::move(c));
}

Plist archive()
{
    PlistArray keysets;
    int controls = 0;
    for (int k = 0; k < kKeysets; ++k) {
        PlistArray layers;
        for (int l = 0; l < kLayers; ++l) {
            PlistArray groups;
            for (int g = 0; g < kGroups; ++g) {
                PlistArray group;
                for (int c = controlsInGroup(k, l, g); c > 0; --c)
                    group.push_back(control(controls++));
                groups.push_back(Plist(std::move(group)));
            }
            layers.push_back(Plist(std::move(groups)));
        }
        PlistDictionary keyset;
        keyset.set("QNLName", Plist::string("Keyset " + std::to_string(k)));
        keyset.set("QNLTargetID", Plist::string("V7kE"));
        keyset.set("QNLLayers", Plist(std::move(layers)));
        keysets.push_back(Plist(std::move(keyset)));
    }
    PlistDictionary root;
    root.set("QNLKeysets", Plist(std::move(keysets)));
    return Plist(std::move(root));
}

const std::string& archiveXml()
{
    static const std::string xml = platform::plist::toXml(archive());
    return xml;
}

void ourRead(benchmark::State& state)
{
    const std::string& xml = archiveXml();
    for (auto _ : state) {
        auto value = platform::plist::parse(xml);
        if (!value)
            state.SkipWithError(value.error().c_str());
        state.PauseTiming(); // destroying the result is not part of reading
        { auto gone = std::move(value); }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(xml.size()));
}

void libplistRead(benchmark::State& state)
{
    const std::string& xml = archiveXml();
    for (auto _ : state) {
        plist_t root = nullptr;
        plist_from_xml(xml.data(), static_cast<std::uint32_t>(xml.size()), &root);
        if (!root)
            state.SkipWithError("libplist refused the archive");
        state.PauseTiming();
        plist_free(root);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(xml.size()));
}

void ourWrite(benchmark::State& state)
{
    const Plist value = archive();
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

BENCHMARK(ourRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(libplistRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ourWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(wideDictionaryOurs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(wideDictionaryLibplist)->Unit(benchmark::kMillisecond)->UseRealTime();

bool writeArchive(const char* path)
{
    FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    const std::string& xml = archiveXml();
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
