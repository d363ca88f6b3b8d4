// What every fuzz target shares, under libFuzzer and under the corpus
// replay alike: the report of a broken rule, and a quiet log (readers log
// refused input, which would flood syslog at fuzzing speed).
#include "fuzz/support/FuzzCheck.h"

#include "platform/log/Log.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

void ruleBroken(const char* rule, const char* file, int line)
{
    std::fprintf(stderr, "fuzz: rule broken at %s:%d: %s\n", file, line, rule);
    std::abort();
}

} // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::log::setSink([](std::string_view) {});
    return 0;
}
