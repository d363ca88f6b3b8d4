// QNLMultiStateButton: an on-screen control with several touchable parts
// (the jog inside the shuttle ring, a trackball inside its ring, the
// joystick, the cursor stick). It shows one picture with nothing lit or one
// with a part lit, and tells its parts apart by outlines; pictures and
// outlines come from the widget's dictionary in the editor's Info.plist
// (see MultiStateWidgetInfo.h), under the class's info key.
//
//   auto* jog = new JogShuttleControl(parent);
//   jog->awakeFromNib(editorBundle);       // pictures, outlines, tag
//   // a press, every drag and the release call the action with the
//   // button: group = tag(), control = intValue() (0: only the group)
//
// The part hit on press wins (the first outline that holds the point); a
// press outside every part keeps the part last hit; the release looks
// again. A selection made elsewhere lights the selected part of this
// group. A widget whose dictionary is missing or holds fewer than two
// pictures logs one line and stays an empty placeholder that selects only
// its group.
#pragma once

#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Bundle;
}

namespace editor::ui {

struct MultiStateWidgetInfo;
struct PathOperation;

// The outline of one part from its operations; none for an empty list.
std::optional<QPainterPath> pathFromOperations(const std::vector<PathOperation>& operations);

class QNLMultiStateButton;

// The button's state: the part last hit, what is lit, and the observers of
// the selection notifications. It refers to the button's pictures and
// outlines, which the button owns.
class QNLMultiStateButtonCell {
public:
    explicit QNLMultiStateButtonCell(QNLMultiStateButton& button);
    ~QNLMultiStateButtonCell();
    QNLMultiStateButtonCell(const QNLMultiStateButtonCell&) = delete;
    QNLMultiStateButtonCell& operator=(const QNLMultiStateButtonCell&) = delete;

    void setImageCountAndImagesAndPaths(std::int32_t count, const std::vector<QPixmap>* images,
                                        const std::vector<std::optional<QPainterPath>>* paths);
    void startObserving();
    void startTrackingAt(QPointF point);
    void stopTrackingAt(QPointF point, bool mouseIsUp);

    // The part last hit (0: none yet).
    std::int32_t intValue() const { return imageIndex_; }
    // 1 while a part is lit.
    std::int32_t state() const { return state_; }
    // The picture shown: 0 when dark, else the lit part's.
    std::int32_t shownImage() const { return state_ ? alternateImage_ : 0; }

private:
    void hitTest(QPointF point);
    void setState(std::int32_t state);
    void handleRemoteSelectionChange();

    QNLMultiStateButton& button_;
    std::int32_t imageIndex_ = 0;
    std::int32_t numImages_ = 0;
    std::int32_t alternateImage_ = 1;
    std::int32_t state_ = 0;
    const std::vector<QPixmap>* images_ = nullptr;
    const std::vector<std::optional<QPainterPath>>* hitTestPaths_ = nullptr;
};

class QNLMultiStateButton : public QWidget {
public:
    using Action = std::function<void(QNLMultiStateButton&)>;

    explicit QNLMultiStateButton(QWidget* parent = nullptr);
    ~QNLMultiStateButton() override;

    virtual const char* infoKey() const { return "QNLMultiStateButton"; }
    // Reads the dictionary from `bundle`'s Info.plist and the pictures from
    // its resources.
    virtual void awakeFromNib(const platform::Bundle& bundle);

    std::int32_t tag() const { return tag_; }
    void setTag(std::int32_t tag) { tag_ = tag; }
    std::int32_t intValue() const { return cell_.intValue(); }
    const QNLMultiStateButtonCell& cell() const { return cell_; }
    // Replaces the default action, the controller's handleMultiStateQNLButton.
    void setAction(Action action) { action_ = std::move(action); }
    // The outline of part i; none when it has none.
    const std::optional<QPainterPath>* hitTestPath(std::int32_t part) const;
    bool isPlaceholder() const { return images_.empty(); }

protected:
    // The pictures named by `names` (empty when one cannot be loaded).
    static std::vector<QPixmap> loadImages(const platform::Bundle& bundle, const std::vector<std::string>& names);
    // The dictionary under infoKey() when the widget can show it; none
    // (logged) when it must stay a placeholder. `readTag` takes
    // "ControlTag" as the tag, also for a placeholder.
    std::optional<MultiStateWidgetInfo> readInfo(const platform::Bundle& bundle, bool colourSets, bool readTag);
    void parsePaths(const MultiStateWidgetInfo& info);
    // Shows `images` (one colour set) with the outlines.
    void showImages(std::vector<QPixmap>* images);
    void startObserving() { cell_.startObserving(); }

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    QSize sizeHint() const override;

    std::vector<QPixmap> images_;

private:
    void sendAction();

    std::vector<std::optional<QPainterPath>> hitTestPaths_;
    std::vector<QPixmap>* shownImages_ = &images_;
    std::int32_t tag_ = 0;
    Action action_;
    QNLMultiStateButtonCell cell_;
};

class JogShuttleControl : public QNLMultiStateButton {
public:
    using QNLMultiStateButton::QNLMultiStateButton;
    const char* infoKey() const override { return "JogShuttleControlInfo"; }
};

class VStickControl : public QNLMultiStateButton {
public:
    using QNLMultiStateButton::QNLMultiStateButton;
    const char* infoKey() const override { return "VStickControlInfo"; }
};

class JoystickControl : public QNLMultiStateButton {
public:
    using QNLMultiStateButton::QNLMultiStateButton;
    const char* infoKey() const override { return "JoystickControlInfo"; }
};

// A trackball with its ring: four colour sets of pictures (default, green,
// blue, red), shown in the colour that the trackball's ring has; the tag is
// the trackball's on-screen group from the surface description.
class TrackballRingControl : public QNLMultiStateButton {
public:
    explicit TrackballRingControl(QWidget* parent = nullptr, std::int32_t trackballNumber = 0);
    ~TrackballRingControl() override;

    const char* infoKey() const override { return "TrackballRingControlInfo"; }
    void awakeFromNib(const platform::Bundle& bundle) override;

    std::int32_t trackballNumber() const { return trackballNumber_; }
    std::int32_t color() const { return color_; }
    // A colour outside 0 to 3 is ignored.
    void setColor(std::int32_t color);
    // The trackball's on-screen group, which is also the tag.
    std::int32_t groupID() const { return tag(); }

private:
    void handleLayerChange();

    std::int32_t trackballNumber_;
    std::int32_t color_ = 0;
    std::vector<QPixmap> greenImages_;
    std::vector<QPixmap> blueImages_;
    std::vector<QPixmap> redImages_;
};

class TrackballRingControl2 : public TrackballRingControl {
public:
    explicit TrackballRingControl2(QWidget* parent = nullptr) : TrackballRingControl(parent, 1) {}
};

class TrackballRingControl3 : public TrackballRingControl {
public:
    explicit TrackballRingControl3(QWidget* parent = nullptr) : TrackballRingControl(parent, 2) {}
};

class TrackballRingControl4 : public TrackballRingControl {
public:
    explicit TrackballRingControl4(QWidget* parent = nullptr) : TrackballRingControl(parent, 3) {}
};

} // namespace editor::ui
