#include "editor/ui/QuitOnSignals.h"

#include "platform/signal/SignalWatch.h"

#include <QCoreApplication>

#include <csignal>

namespace editor::ui {

platform::Expected<std::unique_ptr<platform::SignalWatch>> quitOnSignals(platform::RunLoop& loop)
{
    // exit() rather than quit(): it ends every running event loop at once,
    // where quit() would first ask each window to close.
    return platform::SignalWatch::watch(loop, { SIGTERM, SIGINT }, [](int) { QCoreApplication::exit(0); });
}

} // namespace editor::ui
