// QNLAboutBoxController: the about box, a window model for the application
// controller with its Qt window, made from a layout file of the bundle
// ("AboutBox", or the console's "VYR7kAboutBox"): a black window with the
// movie view, the version field and the interface field.
//
// awakeFromNib() runs when the window is first shown: the background goes
// black, the movie view gets the application's movie (its still picture
// "about_umbrion" when the bundle has one; this editor plays no movie
// files), the version field reads "Version " and the bundle's
// "CFBundleVersion", the interface field the bundle's "QNLInterface"; a
// key the bundle lacks leaves its field as the layout has it.
//
// VYR7kAboutBoxController, this console's, shows the movie but never
// starts it: its play() does nothing.
//
// The controller makes one with makeEditorWindow() and keeps it; main
// thread only, and the bundle outlives the window.
#pragma once

#include "editor/ui/QtWindowController.h"

#include <QObject>

#include <memory>
#include <string>

class QLabel;
class QWidget;

namespace platform {
class Bundle;
}

namespace editor::ui {
struct WindowLayout;
}

namespace editor::views {

// The movie's still picture among the bundle's pictures.
inline constexpr const char* kAboutMovieStill = "about_umbrion";

class QNLAboutBoxController : public ui::QtWindowController {
    Q_OBJECT

public:
    static constexpr const char* kNibName = "AboutBox";

    QNLAboutBoxController(const ui::WindowLayout& layout, const platform::Bundle* bundle,
                          std::string nibName = kNibName);
    ~QNLAboutBoxController() override;

    void makeKeyAndOrderFront() override;

    QWidget& widget() const { return *window_; }
    // None when the layout has no such view.
    QLabel* movieView() const { return movieView_; }
    QLabel* versionField() const { return versionField_; }
    QLabel* interfaceField() const { return interfaceField_; }

private:
    void awakeFromNib();

    const platform::Bundle* bundle_;
    std::unique_ptr<QWidget> window_;
    QLabel* movieView_ = nullptr;
    QLabel* versionField_ = nullptr;
    QLabel* interfaceField_ = nullptr;
    bool awake_ = false;
};

class VYR7kAboutBoxController final : public QNLAboutBoxController {
    Q_OBJECT

public:
    static constexpr const char* kNibName = "VYR7kAboutBox";

    VYR7kAboutBoxController(const ui::WindowLayout& layout, const platform::Bundle* bundle)
        : QNLAboutBoxController(layout, bundle, kNibName)
    {
    }

    // The movie is shown, never started.
    void play() override {}
};

} // namespace editor::views
