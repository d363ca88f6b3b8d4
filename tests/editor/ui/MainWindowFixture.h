// The fixture of the main window's tests: the driver stand-in, the console's
// controller and its main window, shown with the bundle's pictures; what the
// stand-in printed.
#pragma once

#include "editor/app/VYR7100Controller.h"
#include "editor/ui/ImageStore.h"
#include "editor/ui/QtDialogs.h"
#include "editor/ui/WindowPictures.h"
#include "editor/views/MainWindow.h"
#include "editor/views/QNLWindow.h"
#include "platform/app/Dialogs.h"
#include "platform/app/RecordingDialogs.h"
#include "tests/support/editor/EditorTest.h"

#include <QDir>
#include <QTest>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tests {

class MainWindowFixture : public EditorTest {
protected:
    // The bundle's pictures, as the program shows them.
    MainWindowFixture() { editor::ui::ImageStore::setBundle(&editorBundle()); }
    ~MainWindowFixture() override { editor::ui::ImageStore::setBundle(nullptr); }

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

    // Saves the main window's picture as "QNLMainWindPos-<stage>.png" among
    // the window pictures, with `popups` (a menu) painted where they stand.
    bool saveMainWindowPicture(const QString& stage, const std::vector<QWidget*>& popups = {})
    {
        auto* main = dynamic_cast<editor::views::MainWindow*>(&controller->mainWindow());
        return main && savePicture(main->widget(), "QNLMainWindPos-" + stage, popups);
    }

    // The driver's stand-in printed `line`, now or within the patience.
    bool standInPrinted(const std::string& line)
    {
        return driverStandIn->waitForLine([&](const std::string& l) { return l == line; }, kEditorPatience)
            .has_value();
    }

    // The view that fills the window's place of `className` and `tag`;
    // none when the place is missing or empty.
    static QWidget* viewIn(const editor::views::MainWindow& window, const char* className, int tag)
    {
        QWidget* place = window.place(className, tag);
        return place && !place->children().isEmpty() ? qobject_cast<QWidget*>(place->children().front()) : nullptr;
    }
};

// The same with the Qt forms of the dialogs (alerts, panels and sheets as
// real windows) in place of the harness's recording ones.
class MainWindowWithQtDialogsFixture : public MainWindowFixture {
protected:
    MainWindowWithQtDialogsFixture()
    {
        auto owned = std::make_unique<editor::ui::QtDialogs>();
        dialogs = owned.get();
        platform::app::Dialogs::setCurrent(std::move(owned));
    }
    ~MainWindowWithQtDialogsFixture() override
    {
        platform::app::Dialogs::setCurrent(std::make_unique<platform::app::RecordingDialogs>());
    }

    editor::ui::QtDialogs* dialogs = nullptr;
};

// The line the stand-in prints for a QCtl message of that control state.
inline std::string qctl(std::uint32_t group, std::uint32_t control, std::uint32_t value)
{
    return "QCtl 16 " + controlState(group, control, 0, value);
}

} // namespace tests
