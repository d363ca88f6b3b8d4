// Bundle versions, as the installer compares an installed plug-in's
// CFBundleVersion (any text the file holds) with its own copy's.
//
// Input: the two versions, separated by the first line feed.
// Rules: the result is -1, 0 or 1; a version is the same as itself; two
// versions of numbers and dots only are ordered both ways alike.
#include "fuzz/support/FuzzCheck.h"
#include "editor/app/QNLVersionCompare.h"

#include <string_view>

namespace {

bool isNumbersAndDots(std::string_view v) { return v.find_first_not_of("0123456789.") == std::string_view::npos; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\n');
    const std::string_view a = input.substr(0, cut);
    const std::string_view b = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
    const int order = editor::compareVersionString(a, b);
    FUZZ_CHECK(order >= -1 && order <= 1);
    FUZZ_CHECK(editor::compareVersionString(a, a) == 0);
    const int stage = editor::compareVersionStage(a, b);
    FUZZ_CHECK(stage >= -1 && stage <= 1);
    if (isNumbersAndDots(a) && isNumbersAndDots(b))
        FUZZ_CHECK(editor::compareVersionString(b, a) == -order);
    return 0;
}
