#include "editor/views/QNLFramoraLCDButtonMatrix.h"

#include "editor/app/QNLController.h"
#include "editor/app/QNLNotificationNames.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLLayer.h"
#include "editor/model/QNLModelData.h"
#include "editor/model/QNL_Constant_Server.h"

#include "platform/app/NotificationCenter.h"

namespace editor::views {

namespace {

namespace note = editor::notification;
namespace key = editor::notification_key;
using platform::app::kAnySender;
using platform::app::Notification;

// A colour code outside the eight pictures draws as none.
std::int32_t drawnColour(std::int64_t colour)
{
    return colour >= 0 && colour < QNLFramoraLCDButtonMatrix::kColourCount ? std::int32_t(colour)
                                                                            : button_color::kNone;
}

const QNLMultiColorButtonControl* colouredButton(const QNLControl* control)
{
    return dynamic_cast<const QNLMultiColorButtonControl*>(control);
}

bool isMarked(const QNLControl* control)
{
    const auto* button = dynamic_cast<const QNLFramoraLCDButtonControl*>(control);
    return button && button->isSelected();
}

} // namespace

void QNLFramoraLCDButtonMatrix::awakeFromLayout()
{
    QNLMatrix::awakeFromLayout();
    loadPictureSets();
    auto& centre = platform::app::NotificationCenter::defaultCenter();
    centre.addObserver(note::kDispColorChange, kAnySender, this,
                       [this](const Notification& n) { handleColourChange(n, true); });
    centre.addObserver(note::kDispOffColorChange, kAnySender, this,
                       [this](const Notification& n) { handleColourChange(n, false); });
    for (const char* name : { note::kSelectedLayerChange, note::kSelectedKeysetChange })
        centre.addObserver(name, kAnySender, this, [this](const Notification&) { handleLayerChange(); });
    centre.addObserver(note::kFramoraBankChange, kAnySender, this, [this](const Notification& n) {
        const auto bank = n.userInfo.intValue(key::kBank);
        if (!bank || *bank < 0 || *bank > INT32_MAX / kButtonsPerBank)
            return;
        bank_ = std::int32_t(*bank);
        handleLayerChange();
    });
    centre.addObserver(note::kFramoraButtonSelectionChange, kAnySender, this,
                       [this](const Notification& n) { handleFramoraButtonSelection(n); });
    centre.addObserver(note::kSelectFramoraGroup, kAnySender, this,
                       [this](const Notification&) { handleFramoraGroupSelection(); });
    handleLayerChange();
}

void QNLFramoraLCDButtonMatrix::loadPictureSets()
{
    const QNLController* controller = QNLController::controller();
    if (!controller)
        return;
    const QNL_Constant_Server& server = controller->constantServer();
    using Lookup = OptionalName (QNL_Constant_Server::*)(std::int32_t) const;
    const Lookup lookups[SetCount] = { &QNL_Constant_Server::lcdButtonOffImageNameAtIndex,
                                       &QNL_Constant_Server::lcdButtonOnImageNameAtIndex,
                                       &QNL_Constant_Server::lcdButtonSelectedOffImageNameAtIndex,
                                       &QNL_Constant_Server::lcdButtonSelectedOnImageNameAtIndex };
    for (int set = 0; set < SetCount; ++set)
        for (std::int32_t colour = 0; colour < kColourCount; ++colour) {
            const auto name = (server.*lookups[set])(colour);
            pictures_[std::size_t(set)][std::size_t(colour)] =
                name ? QString::fromUtf8(name->data(), qsizetype(name->size())) : QString();
        }
}

QString QNLFramoraLCDButtonMatrix::pictureName(PictureSet set, std::int32_t colour) const
{
    return pictures_[std::size_t(set)][std::size_t(drawnColour(colour))];
}

QNLControl* QNLFramoraLCDButtonMatrix::buttonAt(std::int32_t index) const
{
    const QNLController* controller = QNLController::controller();
    const QNLModelData* model = controller ? controller->modelData() : nullptr;
    const QNLLayer* layer = model ? model->selectedLayer() : nullptr;
    GroupPosition data { -1, -1 };
    if (!layer || index < 0
        || !controller->constantServer().onscreenGroupAndControlToDataGroupIndexAndControlIndex(tag(), 0, data)
        || data.group < 0 || data.group >= std::int32_t(layer->groups().size()))
        return nullptr;
    const auto& group = layer->groups()[std::size_t(data.group)];
    return index < std::int32_t(group.size()) ? group[std::size_t(index)].get() : nullptr;
}

void QNLFramoraLCDButtonMatrix::setSelectedForCell(bool marked, int cellTag, std::int32_t onColor,
                                                   std::int32_t offColor)
{
    setImageOfCellWithTag(cellTag, pictureName(marked ? MarkedOff : Off, offColor));
    setAlternateImageOfCellWithTag(cellTag, pictureName(marked ? MarkedOn : On, onColor));
}

void QNLFramoraLCDButtonMatrix::applyButton(int cellTag, const QNLControl* control)
{
    if (const QNLMultiColorButtonControl* button = colouredButton(control))
        setSelectedForCell(isMarked(button), cellTag, button->onColor(), button->offColor());
}

void QNLFramoraLCDButtonMatrix::handleLayerChange()
{
    for (std::size_t i = 0; i < cells().size(); ++i) {
        const int cellTag = cells()[i].tag;
        applyButton(cellTag, buttonAt(bankOffset() + cellTag));
    }
}

void QNLFramoraLCDButtonMatrix::handleColourChange(const Notification& n, bool onColour)
{
    const auto group = n.userInfo.intValue(key::kGroupID);
    const auto index = n.userInfo.intValue(key::kControlIndex);
    const auto colour = n.userInfo.intValue(onColour ? key::kColor : key::kOffColor);
    if (!group || *group != tag() || !index || *index < 0 || *index > INT32_MAX || !colour)
        return;
    const int cellTag = int(*index % kButtonsPerBank);
    const bool marked = isMarked(buttonAt(std::int32_t(*index)));
    if (onColour)
        setAlternateImageOfCellWithTag(cellTag, pictureName(marked ? MarkedOn : On, drawnColour(*colour)));
    else
        setImageOfCellWithTag(cellTag, pictureName(marked ? MarkedOff : Off, drawnColour(*colour)));
}

void QNLFramoraLCDButtonMatrix::handleFramoraButtonSelection(const Notification& n)
{
    const QNLControl* control = n.userInfo.object<QNLControl>(key::kControlObject);
    const auto index = n.userInfo.intValue(key::kControlIndex);
    const QNLMultiColorButtonControl* button = colouredButton(control);
    if (!button || !index || *index < 0)
        return;
    if (button->controlIndex() >= bankOffset() && button->controlIndex() < bankOffset() + kButtonsPerBank)
        setSelectedForCell(isMarked(button), int(*index % kButtonsPerBank), button->onColor(), button->offColor());
    update();
}

void QNLFramoraLCDButtonMatrix::handleFramoraGroupSelection()
{
    for (int cell = 0; cell < kButtonsPerBank; ++cell)
        applyButton(cell, buttonAt(bankOffset() + cell));
    update();
}

} // namespace editor::views
