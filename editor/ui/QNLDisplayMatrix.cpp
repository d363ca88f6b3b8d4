/*
 * Keeps the titles and the selected cell of a matrix of LCD lines in step with the model, driven
 * by notifications. A cell is known on screen by the matrix's tag and its own tag; the constant
 * server turns that pair into the data group and index under which the model stores the display,
 * and back again for remote changes. Selection notifications can only clear the selected cell,
 * while remote display, layer, keyset and user name notifications rewrite titles. The tag has to
 * be set before awakeFromNib, which derives the data group from it and registers the observers; it
 * writes no titles itself.
 */
#include "editor/ui/QNLDisplayMatrix.h"

#include "editor/app/QNLController.h"
#include "editor/app/QNLNotificationNames.h"
#include "editor/model/ActionTypeCodes.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLModelData.h"
#include "editor/model/QNL_Constant_Server.h"
#include "editor/ui/QNLDisplay.h"

#include "platform/app/NotificationCenter.h"

namespace editor::ui {

namespace {

using platform::app::kAnySender;
using platform::app::Notification;
using platform::app::NotificationCenter;
using platform::app::UserInfo;

QNLController* controller() { return QNLController::controller(); }

// Valid only for the pointers that observe() passes to a handler, which point at a notification's
// UserInfo.
const UserInfo& infoOf(const void* userInfo) { return *static_cast<const UserInfo*>(userInfo); }

} // namespace

QNLDisplayMatrix::QNLDisplayMatrix(QWidget* parent) : Matrix(parent)
{
    // action_ is looked up at each click, so setAction works at any time after construction. With
    // neither an action nor a controller the click does nothing more.
    QObject::connect(this, &Matrix::activated, this, [this](int cellTag) {
        if (action_)
            action_(cellTag);
        else if (QNLController* c = controller())
            c->handleQNLDisplay(cellTag);
    });
}

// The observers capture this, so they must be gone before the object is.
QNLDisplayMatrix::~QNLDisplayMatrix() { NotificationCenter::defaultCenter().removeObserversOf(this); }

void QNLDisplayMatrix::observe(const char* name, void (QNLDisplayMatrix::*handler)(const void*))
{
    // The handler gets the address of the note's own userInfo, so it must not keep the pointer
    // after it returns.
    NotificationCenter::defaultCenter().addObserver(
        name, kAnySender, this, [this, handler](const Notification& note) { (this->*handler)(&note.userInfo); });
}

void QNLDisplayMatrix::awakeFromNib()
{
    if (const QNLController* c = controller()) {
        // Cell 0 is asked for only to learn the data group; the index found with it is dropped.
        // Without a controller or a mapping the group index keeps its earlier value, at first 0.
        GroupPosition data {};
        if (c->constantServer().onscreenDisplayGroupAndControlToDataDisplayGroupIndexAndControlIndex(tag(), 0, data))
            modelDataGroupIndex_ = data.group;
    }
    if (tag() != 0)
        deselectCurrentCell();
    // Clearing first lets awakeFromNib run again without registering a second set of handlers. It
    // also drops whatever a subclass has registered, so a subclass must add its observers after
    // this call.
    NotificationCenter::defaultCenter().removeObserversOf(this);
    for (const char* name : { notification::kSelectedGroupChange, notification::kSelectionChange,
                              notification::kRemoteSelectionChange })
        observe(name, &QNLDisplayMatrix::handleControlChange);
    observe(notification::kDisplaySelectionChange, &QNLDisplayMatrix::handleDisplayChange);
    observe(notification::kRemoteDisplaySelectionChange, &QNLDisplayMatrix::handleRemoteDisplayChange);
    for (const char* name : { notification::kSelectedLayerChange, notification::kSelectedKeysetChange })
        observe(name, &QNLDisplayMatrix::handleLayerOrKeysetChange);
    observe(notification::kShowUserNameChange, &QNLDisplayMatrix::handleControlUserNameChange);
}

void QNLDisplayMatrix::deselectCurrentCell() { setStateOfSelectedCell(0); }

QNLControl* QNLDisplayMatrix::displayFor(std::int32_t onscreenGroup, std::int32_t cellTag) const
{
    const QNLController* c = controller();
    const QNLModelData* model = c ? c->modelData() : nullptr;
    GroupPosition data {};
    // A model can only have come from a controller, so testing the model first also covers the use
    // of c behind it.
    if (!model
        || !c->constantServer().onscreenDisplayGroupAndControlToDataDisplayGroupIndexAndControlIndex(onscreenGroup,
                                                                                                     cellTag, data))
        return nullptr;
    return model->displayForKeysetLayerGroupAtIndex(c->selectedKeyset(), c->selectedLayer(), data.group, data.index);
}

void QNLDisplayMatrix::setDisplayTextForCell(const QString& text, std::int32_t cellTag)
{
    setTitleOfCellWithTag(cellTag, " " + text);
}

void QNLDisplayMatrix::updateTextForDisplayGroup(std::int32_t cellTag, std::int32_t onscreenGroup)
{
    // A missing cell or an unmapped position leaves the titles as they are. A mapped position
    // without a display, or with an action that has no preview text, does get a new title: the
    // empty text, which becomes a single space, so no stale name stays behind.
    if (!cellWithTag(cellTag))
        return;
    GroupPosition data {};
    const QNLController* c = controller();
    if (!c
        || !c->constantServer().onscreenDisplayGroupAndControlToDataDisplayGroupIndexAndControlIndex(onscreenGroup,
                                                                                                     cellTag, data))
        return;
    const QNLControl* display = displayFor(onscreenGroup, cellTag);
    const auto text = display ? previewText(display->action()) : std::nullopt;
    setDisplayTextForCell(QString::fromStdString(text.value_or("")), cellTag);
}

void QNLDisplayMatrix::updateDisplayText(std::int32_t cellTag) { updateTextForDisplayGroup(cellTag, tag()); }

void QNLDisplayMatrix::handleControlChange(const void*)
{
    const QNLController* c = controller();
    const QNLModelData* model = c ? c->modelData() : nullptr;
    const QNLControl* selected = model ? model->selectedControl() : nullptr;
    // The cell stays selected only while the model's selected control is an LCD line; no
    // controller, no model and no selection all clear it.
    if (!selected || selected->qnlControlType() != control_type::kLCDLine)
        deselectCurrentCell();
}

void QNLDisplayMatrix::handleDisplayChange(const void* userInfo)
{
    const UserInfo& info = infoOf(userInfo);
    const QNLControl* display = info.object<QNLControl>(notification_key::kControlObject);
    // A notification without a control object is no reason to clear the cell here; the group and
    // index below still decide.
    if (display && display->qnlControlType() != control_type::kLCDLine)
        deselectCurrentCell();
    const auto group = info.intValue(notification_key::kGroupID);
    const auto index = info.intValue(notification_key::kControlIndex);
    const auto selectedTag = this->selectedTag();
    const QNLController* c = controller();
    GroupPosition data {};
    // The selected cell is translated into data coordinates, because the notification names the
    // display that way. If cell 2 maps to group 5, index 1, a notification for (5, 1) keeps the
    // cell and one for (5, 0) clears it. A missing group, index, controller or mapping counts as
    // no match. The order of the tests matters: the optionals are read only after they are known
    // to hold a value.
    const bool selectedIsNamed = selectedTag && c && group && index
        && c->constantServer().onscreenDisplayGroupAndControlToDataDisplayGroupIndexAndControlIndex(tag(), *selectedTag,
                                                                                                    data)
        && data.group == *group && data.index == *index;
    if (!selectedIsNamed)
        deselectCurrentCell();
}

void QNLDisplayMatrix::handleRemoteDisplayChange(const void* userInfo)
{
    const UserInfo& info = infoOf(userInfo);
    const auto group = info.intValue(notification_key::kGroupID);
    const auto index = info.intValue(notification_key::kControlIndex);
    const QNLController* c = controller();
    if (!c || !group || !index)
        return;
    GroupPosition onscreen {};
    c->constantServer().modelDataDisplayGroupIDAndControlIndexToOnscreenDisplayGroupAndControl(
        std::int32_t(*group), std::int32_t(*index), onscreen);
    // The change may belong to another matrix, so the on-screen group is compared with this one's
    // tag. The on-screen index then serves as the cell tag, and an index without a cell is ignored
    // by updateTextForDisplayGroup.
    if (onscreen.group == tag())
        updateTextForDisplayGroup(onscreen.index, onscreen.group);
}

void QNLDisplayMatrix::handleLayerOrKeysetChange(const void*)
{
    // The loop runs over a copy of the cells, so that setting titles through the matrix cannot
    // disturb the iteration.
    for (const MatrixCell& cell : std::vector<MatrixCell>(cells()))
        updateDisplayText(cell.tag);
}

void QNLDisplayMatrix::handleControlUserNameChange(const void* userInfo)
{
    const QNLControl* control = infoOf(userInfo).object<QNLControl>(notification_key::kControlObject);
    const QNLController* c = controller();
    const QNLModelData* model = c ? c->modelData() : nullptr;
    // A renamed control of another keyset cannot alter the titles now shown, which come from the
    // selected keyset.
    if (!control || !model || control->keyset() != model->keysetAtIndex(c->selectedKeyset()))
        return;
    for (const MatrixCell& cell : std::vector<MatrixCell>(cells())) {
        const QNLControl* display = displayFor(tag(), cell.tag);
        const QNLAction* function = display ? display->action() : nullptr;
        // Only displays whose function lists the renamed control under one of these three name
        // actions are retitled; the other cells keep their text.
        if (functionListsControl(function, control,
                                 { action_type::kLCDDisplayButtonName, action_type::kLCDDisplayEncoderName,
                                   action_type::kFramoraLCDDisplayButtonName }))
            setDisplayTextForCell(QString::fromStdString(previewText(function).value_or("")), cell.tag);
    }
}

void QNL_Framora_LCD_Display::awakeFromNib()
{
    // The base class must go first: it removes all observers of this object, and would take the
    // bank observer with it if that were added earlier.
    QNLDisplayMatrix::awakeFromNib();
    // The handler is protected in the base class, so C++ lets its address be taken only through
    // this class's name. Its type is still a member pointer of QNLDisplayMatrix, as observe()
    // expects.
    observe(notification::kFramoraParamBankChange, &QNL_Framora_LCD_Display::handleLayerOrKeysetChange);
}

} // namespace editor::ui
