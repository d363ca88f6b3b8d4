// QNLLayerSelectMatrix: the main window's four layer buttons; cell tag =
// layer index, the lit cell is the layer shown. A click tells the
// controller (handleQNLLayerSelector, as one user event, with the clicked
// layer in the controller's selector model); a layer that changes
// elsewhere moves the lit cell:
//   "QNLRemoteSelectionChange"  the layer that owns "QNLControlObject"
//                               (nothing without one)
//   "QNLRemoteLayerChange"      "QNLLayerIndex"
#pragma once

#include "editor/ui/Matrix.h"

namespace platform::app {
struct Notification;
}

namespace editor::views {

class QNLLayerSelectMatrix : public ui::Matrix {
    Q_OBJECT

public:
    explicit QNLLayerSelectMatrix(QWidget* parent = nullptr);
    ~QNLLayerSelectMatrix() override;

    void awakeFromLayout();
    void handleRemoteSelectionChange(const platform::app::Notification& note);
    void handleRemoteLayerChange(const platform::app::Notification& note);

private:
    void showLayer(int layer);
    void clicked(int layer);
};

} // namespace editor::views
