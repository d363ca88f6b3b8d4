// Emulation actions: the control stands for a control of an emulated
// standard control surface (a group of that surface's vocabulary and a
// control within it). The two flags only shape the descriptor.
#pragma once

#include "editor/model/QNLAction.h"

#include <cstdint>

namespace editor {

class QNLEmulationAction : public QNLAction {
public:
    std::optional<std::string> editorTabID() const override;
    void writeTo(platform::PlistDictionary& archive) const override;
    std::optional<std::int32_t> emulatedGroupIndex() const override { return emulatedGroup_; }

    std::int32_t emulatedGroup() const { return emulatedGroup_; }
    void setEmulatedGroup(std::int32_t group) { emulatedGroup_ = group; }
    std::int32_t emulatedControl() const { return emulatedControl_; }
    void setEmulatedControl(std::int32_t control) { emulatedControl_ = control; }
    bool displayControlAsName() const { return displayControlAsName_; }
    void setDisplayControlAsName(bool named) { displayControlAsName_ = named; }
    bool onlyControlInGroup() const { return onlyControlInGroup_; }
    void setOnlyControlInGroup(bool only) { onlyControlInGroup_ = only; }

protected:
    explicit QNLEmulationAction(QNLControl* control) : QNLAction(control) {}
    // `initWithControl:emulatedGroupIndex:emulatedControlIndex:namedControl:onlyControlInGroup:`.
    QNLEmulationAction(QNLControl* control, std::int32_t group, std::int32_t emulatedControl, bool named, bool only);
    QNLEmulationAction(const QNLEmulationAction&) = default;
    void readArchive(const platform::PlistDictionary& archive) override;

    // "Emulation- G" or "Emulation- G: detail".
    static std::string describe(std::string_view group, std::optional<std::string> detail = std::nullopt);
    // The channel or control number as the user counts it.
    std::string controlNumber() const;

private:
    std::int32_t emulatedGroup_ = 0;
    std::int32_t emulatedControl_ = 0;
    bool displayControlAsName_ = false;
    bool onlyControlInGroup_ = false;
};

// The concrete classes differ in code and descriptor; the descriptor rule
// is chosen by the code (0x106 button groups, 0x206 and 0x606 encoder
// groups, 0x506 the jog wheel).
template <std::int32_t Code>
class QNLControlEmulationAction : public QNLEmulationAction {
public:
    explicit QNLControlEmulationAction(QNLControl* control = nullptr) : QNLEmulationAction(control) {}
    QNLControlEmulationAction(QNLControl* control, std::int32_t group, std::int32_t emulatedControl, bool named,
                              bool only)
        : QNLEmulationAction(control, group, emulatedControl, named, only)
    {
    }
    std::unique_ptr<QNLAction> clone() const override;
    std::int32_t actionType() const override { return Code; }
    std::optional<std::string> actionDescriptor() const override;
};

using QNLButtonEmulationAction = QNLControlEmulationAction<0x106>;
using QNLEncoderEmulationAction = QNLControlEmulationAction<0x206>;
using QNLJogEmulationAction = QNLControlEmulationAction<0x506>;
using QNLFaderEmulationAction = QNLControlEmulationAction<0x606>;

} // namespace editor
