/*
 * Keeps the layer selector in step with the editor in both directions. Remote selection and layer
 * notifications end in showLayer, which moves the light in this matrix; a click goes the other
 * way, through the controller's own layer selector, and does not call showLayer. The constructor
 * connects the click, awakeFromLayout adds the observers and the destructor removes them.
 */
#include "editor/views/QNLLayerSelectMatrix.h"

#include "editor/app/QNLController.h"
#include "editor/app/QNLNotificationNames.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLLayer.h"
#include "platform/app/NotificationCenter.h"

namespace editor::views {

namespace note = editor::notification;
using platform::app::NotificationCenter;

QNLLayerSelectMatrix::QNLLayerSelectMatrix(QWidget* parent) : ui::Matrix(parent)
{
    connect(this, &ui::Matrix::activated, this, &QNLLayerSelectMatrix::clicked);
}

// The observers capture `this`, so one left registered would call into a destroyed matrix.
QNLLayerSelectMatrix::~QNLLayerSelectMatrix() { NotificationCenter::defaultCenter().removeObserversOf(this); }

void QNLLayerSelectMatrix::awakeFromLayout()
{
    auto& centre = NotificationCenter::defaultCenter();
    using platform::app::Notification;
    centre.addObserver(note::kRemoteSelectionChange, platform::app::kAnySender, this,
                       [this](const Notification& n) { handleRemoteSelectionChange(n); });
    centre.addObserver(note::kRemoteLayerChange, platform::app::kAnySender, this,
                       [this](const Notification& n) { handleRemoteLayerChange(n); });
}

void QNLLayerSelectMatrix::handleRemoteSelectionChange(const platform::app::Notification& n)
{
    const QNLControl* control = n.userInfo.object<QNLControl>("QNLControlObject");
    if (!control)
        return;
    if (const QNLLayer* layer = control->layer())
        showLayer(layer->index());
}

void QNLLayerSelectMatrix::handleRemoteLayerChange(const platform::app::Notification& n)
{
    if (auto layer = n.userInfo.intValue("QNLLayerIndex"))
        showLayer(int(*layer));
}

void QNLLayerSelectMatrix::showLayer(int layer)
{
    if (selectedTag() == layer)
        return;
    // This acts on the selected cell, so the old one must go dark before the selection moves.
    setStateOfSelectedCell(0);
    if (selectCellWithTag(layer))
        setStateOfSelectedCell(1);
}

void QNLLayerSelectMatrix::clicked(int layer)
{
    QNLController* controller = QNLController::controller();
    if (!controller)
        return;
    controller->userEvent([&] {
        // The handler takes no argument, so the layer is selected in the controller's matrix
        // before it runs.
        controller->layerSelectorMatrix().selectCellWithTag(layer);
        controller->handleQNLLayerSelector();
    });
}

} // namespace editor::views
