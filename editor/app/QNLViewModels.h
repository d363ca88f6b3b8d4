// The controller's view models: what the editor's windows show of the
// application controller, without a toolkit. The Qt views bind to these
// objects (read their state, call their operations, listen to `changed`);
// the controller and the tests use them as they would the widgets.
//
// Every model calls its `changed` callback after each change of its state.
// Models are owned by the controller (or a window controller) and live as
// long as it does; the callbacks run on the main thread.
#pragma once

#include "editor/model/QNLKeyset.h"

#include "platform/base/Geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace editor {

// A window: its visibility, whether it is the key window, its frame
// position and the name under which the views keep its frame.
class QNLWindow {
public:
    explicit QNLWindow(std::string nibName = {}) : nibName_(std::move(nibName)) {}
    virtual ~QNLWindow() = default;
    QNLWindow(const QNLWindow&) = delete;
    QNLWindow& operator=(const QNLWindow&) = delete;

    const std::string& nibName() const { return nibName_; }
    bool isVisible() const { return visible_; }
    bool isKeyWindow() const { return key_; }
    // Shows the window and makes it key.
    virtual void makeKeyAndOrderFront();
    virtual void close();
    // The key window loses that state when another one becomes key.
    void resignKey();

    // False when the name cannot be used (an empty name, or one the views
    // refuse); the window keeps its old name then.
    virtual bool setFrameAutosaveName(const std::string& name);
    const std::string& frameAutosaveName() const { return autosaveName_; }
    platform::Point frameOrigin() const { return origin_; }
    void setFrameOrigin(platform::Point origin);

    // The about box's movie.
    virtual void play() { ++plays_; }
    int plays() const { return plays_; }

    std::function<void()> changed;

private:
    void notify();

    std::string nibName_;
    std::string autosaveName_;
    platform::Point origin_ {};
    bool visible_ = false;
    bool key_ = false;
    int plays_ = 0;
};

// A one-line text field. selectText() takes the focus, as selecting the
// field's text does; key presses reach `keyPressed` after the text changed.
class QNLTextField {
public:
    const std::string& text() const { return text_; }
    void setText(std::string text);
    // What the user types: the text changes, then keyPressed runs.
    void typeText(std::string text);
    std::int64_t integerValue() const;
    bool hasFocus() const { return focused_; }
    void selectText();
    void resignFocus();

    std::function<void()> changed;
    std::function<void()> keyPressed;

private:
    std::string text_;
    bool focused_ = false;
};

// An image view: an icon, or the generic application icon.
class QNLImageView {
public:
    const std::optional<KeysetIcon>& icon() const { return icon_; }
    bool showsGenericIcon() const { return generic_; }
    void setIcon(std::optional<KeysetIcon> icon);

    std::function<void()> changed;

private:
    std::optional<KeysetIcon> icon_;
    bool generic_ = true;
};

// A two-state button (the lock button).
class QNLButton {
public:
    bool state() const { return on_; }
    void setState(bool on);

    std::function<void()> changed;

private:
    bool on_ = false;
};

// A matrix of cells (radio groups, the layer selector): each cell has a
// tag, a title, an on/off state and an enabled flag; one cell is selected.
struct QNLCell {
    std::int32_t tag = 0;
    std::string title;
    bool on = false;
    bool enabled = true;
};

class QNLMatrix {
public:
    explicit QNLMatrix(std::vector<std::int32_t> tags = {});

    const std::vector<QNLCell>& cells() const { return cells_; }
    QNLCell* cellWithTag(std::int32_t tag);
    void setTitleOfCellWithTag(std::int32_t tag, std::string title);
    void setStateOfCellWithTag(std::int32_t tag, bool on);
    void setEnabledOfCellWithTag(std::int32_t tag, bool enabled);
    // Selects the cell of `tag` (nothing for a missing tag).
    void selectCellWithTag(std::int32_t tag);
    std::optional<std::int32_t> selectedTag() const { return selected_; }

    std::function<void()> changed;

private:
    void notify();

    std::vector<QNLCell> cells_;
    std::optional<std::int32_t> selected_;
};

} // namespace editor
