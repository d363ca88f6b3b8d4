// XvfbTest: a fixture base for tests that need a display. One private Xvfb
// serves a whole test suite; each test is skipped with a message where Xvfb
// is missing. A derived SetUp calls XvfbTest::SetUp() first and returns when
// IsSkipped().
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace tests {

class XvfbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // The server's ":N", for the code under test and the test's own
    // connections.
    static const std::string& display();
};

} // namespace tests
