// Mouse actions: the control clicks, moves, drags or scrolls, optionally
// after placing the pointer relative to a named window of the application
// in front or at a screen point (the location type says how to read the
// stored point).
#pragma once

#include "editor/model/QNLAction.h"

#include "platform/plist/PlistText.h"

#include <cstdint>

namespace editor {

namespace mouse_location {
inline constexpr std::uint32_t kNone = 0;
// Types whose x is a fraction of the window's width.
inline constexpr std::uint32_t kFractionFromTop = 3;
inline constexpr std::uint32_t kFractionFromBottom = 6;
} // namespace mouse_location

class QNLMouseAction : public QNLAction {
public:
    std::int32_t actionType() const override;
    std::optional<std::string> editorTabID() const override;
    std::optional<std::string> actionDescriptor() const override;
    void writeTo(platform::PlistDictionary& archive) const override;

    std::uint32_t operation() const { return operation_; }
    void setOperation(std::uint32_t operation) { operation_ = operation; }
    std::uint32_t locationType() const { return locationType_; }
    void setLocationType(std::uint32_t type) { locationType_ = type; }
    platform::PlistPoint location() const { return location_; }
    void setLocation(platform::PlistPoint location) { location_ = location; }
    std::uint32_t modifierFlags() const { return modifierFlags_; }
    void setModifierFlags(std::uint32_t flags) { modifierFlags_ = flags; }
    bool usePartialWindowName() const { return usePartialWindowName_; }
    void setUsePartialWindowName(bool partial) { usePartialWindowName_ = partial; }
    const std::optional<std::string>& windowName() const { return windowName_; }
    void setWindowName(std::optional<std::string> name) { windowName_ = std::move(name); }

protected:
    explicit QNLMouseAction(QNLControl* control) : QNLAction(control) {}
    // `initWithOperation:andControl:`.
    QNLMouseAction(std::uint32_t operation, QNLControl* control) : QNLAction(control), operation_(operation) {}
    QNLMouseAction(const QNLMouseAction&) = default;
    void readArchive(const platform::PlistDictionary& archive) override;

private:
    std::uint32_t operation_ = 0;
    std::uint32_t locationType_ = mouse_location::kNone;
    platform::PlistPoint location_;
    std::uint32_t modifierFlags_ = 0;
    bool usePartialWindowName_ = false;
    std::optional<std::string> windowName_;
};

// 0x103 button, 0x203 encoder, 0x303 trackball, 0x403 shuttle, 0x503 jog.
template <std::int32_t Code>
class QNLControlMouseAction : public QNLMouseAction {
public:
    explicit QNLControlMouseAction(QNLControl* control = nullptr) : QNLMouseAction(control) {}
    QNLControlMouseAction(std::uint32_t operation, QNLControl* control) : QNLMouseAction(operation, control) {}
    std::unique_ptr<QNLAction> clone() const override { return std::make_unique<QNLControlMouseAction>(*this); }
    std::int32_t actionType() const override { return Code; }
};

using QNLButtonMouseAction = QNLControlMouseAction<0x103>;
using QNLEncoderMouseAction = QNLControlMouseAction<0x203>;
using QNL4WayMouseAction = QNLControlMouseAction<0x303>;
using QNLShuttleMouseAction = QNLControlMouseAction<0x403>;
using QNLJogMouseAction = QNLControlMouseAction<0x503>;

} // namespace editor
