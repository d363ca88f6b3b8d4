// QNL_FramoraController: what the model asks of the LCD-button panel's
// window controller: the banks currently chosen on the panel.
//
// The editor's panel window implements it; constructing one makes it the
// default (the last one wins) until it is destroyed. While no panel window
// exists the current banks read 0.
#pragma once

#include <cstdint>

namespace editor {

class QNL_FramoraController {
public:
    // The panel controller constructed last and still alive; none before.
    static QNL_FramoraController* defaultFramoraController();
    // Tests: forget the default controller.
    static void resetDefaultFramoraController();

    // The banks of the default controller; 0 while there is none.
    static std::int32_t currentParamBank();
    static std::int32_t currentActionBank();

    virtual ~QNL_FramoraController();
    QNL_FramoraController(const QNL_FramoraController&) = delete;
    QNL_FramoraController& operator=(const QNL_FramoraController&) = delete;

    // The parameter bank (0 to 7, chosen by the panel's F keys) and the
    // action bank; both 0 after creation.
    virtual std::int32_t paramBank() const = 0;
    virtual std::int32_t actionBank() const = 0;

protected:
    QNL_FramoraController();
};

} // namespace editor
