// Model of 20 keysets (4 layers each, 1,608 controls and displays per
// layer): build it, write it (model archive and XML), and read it (XML
// parse and model from the archive), against the plain property-list parse
// of the same XML. Each benchmark reports the time and the peak of live
// heap bytes per control above what was live before the work.
#include "bench/support/FullModelArchive.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLLayer.h"
#include "editor/model/QNLModelData.h"
#include "editor/model/TargetIDRegistry.h"
#include "platform/plist/PlistIO.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>
#include <malloc.h>
#include <string>

// Every heap allocation of the process, C++ and C alike (the property-list
// parser allocates with malloc), goes through these counting wrappers of
// the C library's allocator.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {

std::size_t gLive = 0;
std::size_t gPeak = 0;

void* counted(void* p)
{
    if (p) {
        gLive += malloc_usable_size(p);
        gPeak = std::max(gPeak, gLive);
    }
    return p;
}

void uncount(void* p)
{
    if (p)
        gLive -= malloc_usable_size(p);
}

} // namespace

extern "C" {
void* malloc(std::size_t size) { return counted(__libc_malloc(size)); }
void* calloc(std::size_t n, std::size_t size) { return counted(__libc_calloc(n, size)); }
void* realloc(void* p, std::size_t size)
{
    uncount(p);
    void* q = __libc_realloc(p, size);
    if (!q && p && size) // failed: the old block stays
        return counted(p);
    return counted(q);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) { return counted(__libc_memalign(alignment, size)); }
void* memalign(std::size_t alignment, std::size_t size) { return counted(__libc_memalign(alignment, size)); }
int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    void* p = counted(__libc_memalign(alignment, size));
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p)
{
    uncount(p);
    __libc_free(p);
}
}

namespace {

using editor::VYR7100ModelData;

struct Counts {
    std::size_t controls = 0;
    std::size_t actions = 0;
};

Counts countControls(const VYR7100ModelData& model)
{
    Counts n;
    for (std::int32_t k = 0; k < model.numberOfKeysets(); ++k)
        for (const auto& layer : model.keysetAtIndex(k)->layers())
            for (const auto* groups : { &layer->groups(), &layer->displayGroups() })
                for (const auto& group : *groups)
                    for (const auto& control : group) {
                        ++n.controls;
                        n.actions += control->action() ? 1 : 0;
                    }
    return n;
}

const Counts& sharedCounts()
{
    static const Counts n = countControls(*bench::buildFullModel());
    return n;
}

// Runs `work` per iteration and reports time and peak live bytes per control.
template <class Work>
void measure(benchmark::State& state, Work work)
{
    const std::size_t controls = sharedCounts().controls;
    std::size_t peak = 0;
    for (auto _ : state) {
        editor::TargetIDRegistry::shared().reset();
        const std::size_t base = gLive;
        gPeak = gLive;
        work();
        peak = std::max(peak, gPeak - base);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(controls));
    state.counters["ns_per_control"]
        = benchmark::Counter(double(controls) * double(state.iterations()),
                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["peak_bytes_per_control"] = double(peak) / double(controls);
    state.counters["controls"] = double(controls);
    state.counters["actions"] = double(sharedCounts().actions);
}

void BM_BuildModel(benchmark::State& state)
{
    measure(state, [] { benchmark::DoNotOptimize(bench::buildFullModel()); });
}

void BM_WriteModel(benchmark::State& state)
{
    auto model = bench::buildFullModel();
    measure(state, [&] {
        platform::PlistDictionary archive;
        model->writeTo(archive);
        benchmark::DoNotOptimize(platform::plist::toXml(platform::Plist(std::move(archive))));
    });
}

void BM_PlainParse(benchmark::State& state)
{
    const std::string& xml = bench::fullModelXml();
    measure(state, [&] { benchmark::DoNotOptimize(platform::plist::parse(xml)); });
}

void BM_ReadModel(benchmark::State& state)
{
    const std::string& xml = bench::fullModelXml();
    measure(state, [&] {
        auto parsed = platform::plist::parse(xml);
        auto model = VYR7100ModelData::createWithArchive(*parsed->asDictionary());
        benchmark::DoNotOptimize(model);
    });
}

// The model from an already parsed archive: what the model adds to a parse.
void BM_ModelFromArchive(benchmark::State& state)
{
    auto parsed = platform::plist::parse(bench::fullModelXml());
    measure(state, [&] { benchmark::DoNotOptimize(VYR7100ModelData::createWithArchive(*parsed->asDictionary())); });
}

BENCHMARK(BM_BuildModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelFromArchive)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
