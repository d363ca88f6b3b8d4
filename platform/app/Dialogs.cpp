#include "platform/app/Dialogs.h"

#include "platform/app/RecordingDialogs.h"

namespace platform::app {

namespace {

std::unique_ptr<Dialogs>& installed()
{
    // Until the views install the desktop's dialogs (and in headless runs),
    // questions are recorded and answered from the script: without one, the
    // default button and no path.
    static std::unique_ptr<Dialogs> dialogs = std::make_unique<RecordingDialogs>();
    return dialogs;
}

} // namespace

Dialogs& Dialogs::current() { return *installed(); }

void Dialogs::setCurrent(std::unique_ptr<Dialogs> dialogs)
{
    if (dialogs)
        installed() = std::move(dialogs);
}

} // namespace platform::app
