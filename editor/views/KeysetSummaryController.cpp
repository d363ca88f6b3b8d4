/*
 * Feeds a column browser from the keyset model and keeps the two in step. The browser pulls rows,
 * titles and validity through the data source methods, while notifications make the controller
 * reload or revalidate columns and then select the model's rows from left to right. That order
 * matters, because the control column is computed from what the browser has selected in the three
 * columns before it. Clicks on keysets, layers and controls are handed to the owner. Column widths
 * are worked out again after reloads, window resizes and clicks outside the control column.
 */
#include "editor/views/KeysetSummaryController.h"

#include "editor/app/QNLController.h"
#include "editor/app/QNLNotificationNames.h"
#include "editor/model/QNLAction.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLLayer.h"
#include "editor/model/QNLModelData.h"
#include "editor/model/QNL_Constant_Server.h"
#include "editor/ui/ImageStore.h"
#include "editor/ui/KeysetIconPicture.h"
#include "editor/ui/QNLStringAttributes.h"

#include "platform/app/NotificationCenter.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QListWidget>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace editor::views {

namespace {

using platform::app::kAnySender;
using platform::app::NotificationCenter;
using ui::QNLStringAttributes;
using ui::TextColour;
using ui::TextStyle;

constexpr const char* kFrameName = "QNLKeySumPos";
constexpr int kLayers = 4;
constexpr int kFixedWidths[] = { 200, 126, 150 };
constexpr int kLeftMargin = 6;
constexpr int kTextPadding = 24;
constexpr const char* kNoAction = "No Action Assigned";

// Not owning: the constructor sets it and the destructor clears it, so it can be null.
KeysetSummaryController* sDefault = nullptr;

// The colour of a control's text: a trackball's follows its on colour.
TextColour colourOf(const QNLControl& control)
{
    // The cast gives null for controls of other types, which then count as colour 0 and come out
    // black. A trackball with onColor() 2 comes out blue.
    const auto* trackball = dynamic_cast<const QNL4WayControl*>(&control);
    switch (trackball ? trackball->onColor() : 0) {
    case 3:
        return TextColour::Red;
    case 2:
        return TextColour::Blue;
    case 1:
        return TextColour::Green;
    default:
        return TextColour::Black;
    }
}

} // namespace

KeysetSummaryController::KeysetSummaryController(QNLModelData* model, QNLController* owner,
                                                 const std::string& nibName)
    : QtWindowController(nibName), modelData_(model), ownerController_(owner), window_(std::make_unique<QWidget>())
{
    sDefault = this;
    window_->setWindowTitle("Keyset Summary");
    window_->resize(800, 400);
    setFrameAutosaveName(kFrameName);
    setQtWindow(*window_, {});
    auto* layout = new QVBoxLayout(window_.get());
    // The left margin is also the starting x in adjustColumnsToWindowWidth(); both must use the
    // same constant or the last column misses the window's edge.
    layout->setContentsMargins(kLeftMargin, kLeftMargin, 0, 0);
    // A control text wider than the window scrolls the browser sideways.
    auto* scroller = new QScrollArea(window_.get());
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    browser_ = new ui::ColumnBrowser(scroller);
    scroller->setWidget(browser_);
    layout->addWidget(scroller);
    // The data source has to be in place before setBrowserPathFromData() asks the browser to load
    // at the end of this constructor.
    browser_->setDataSource(this);
    browser_->setCellSizeHook(&KeysetGroupColumnBrowserCell::cellSizeForBounds);
    QObject::connect(browser_, &ui::ColumnBrowser::rowSelected, this,
                     [this](int row, int column) { handleBrowserClick(row, column); });

    // Each observer is registered under `this`, the key by which the destructor removes them all.
    // A changed selection reloads from the first column; changed contents go through the stale
    // flags instead.
    auto& centre = NotificationCenter::defaultCenter();
    for (const char* name : { notification::kSelectionChange, notification::kRemoteSelectionChange })
        centre.addObserver(name, kAnySender, this, [this](const auto&) { setBrowserPathFromData(); });
    for (const char* name : { notification::kControlPropertyChange, notification::kShowUserNameChange,
                              notification::kUpdateKSum, notification::kKeysetCountChange })
        centre.addObserver(name, kAnySender, this, [this](const auto&) { handleControlPropertyChange(); });

    // Group icons are fetched once, here, for the groups of the selected keyset's first layer. A
    // group without an icon name still adds a null pixmap, so that position i in groupIcons_ stays
    // group i. With no keyset selected at this point the list stays empty, and the group rows are
    // shown without icons.
    const QNLKeyset* keyset = modelData_ ? modelData_->selectedKeyset() : nullptr;
    const QNLLayer* layer = keyset ? keyset->layerAtIndex(0) : nullptr;
    if (layer && ownerController_) {
        for (std::size_t i = 0; i < layer->groups().size(); ++i) {
            const auto name = ownerController_->constantServer().groupIconNameForGroup(std::int32_t(i));
            groupIcons_.push_back(name ? ui::ImageStore::image(QString::fromUtf8(name->data(), int(name->size())))
                                       : QPixmap());
        }
    }
    setBrowserPathFromData();
}

KeysetSummaryController::~KeysetSummaryController()
{
    // The observer callbacks capture `this`, so they have to go before the members they use are
    // destroyed.
    NotificationCenter::defaultCenter().removeObserversOf(this);
    // A summary made later may have taken over the pointer; destroying the older one must leave
    // that in place.
    if (sDefault == this)
        sDefault = nullptr;
}

KeysetSummaryController* KeysetSummaryController::defaultKeysetSummaryController() { return sDefault; }


QPixmap KeysetSummaryController::keysetIcon(int keyset) const
{
    // Needs a model: rowsOfColumn() has already returned when modelData_ is null. An index without
    // a keyset is drawn from an empty icon value.
    const QNLKeyset* k = modelData_->keysetAtIndex(keyset);
    return ui::keysetIconPicture(k ? k->icon() : std::nullopt, QSize(kGroupIconSize, kGroupIconSize));
}

QNLControl* KeysetSummaryController::controlForRow(int row) const
{
    // The path comes from the browser's selection, not the model's, so the result is right only
    // once columns 0 to 2 have their rows selected. A missing selection or a row past the end
    // gives null, and the control column relies on that to find its last row. The layer keeps
    // ownership of the returned control.
    const int keyset = browser_->selectedRowInColumn(0);
    const int layer = browser_->selectedRowInColumn(1);
    const int group = browser_->selectedRowInColumn(2);
    const QNLKeyset* k = modelData_ ? modelData_->keysetAtIndex(keyset) : nullptr;
    const QNLLayer* l = k && layer >= 0 ? k->layerAtIndex(layer) : nullptr;
    if (!l || group < 0 || std::size_t(group) >= l->groups().size() || row < 0
        || std::size_t(row) >= l->groups()[std::size_t(group)].size())
        return nullptr;
    return l->groups()[std::size_t(group)][std::size_t(row)].get();
}

QString KeysetSummaryController::attributedControlDescriptorForRow(int row, double* width) const
{
    // For a row without a control the result is empty and *width is left as it was, so callers set
    // it beforehand.
    const QNLControl* control = controlForRow(row);
    if (!control)
        return {};
    const auto& table = QNLStringAttributes::defaultAttributes();
    const TextColour colour = colourOf(*control);
    const auto& plain = table.attributes(colour, TextStyle::Plain);
    const auto& bold = table.attributes(colour, TextStyle::Bold);
    const auto& oblique = table.attributes(colour, TextStyle::Oblique);
    const QNLAction* action = control->action();
    const auto descriptor = action ? action->actionDescriptor() : std::nullopt;
    struct Run {
        QString text;
        const ui::StringAttributes* attributes;
    };
    // The same runs produce both the rich text and its width, which keeps the two in agreement. A
    // control "Play" with user name "Go" and no action reads "Play (Go): No Action Assigned";
    // without the user name it reads "Play: No Action Assigned".
    std::vector<Run> runs { { QString::fromStdString(control->name()), &plain } };
    if (!control->userName().empty()) {
        runs.push_back({ " (", &plain });
        runs.push_back({ QString::fromStdString(control->userName()), &bold });
        runs.push_back({ "): ", &plain });
    } else {
        runs.push_back({ ": ", &plain });
    }
    // An action that has no descriptor leaves this run empty; the "no action" text is kept for
    // controls with no action at all.
    runs.push_back({ QString::fromStdString(action ? descriptor.value_or("") : kNoAction), &oblique });
    QString rich;
    double measured = 0;
    for (const Run& run : runs) {
        rich += QNLStringAttributes::richText(run.text, *run.attributes);
        // Each run is measured in its own font, since bold and oblique text advance differently
        // from plain, and the markup is left out of the measurement.
        measured += QFontMetricsF(run.attributes->font).horizontalAdvance(run.text);
    }
    if (width)
        *width = measured;
    return rich;
}

std::vector<ui::BrowserRow> KeysetSummaryController::rowsOfColumn(int column)
{
    std::vector<ui::BrowserRow> rows;
    // Loading a column brings it up to date, so its stale flag is dropped here and isColumnValid()
    // will not ask for a second reload.
    if (column >= 0 && column < kColumns)
        columnNeedsUpdate_[std::size_t(column)] = false;
    if (!modelData_)
        return rows;
    switch (column) {
    case 0:
        // The leading line break puts the keyset's name on the second line of its two-line cell.
        for (int k = 0; k < modelData_->numberOfKeysets(); ++k)
            rows.push_back({ "\n" + QString::fromStdString(modelData_->keysetAtIndex(k)->name()), false, true,
                             QIcon(keysetIcon(k)), {} });
        break;
    case 1:
        for (int l = 0; l < kLayers; ++l)
            rows.push_back({ QString("Layer %1").arg(l + 1), false, true, {}, {} });
        break;
    case 2: {
        // Groups are listed from the first layer of the model's selected keyset, whichever layer
        // is selected. The control column differs: it follows the browser's own selection.
        const QNLKeyset* keyset = modelData_->selectedKeyset();
        const QNLLayer* layer = keyset ? keyset->layerAtIndex(0) : nullptr;
        for (std::size_t g = 0; layer && g < layer->groups().size(); ++g) {
            const auto name = ownerController_ ? ownerController_->constantServer().dataModelGroupNameForGroup(std::int32_t(g))
                                               : std::nullopt;
            const QPixmap icon = g < groupIcons_.size() ? groupIcons_[g] : QPixmap();
            rows.push_back({ name ? QString::fromUtf8(name->data(), int(name->size())) : QString(), false, true,
                             icon.isNull() ? QIcon() : QIcon(icon), {} });
        }
        break;
    }
    case 3:
        // The row count is not known beforehand; the loop runs until controlForRow() returns null.
        // With no group selected that happens at row 0 and the column is empty.
        for (int row = 0; controlForRow(row); ++row)
            rows.push_back({ {}, true, true, {}, attributedControlDescriptorForRow(row) });
        break;
    default:
        break;
    }
    return rows;
}

QString KeysetSummaryController::titleOfColumn(int column)
{
    static const char* const kTitles[] = { "Keyset", "Layer", "Group", "Control" };
    return column >= 0 && column < kColumns ? kTitles[column] : QString();
}

bool KeysetSummaryController::isColumnValid(int column)
{
    // The question uses up the flag: after a change, the first call for column 2 answers false and
    // clears it, and the next answers true. Columns out of range count as valid.
    if (column < 0 || column >= kColumns || !columnNeedsUpdate_[std::size_t(column)])
        return true;
    columnNeedsUpdate_[std::size_t(column)] = false;
    return false;
}

void KeysetSummaryController::handleControlPropertyChange()
{
    // The flags must be set before validation, or isColumnValid() would report the columns as
    // current and nothing would reload.
    columnNeedsUpdate_.fill(true);
    browser_->validateVisibleColumns();
    // A column loaded afresh loses its selection and closes the columns
    // after it: selecting the model's rows again opens each of them once.
    selectModelRows();
    adjustColumnsToWindowWidth();
}

void KeysetSummaryController::setBrowserPathFromData()
{
    if (!modelData_)
        return;
    browser_->loadColumnZero();
    selectModelRows();
    adjustColumnsToWindowWidth();
}

void KeysetSummaryController::selectModelRows()
{
    if (!modelData_)
        return;
    const std::int32_t rows[kColumns] = { modelData_->selectedKeysetIndex(), modelData_->selectedLayerIndex(),
                                          modelData_->selectedGroupIndex(), modelData_->selectedControlIndex() };
    // columnCount() is read again on each pass because selecting a row can open the next column.
    // If a column does not open, the loop stops there.
    for (int column = 0; column < kColumns && column < browser_->columnCount(); ++column)
        browser_->selectRowInColumn(rows[column], column);
}

int KeysetSummaryController::calcControlDescColumnWidth() const
{
    // Without a control column the result is just the padding, 24. The width is rounded up so that
    // a fraction of a point does not cut the text: 300.2 gives 301 + 24 = 325.
    double widest = 0;
    if (browser_->columnCount() > 3) {
        for (int row = 0; row < int(browser_->rowsOfColumn(3).size()); ++row) {
            double width = 0;
            attributedControlDescriptorForRow(row, &width);
            widest = std::max(widest, width);
        }
    }
    return int(std::ceil(widest)) + kTextPadding;
}

void KeysetSummaryController::adjustColumnsToWindowWidth()
{
    int x = kLeftMargin;
    for (int column = 0; column < 3; ++column) {
        browser_->setWidthOfColumn(column, kFixedWidths[column]);
        x += kFixedWidths[column];
    }
    // In a window 800 wide x is 6 + 200 + 126 + 150 = 482, which leaves 318. A widest text needing
    // 325 wins over that, and the browser becomes wider than the window.
    browser_->setWidthOfColumn(3, std::max(calcControlDescColumnWidth(), window_->width() - x));
}

int KeysetSummaryController::widthOfColumn(int column) const
{
    return column >= 0 && column < kColumns ? browser_->widthOfColumn(column) : 0;
}

void KeysetSummaryController::handleBrowserClick(int row, int column)
{
    if (!ownerController_)
        return;
    // A click on a group tells the owner nothing and only lays the widths out again, as another
    // group brings other control texts. A click on a control returns early because it leaves the
    // texts as they are; its group is taken from the browser.
    switch (column) {
    case 0:
        ownerController_->keysetChangedInSummaryWindow(row);
        break;
    case 1:
        ownerController_->layerChangedInSummaryWindow(row);
        break;
    case 3:
        ownerController_->selectionChangedInSummaryWindowToGroupAndControl(browser_->selectedRowInColumn(2), row);
        return;
    default:
        break;
    }
    adjustColumnsToWindowWidth();
}

bool KeysetSummaryController::eventFilter(QObject* watched, QEvent* event)
{
    // The control column takes up the width left over, so it has to follow the window's size. The
    // event still goes on to the base class.
    if (watched == window_.get() && event->type() == QEvent::Resize)
        adjustColumnsToWindowWidth();
    return QtWindowController::eventFilter(watched, event);
}

} // namespace editor::views
