// Special actions: one of a small set of fixed surface functions, chosen
// by the special mode (developer mode, layer selectors, raw Ethernet, ...).
#pragma once

#include "editor/model/QNLAction.h"

#include <cstdint>

namespace editor {

namespace special_mode {
inline constexpr std::int32_t kUndefined = 0;
inline constexpr std::int32_t kDeveloper = 1;
inline constexpr std::int32_t kRawEthernet = 8;
} // namespace special_mode

class QNLSpecialAction : public QNLAction {
public:
    std::optional<std::string> editorTabID() const override;
    // The mode's name from the surface description; none for a mode it
    // does not name.
    std::optional<std::string> actionDescriptor() const override;
    void writeTo(platform::PlistDictionary& archive) const override;
    std::optional<std::int32_t> specialMode() const override { return mode_; }

    std::int32_t mode() const { return mode_; }
    void setMode(std::int32_t mode) { mode_ = mode; }

protected:
    explicit QNLSpecialAction(QNLControl* control) : QNLAction(control) {}
    QNLSpecialAction(QNLControl* control, std::int32_t mode) : QNLAction(control), mode_(mode) {}
    QNLSpecialAction(const QNLSpecialAction&) = default;
    void readArchive(const platform::PlistDictionary& archive) override;

private:
    std::int32_t mode_ = special_mode::kUndefined;
};

// 0x105 button, 0x205 encoder (and fader), 0x305 trackball and joystick,
// 0x405 shuttle, 0x505 jog. The default constructor is `init`: no owning
// control and mode 0.
template <std::int32_t Code>
class QNLControlSpecialAction : public QNLSpecialAction {
public:
    explicit QNLControlSpecialAction(QNLControl* control = nullptr) : QNLSpecialAction(control) {}
    // `initWithControl:andMode:`.
    QNLControlSpecialAction(QNLControl* control, std::int32_t mode) : QNLSpecialAction(control, mode) {}
    std::unique_ptr<QNLAction> clone() const override { return std::make_unique<QNLControlSpecialAction>(*this); }
    std::int32_t actionType() const override { return Code; }
};

using QNLButtonSpecialAction = QNLControlSpecialAction<0x105>;
using QNLEncoderSpecialAction = QNLControlSpecialAction<0x205>;
using QNLSpecial4WayAction = QNLControlSpecialAction<0x305>;
using QNLShuttleSpecialAction = QNLControlSpecialAction<0x405>;
using QNLSpecialJogAction = QNLControlSpecialAction<0x505>;

} // namespace editor
