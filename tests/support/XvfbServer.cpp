/*
 * Starts Xvfb where it is installed and waits up to 20 seconds for the display number it writes to
 * standard output; failing either, display_ stays empty and started() is false.
 */
#include "tests/support/XvfbServer.h"

#include <unistd.h>

namespace tests {

XvfbServer::XvfbServer()
{
    const char* xvfb = "/usr/bin/Xvfb";
    if (access(xvfb, X_OK) != 0)
        return;
    process_ = std::make_unique<ChildProcess>(std::vector<std::string> {
        xvfb, "-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0", "1280x800x24" });
    auto number = process_->waitForLine([](const std::string& l) { return !l.empty(); }, 20.0);
    if (number)
        display_ = ":" + *number;
}

} // namespace tests
