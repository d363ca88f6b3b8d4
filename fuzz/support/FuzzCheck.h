// Rules that a fuzz target checks on what a reader made of its input.
//
// A broken rule prints the rule and where it is checked, then aborts: under
// libFuzzer the input is saved as a crash, and the corpus replay of the
// normal build fails (saving a damaged input it made; ReplayMain.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#define FUZZ_CHECK(rule) ((rule) ? void(0) : ::fuzz::ruleBroken(#rule, __FILE__, __LINE__))

namespace fuzz {

[[noreturn]] void ruleBroken(const char* rule, const char* file, int line);

// Takes bytes off the front of an input: a target reads its choices first
// (which record, which unit, where to cut) and hands the rest to the reader.
class InputCursor {
public:
    InputCursor(const std::uint8_t* data, std::size_t size) : rest_(data, size) {}

    // The next byte, or 0 once the input is used up.
    std::uint8_t takeByte()
    {
        if (rest_.empty())
            return 0;
        const std::uint8_t byte = rest_.front();
        rest_ = rest_.subspan(1);
        return byte;
    }
    // Up to `n` bytes.
    std::span<const std::uint8_t> take(std::size_t n)
    {
        const auto taken = rest_.first(n < rest_.size() ? n : rest_.size());
        rest_ = rest_.subspan(taken.size());
        return taken;
    }
    std::span<const std::uint8_t> rest() const { return rest_; }
    bool empty() const { return rest_.empty(); }

private:
    std::span<const std::uint8_t> rest_;
};

inline std::string_view asText(std::span<const std::uint8_t> bytes)
{
    return { reinterpret_cast<const char*>(bytes.data()), bytes.size() };
}

inline std::span<const std::uint8_t> asBytes(std::string_view text)
{
    return { reinterpret_cast<const std::uint8_t*>(text.data()), text.size() };
}

} // namespace fuzz
