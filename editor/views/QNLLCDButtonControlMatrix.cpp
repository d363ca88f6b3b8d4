/*
 * Shows the colours of the current bank's buttons as cell pictures. awakeFromLayout loads the two
 * picture sets and registers the observers. A colour notification then updates one cell from the
 * values it carries, without consulting the model, while a layer, keyset or bank notification goes
 * through handleLayerChange, which reads the buttons again. bank_ and tag() together decide which
 * controls those are.
 */
#include "editor/views/QNLLCDButtonControlMatrix.h"

#include "editor/app/QNLController.h"
#include "editor/app/QNLNotificationNames.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLLayer.h"
#include "editor/model/QNLModelData.h"
#include "editor/model/QNL_Constant_Server.h"
#include "platform/app/NotificationCenter.h"

namespace editor::views {

namespace note = editor::notification;
namespace key = editor::notification_key;
using platform::app::kAnySender;
using platform::app::Notification;
using platform::app::NotificationCenter;

void QNLLCDButtonControlMatrix::awakeFromLayout()
{
    QNLChannelMatrix::awakeFromLayout();
    if (const QNLController* controller = QNLController::controller()) {
        // Without a controller there is no constant server to ask, and both sets stay as
        // constructed.
        offImages_ = ui::LCDButtonPictureSet::load(controller->constantServer(), ui::LCDButtonPictures::Off);
        onImages_ = ui::LCDButtonPictureSet::load(controller->constantServer(), ui::LCDButtonPictures::On);
    }
    auto& centre = NotificationCenter::defaultCenter();
    centre.addObserver(note::kDispColorChange, kAnySender, this,
                       [this](const Notification& n) { handleOnColorChange(n); });
    centre.addObserver(note::kDispOffColorChange, kAnySender, this,
                       [this](const Notification& n) { handleOffColorChange(n); });
    for (const char* name : { note::kSelectedLayerChange, note::kSelectedKeysetChange })
        centre.addObserver(name, kAnySender, this, [this](const Notification&) { handleLayerChange(); });
    centre.addObserver(note::kBankChange, kAnySender, this, [this](const Notification& n) { handleBankChange(n); });
}

namespace {

// The cell and colour of a colour notification for the matrix `group`.
std::optional<std::pair<int, std::int64_t>> colourChange(const Notification& n, int group, const char* colourKey)
{
    const auto noteGroup = n.userInfo.intValue(key::kGroupID);
    const auto index = n.userInfo.intValue(key::kControlIndex);
    const auto colour = n.userInfo.intValue(colourKey);
    // A negative index has to be refused because % keeps the sign: -3 % 8 is -3, which is no cell
    // position.
    if (!noteGroup || *noteGroup != group || !index || *index < 0 || !colour)
        return std::nullopt;
    // Index 19 gives cell 3, since 19 = 2 x 8 + 3.
    return std::pair { int(*index % QNLChannelMatrix::kChannelsPerBank), *colour };
}

} // namespace

void QNLLCDButtonControlMatrix::handleOnColorChange(const Notification& n)
{
    if (const auto change = colourChange(n, tag(), key::kColor))
        setAlternateImageOfCellWithTag(change->first, onImages_.name(change->second));
}

void QNLLCDButtonControlMatrix::handleOffColorChange(const Notification& n)
{
    if (const auto change = colourChange(n, tag(), key::kOffColor))
        setImageOfCellWithTag(change->first, offImages_.name(change->second));
}

void QNLLCDButtonControlMatrix::handleBankChange(const Notification& n)
{
    if (const auto bank = n.userInfo.intValue(key::kBank))
        setBank(std::int32_t(*bank));
}

void QNLLCDButtonControlMatrix::setBank(std::int32_t bank)
{
    // The same bank is not skipped, so calling this with the current bank also serves to redraw
    // the cells. bank_ must change first, as handleLayerChange reads it through bankOffset().
    bank_ = bank;
    handleLayerChange();
}

void QNLLCDButtonControlMatrix::handleLayerChange()
{
    const QNLController* controller = QNLController::controller();
    const QNLModelData* model = controller ? controller->modelData() : nullptr;
    GroupPosition data {};
    // Control 0 stands in for the whole on-screen group; only the data group of the result is
    // used. A model implies a controller, which makes the second test's dereference valid.
    if (!model || !controller->constantServer().onscreenGroupAndControlToDataGroupIndexAndControlIndex(tag(), 0, data))
        return;
    // The selection is the controller's at this moment; if its keyset or layer does not exist, the
    // cells keep their pictures.
    const QNLKeyset* keyset = model->keysetAtIndex(controller->selectedKeyset());
    const QNLLayer* layer = keyset ? keyset->layerAtIndex(controller->selectedLayer()) : nullptr;
    if (!layer)
        return;
    for (int i = 0; i < int(cells().size()); ++i) {
        // Here i is both the cell's tag and the offset in the bank: in bank 2, cells 0 to 7 show
        // controls 16 to 23. A missing control, or one that is not a multicolour button, gives
        // null and its cell is passed over.
        const auto* button = dynamic_cast<const QNLMultiColorButtonControl*>(
            layer->controlForGroupAtIndex(data.group, bankOffset() + i));
        if (!button)
            continue;
        setAlternateImageOfCellWithTag(i, onImages_.name(button->onColor()));
        setImageOfCellWithTag(i, offImages_.name(button->offColor()));
    }
}

} // namespace editor::views
