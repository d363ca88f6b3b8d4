/*
 * Keeps one server in a file-level pointer from before a suite's first test until after its last,
 * so display() may be called only in between.
 */
#include "tests/support/XvfbTest.h"

#include "tests/support/XvfbServer.h"

#include <memory>

namespace tests {

namespace {
std::unique_ptr<XvfbServer> server;
}

void XvfbTest::SetUpTestSuite() { server = std::make_unique<XvfbServer>(); }

void XvfbTest::TearDownTestSuite() { server.reset(); }

void XvfbTest::SetUp()
{
    if (!server || !server->started())
        GTEST_SKIP() << "Xvfb is not available";
}

const std::string& XvfbTest::display() { return server->display(); }

} // namespace tests
