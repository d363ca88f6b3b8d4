/*
 * Keeps the cell pictures of one bank of buttons in step with the model. awakeFromLayout loads the
 * picture sets, registers the observers and draws the cells; afterwards a notification either
 * updates a single cell or has the whole bank read again. Buttons are found through buttonAt, and
 * pictures through offPicture and onPicture. bank_ is the shared state that says which stretch of
 * the data group the cells stand for, so it is set before any redraw that depends on it.
 */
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

const QNLMultiColorButtonControl* colouredButton(const QNLControl* control)
{
    // A dynamic_cast of null gives null, so callers may pass the result of buttonAt without
    // checking it; a control of another type gives null too.
    return dynamic_cast<const QNLMultiColorButtonControl*>(control);
}

bool isMarked(const QNLControl* control)
{
    // Null, or a control of another type, counts as unmarked.
    const auto* button = dynamic_cast<const QNLFramoraLCDButtonControl*>(control);
    return button && button->isSelected();
}

} // namespace

void QNLFramoraLCDButtonMatrix::awakeFromLayout()
{
    QNLMatrix::awakeFromLayout();
    // The sets have to be loaded before the first handleLayerChange below, which takes its
    // pictures from them.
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
        // The test comes before the narrowing cast, so a large value cannot wrap round into a
        // valid bank. A missing or rejected bank leaves both bank_ and the cells as they were.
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
    using ui::LCDButtonPictures;
    // The order of this list fixes the indices that offPicture and onPicture use: 0 off, 1 on, 2
    // marked off, 3 marked on. Reordering it would swap the pictures.
    std::size_t i = 0;
    for (LCDButtonPictures kind : { LCDButtonPictures::Off, LCDButtonPictures::On, LCDButtonPictures::SelectedOff,
                                    LCDButtonPictures::SelectedOn })
        pictures_[i++] = ui::LCDButtonPictureSet::load(controller->constantServer(), kind);
}

const QString& QNLFramoraLCDButtonMatrix::offPicture(bool marked, std::int64_t colour) const
{
    return pictures_[marked ? 2 : 0].name(colour);
}

const QString& QNLFramoraLCDButtonMatrix::onPicture(bool marked, std::int64_t colour) const
{
    return pictures_[marked ? 3 : 1].name(colour);
}

// Maps the on-screen group given by tag() to its data group, using control 0 only to find the
// group; `index` then counts within that data group across all banks. Gives null when there is no
// controller, model, layer or mapping, or when the index lies outside the group.
QNLControl* QNLFramoraLCDButtonMatrix::buttonAt(std::int32_t index) const
{
    const QNLController* controller = QNLController::controller();
    const QNLModelData* model = controller ? controller->modelData() : nullptr;
    const QNLLayer* layer = model ? model->selectedLayer() : nullptr;
    // Starting at -1 makes the group test below fail should the lookup leave the position unset.
    GroupPosition data { -1, -1 };
    // A layer can only have come through a controller, so testing the layer first also covers the
    // controller used next.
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
    setImageOfCellWithTag(cellTag, offPicture(marked, offColor));
    setAlternateImageOfCellWithTag(cellTag, onPicture(marked, onColor));
}

void QNLFramoraLCDButtonMatrix::applyButton(int cellTag, const QNLControl* control)
{
    // A position without a multicolour button keeps the pictures its cell already has.
    if (const QNLMultiColorButtonControl* button = colouredButton(control))
        setSelectedForCell(isMarked(button), cellTag, button->onColor(), button->offColor());
}

void QNLFramoraLCDButtonMatrix::handleLayerChange()
{
    for (std::size_t i = 0; i < cells().size(); ++i) {
        const int cellTag = cells()[i].tag;
        // In bank 1, the cell tagged 5 takes the button at 40 + 5 = 45.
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
    // The mark is read at the full index, not the cell number, so it belongs to the button the
    // notification names; the colour comes from the notification itself.
    const bool marked = isMarked(buttonAt(std::int32_t(*index)));
    if (onColour)
        setAlternateImageOfCellWithTag(cellTag, onPicture(marked, *colour));
    else
        setImageOfCellWithTag(cellTag, offPicture(marked, *colour));
}

void QNLFramoraLCDButtonMatrix::handleFramoraButtonSelection(const Notification& n)
{
    const QNLControl* control = n.userInfo.object<QNLControl>(key::kControlObject);
    const auto index = n.userInfo.intValue(key::kControlIndex);
    const QNLMultiColorButtonControl* button = colouredButton(control);
    if (!button || !index || *index < 0)
        return;
    // With bank 1 shown, buttons 40 to 79 pass, and index 45 redraws cell 5. A button of another
    // bank needs nothing now: its mark is read from the model when its bank is shown.
    if (button->controlIndex() >= bankOffset() && button->controlIndex() < bankOffset() + kButtonsPerBank)
        setSelectedForCell(isMarked(button), int(*index % kButtonsPerBank), button->onColor(), button->offColor());
    update();
}

void QNLFramoraLCDButtonMatrix::handleFramoraGroupSelection()
{
    // The notification's content is not used; the marks of all forty positions are read again from
    // the model.
    for (int cell = 0; cell < kButtonsPerBank; ++cell)
        applyButton(cell, buttonAt(bankOffset() + cell));
    update();
}

} // namespace editor::views
