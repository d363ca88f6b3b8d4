#include "platform/app/Dialogs.h"

#include "platform/app/InstalledService.h"
#include "platform/app/RecordingDialogs.h"

namespace platform::app {

// Until the views install the desktop's dialogs (and in headless runs),
// questions are recorded and answered from the script: without one, the
// default button and no path.
namespace {
using Current = InstalledService<Dialogs, RecordingDialogs>;
} // namespace

Dialogs& Dialogs::current() { return Current::get(); }
void Dialogs::setCurrent(std::unique_ptr<Dialogs> dialogs) { Current::install(std::move(dialogs)); }

} // namespace platform::app
