// The fixture of the main window's tests: the driver stand-in, the console's
// controller and its main window, shown.
#pragma once

#include "editor/app/VYR7100Controller.h"
#include "editor/views/MainWindow.h"
#include "editor/views/QNLWindow.h"
#include "tests/support/editor/EditorTest.h"

#include <QTest>

#include <stdexcept>

namespace tests {

class MainWindowFixture : public EditorTest {
protected:
    editor::views::MainWindow& startMainWindow()
    {
        startDriverStandIn();
        startController();
        auto* window = dynamic_cast<editor::views::MainWindow*>(&controller->mainWindow());
        if (!window)
            throw std::runtime_error("the main window is not the Qt window");
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window->widget()));
        return *window;
    }
};

} // namespace tests
