// QuitOnSignals: SIGTERM and SIGINT end the editor as its Quit item does.
// The signals arrive through a common-mode source of the platform loop, so
// they are served during a modal run too; every Qt event loop then ends
// (a modal QDialog::exec() returns first) and QApplication::exec() returns,
// which posts the application's will-terminate.
//
// Make the watch on the main thread before the QApplication starts threads
// of its own; it lives as long as the returned object.
#pragma once

#include "platform/base/Expected.h"

#include <memory>

namespace platform {
class RunLoop;
class SignalWatch;
} // namespace platform

namespace editor::ui {

platform::Expected<std::unique_ptr<platform::SignalWatch>> quitOnSignals(platform::RunLoop& loop);

} // namespace editor::ui
