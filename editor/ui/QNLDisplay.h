// Display views: the console's LCD lines and timecode display as small
// views that show the text of the display function that the selected
// keyset and layer give the display, and that select the display when
// clicked.
//
//   auto* line = new VYR7kLCDDisplay1Line1(window); // LCD group, line 0
//   line->awakeFromNib();                           // observes the selection
//   // a click: selected look, then the delegate (by default the
//   // controller's handleDisplayInGroup) with (displayIndex, displayGroup)
//
// DisplayView holds what every display view shares: the two looks
// (normal, selected) whose colours swap roles, the click, and the
// notifications that deselect or redraw the view. QNL_Display is the base of
// the custom-drawn views (VYR7k_LCDDisplay; the LCD-button views of the
// panels), QNLDisplay the base of the line views and the timecode view.
// The text shown always follows the model; no view keeps one.
#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>

namespace editor {
class QNLAction;
class QNLControl;
class QNLController;
}

namespace editor::ui {

// A text attribute set: the face and the colour drawn in.
struct TextAttributes {
    QFont font;
    QColor colour;
};

// True when `function` is a name list of one of `types` whose source (for
// the current banks) holds `control`.
bool functionListsControl(const QNLAction* function, const QNLControl* control,
                          std::initializer_list<std::int32_t> types);

class DisplayView : public QWidget {
public:
    using Delegate = std::function<void(std::int32_t display, std::int32_t group)>;

    explicit DisplayView(QWidget* parent = nullptr);
    ~DisplayView() override;

    virtual std::int32_t displayGroup() const = 0;
    virtual std::int32_t displayIndex() const = 0;
    // Registers the view's observers.
    virtual void awakeFromNib();

    bool isSelected() const { return selected_; }
    // Redraws only when the look changes.
    void setSelected(bool selected);
    // Replaces the default delegate, the controller's handleDisplayInGroup.
    void setDelegate(Delegate delegate) { delegate_ = std::move(delegate); }

    std::int32_t tag() const { return tag_; }
    void setTag(std::int32_t tag) { tag_ = tag; }

    // The model's display that the view shows, in the selected keyset and
    // layer; none without a controller or model.
    QNLControl* displayControl() const;

protected:
    // The index that a notification's display index stands for here.
    virtual std::int32_t baseIndexForControl(std::int32_t index) const { return index; }
    // Fills colours and attributes; every view class sets its own.
    virtual void prepareAttributes() = 0;
    // Two colours that swap roles: normal and selected background; the text
    // of each look is drawn in the other's background.
    void setLookColours(QColor normal, QColor selected);
    // Text attributes of each look, where they are not the swapped colours.
    void setLookAttributes(TextAttributes normal, TextAttributes selected);
    const TextAttributes& currentAttributes() const { return attributes_[selected_ ? 1 : 0]; }
    const QColor& currentBackground() const { return colours_[selected_ ? 1 : 0]; }
    const QColor& selectedBackground() const { return colours_[1]; }
    void fillBackground();
    // Draws the display's preview text at `origin` (top-left) when its
    // function type is one of `types`; a y of < 0 centres it vertically.
    void drawFunctionText(std::initializer_list<std::int32_t> types, QPointF origin);

    void mousePressEvent(QMouseEvent* event) override;
    // True when a new user name of `control` changes what the view shows
    // (the name lists of encoder and button names).
    virtual bool showsNameOf(const QNLControl* control) const;
    // True when `control` belongs to the selected keyset and layer.
    static bool isInSelectedLayer(const QNLControl* control);

private:
    bool names(const void* userInfo) const;

    bool selected_ = false;
    std::int32_t tag_ = 0;
    Delegate delegate_;
    std::array<TextAttributes, 2> attributes_;
    std::array<QColor, 2> colours_;
};

// The base of the custom-drawn display views: display group 0, display 0
// unless a subclass says otherwise; it draws the background only.
class QNL_Display : public DisplayView {
public:
    using DisplayView::DisplayView;
    std::int32_t displayGroup() const override { return 0; }
    std::int32_t displayIndex() const override { return 0; }

protected:
    void prepareAttributes() override;
    void paintEvent(QPaintEvent* event) override;
};

// The first line of the main display, drawn with the names of controls
// too (button and clip-panel button names).
class VYR7k_LCDDisplay : public QNL_Display {
public:
    explicit VYR7k_LCDDisplay(QWidget* parent = nullptr);

protected:
    void prepareAttributes() override;
    void paintEvent(QPaintEvent* event) override;
};

// The base of the line views and the timecode view: display group 0 and
// the tag as index; the text of custom-text, encoder-name and emulation
// functions, centred vertically.
class QNLDisplay : public DisplayView {
public:
    explicit QNLDisplay(QWidget* parent = nullptr);
    std::int32_t displayGroup() const override { return 0; }
    std::int32_t displayIndex() const override { return tag(); }

protected:
    void prepareAttributes() override;
    void paintEvent(QPaintEvent* event) override;
};

// An LCD line: the surface description's LCD display group; the index is
// the tag, or, for the numbered line classes, the id of (display, line).
class QNLLCDDisplay : public QNLDisplay {
public:
    explicit QNLLCDDisplay(QWidget* parent = nullptr) : QNLDisplay(parent) {}
    std::int32_t displayGroup() const override;
    std::int32_t displayIndex() const override;

    // Line `line` of LCD display `display`.
    QNLLCDDisplay(QWidget* parent, std::int32_t display, std::int32_t line);

private:
    std::int32_t display_ = -1;
    std::int32_t line_ = -1;
};

// Line `Line` of LCD display `Display`, in the looks of `LineView`.
template <class LineView, std::int32_t Display, std::int32_t Line>
class LCDDisplayLine : public LineView {
public:
    explicit LCDDisplayLine(QWidget* parent = nullptr) : LineView(parent, Display, Line) {}
};

template <std::int32_t Display, std::int32_t Line>
using QNLLCDDisplayLine = LCDDisplayLine<QNLLCDDisplay, Display, Line>;

using QNLLCDDisplay1Line1 = QNLLCDDisplayLine<0, 0>;
using QNLLCDDisplay1Line2 = QNLLCDDisplayLine<0, 1>;
using QNLLCDDisplay2Line1 = QNLLCDDisplayLine<1, 0>;
using QNLLCDDisplay2Line2 = QNLLCDDisplayLine<1, 1>;
using QNLLCDDisplay3Line1 = QNLLCDDisplayLine<2, 0>;
using QNLLCDDisplay3Line2 = QNLLCDDisplayLine<2, 1>;

// The console's own colours for the LCD lines.
class VYR7kLCDDisplay : public QNLLCDDisplay {
public:
    explicit VYR7kLCDDisplay(QWidget* parent = nullptr);

    VYR7kLCDDisplay(QWidget* parent, std::int32_t display, std::int32_t line);

protected:
    void prepareAttributes() override;
};

template <std::int32_t Display, std::int32_t Line>
using VYR7kLCDDisplayLine = LCDDisplayLine<VYR7kLCDDisplay, Display, Line>;

using VYR7kLCDDisplay1Line1 = VYR7kLCDDisplayLine<0, 0>;
using VYR7kLCDDisplay1Line2 = VYR7kLCDDisplayLine<0, 1>;
using VYR7kLCDDisplay2Line1 = VYR7kLCDDisplayLine<1, 0>;
using VYR7kLCDDisplay2Line2 = VYR7kLCDDisplayLine<1, 1>;
using VYR7kLCDDisplay3Line1 = VYR7kLCDDisplayLine<2, 0>;
using VYR7kLCDDisplay3Line2 = VYR7kLCDDisplayLine<2, 1>;

// The timecode display: invisible (the picture behind shows) until
// selected, then framed in the selected colour.
class QNLTimecodeDisplay : public QNLDisplay {
public:
    using QNLDisplay::QNLDisplay;
    std::int32_t displayGroup() const override;
    std::int32_t displayIndex() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A placeholder that only names itself; it has no role in the running
// editor.
class DisplayBaseView : public QWidget {
public:
    explicit DisplayBaseView(QWidget* parent = nullptr) : QWidget(parent) {}
    std::int32_t displayGroup() const { return displayGroup_; }
    void setDisplayGroup(std::int32_t group) { displayGroup_ = group; }
    std::int32_t displayIndex() const { return displayIndex_; }
    void setDisplayIndex(std::int32_t index) { displayIndex_ = index; }
    std::int32_t tag() const { return displayIndex_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::int32_t displayGroup_ = 0;
    std::int32_t displayIndex_ = 0;
};

} // namespace editor::ui
