// QNL_MessengerDelegate: what the editor's messenger asks of its owner, the
// application controller: the driver's three callbacks, and the model root
// whose controls the property messages describe.
#pragma once

#include "editor/model/WeakHandle.h"

#include <cstdint>

namespace editor {

class QNLModelData;

class QNL_MessengerDelegate {
public:
    virtual ~QNL_MessengerDelegate() = default;

    // A control touched on the surface while the editor is in front.
    virtual void hardwareControlChangeForGroupControlAndAxisWithValue(std::uint32_t group, std::uint32_t control,
                                                                      std::uint32_t axis, std::int32_t value) = 0;
    // The driver's current selection (when the editor comes to the front).
    virtual void handleCurrentControlInfoForKeysetLayerGroupAndControl(std::uint32_t keyset, std::uint32_t layer,
                                                                       std::uint32_t group, std::uint32_t control) = 0;
    virtual void handleConnectionStateChange(bool connected) = 0;

    virtual QNLModelData* modelData() const = 0;

    WeakHandle<QNL_MessengerDelegate> weakHandle() const { return anchor_.handle(); }

private:
    WeakAnchor<QNL_MessengerDelegate> anchor_ { this };
};

} // namespace editor
