// expectBuiltMessage: runs one of the driver constants' message builders
// (out, length: the room on the way in, the bytes written on the way out)
// on a zeroed buffer and checks the bytes it wrote, what it returned, and
// that it kept within the room it was given.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace tests {

template <class Build>
void expectBuiltMessage(const char* what, std::uint32_t capacity, const std::vector<std::uint8_t>& expected,
                        bool expectedResult, Build build)
{
    std::array<std::uint8_t, 80> out {};
    std::uint32_t length = capacity;
    const bool result = build(out.data(), &length);
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + length), expected) << what;
    EXPECT_EQ(result, expectedResult) << what;
    EXPECT_EQ(out[capacity], 0) << what << ": wrote past the room";
}

} // namespace tests
