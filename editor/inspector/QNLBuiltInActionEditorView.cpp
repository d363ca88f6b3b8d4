/*
 * Fills a two-column browser from the command list held by the editing object, and turns the
 * selected pair of rows back into a stored command. A keyset change reloads the list, then the
 * browser and the title, and ends by selecting the rows of the stored command. In the other
 * direction, a double click hands both row indexes to the editing object and emits its signals
 * only if the command was accepted. Rows and list entries share their indexes, so the browser has
 * to be reloaded whenever the list is.
 */
#include "editor/inspector/QNLBuiltInActionEditorView.h"

#include "editor/app/QNLNotificationNames.h"
#include "editor/inspector/QNLActionContainer.h"
#include "editor/model/QNLModelData.h"
#include "editor/ui/ColumnBrowser.h"
#include "editor/ui/EditorFonts.h"
#include "ipc/ArchiveKeys.h"
#include "platform/app/NotificationCenter.h"
#include "platform/log/Log.h"

#include <QLabel>
#include <QVBoxLayout>

namespace editor::inspector {

namespace {

// The one tag that updateActionWithDataFromSender accepts in this editor.
constexpr int kBrowserTag = 0;
constexpr int kBrowserFontPixels = 10;
constexpr int kColumnWidth = 170;
constexpr char kPathSeparator = '|';

QString text(const std::string& s) { return QString::fromStdString(s); }

} // namespace

// The browser's rows: the groups of the editor's list, then the commands
// of the group selected in column 0.
class QNLBuiltInActionEditorView::Library final : public ui::ColumnBrowserDataSource {
public:
    explicit Library(const QNLBuiltInActionEditorView& view) : view_(view) {}

    // Rows keep the order and count of the list, separators included, so a row index is also an
    // index into the list. Without a list, or for a column past 1, the result is empty.
    std::vector<ui::BrowserRow> rowsOfColumn(int column) override
    {
        std::vector<ui::BrowserRow> rows;
        const auto& list = view_.editing().commandList();
        if (!list)
            return rows;
        if (column == 0) {
            for (const BuiltInCommandGroup& group : *list) {
                ui::BrowserRow& row = rows.emplace_back();
                row.title = text(group.name);
                row.leaf = group.isSeparator();
                row.enabled = !group.isSeparator();
            }
            return rows;
        }
        // Column 1 depends on the selection in column 0, so a group must be selected before its
        // commands are read. With three groups, rows 0 to 2 give commands, while -1 and 3 give no
        // rows.
        const int group = view_.browser()->selectedRowInColumn(0);
        if (column != 1 || group < 0 || std::size_t(group) >= list->size())
            return rows;
        for (const auto& command : (*list)[std::size_t(group)].commands)
            rows.emplace_back().title = text(*command.string(archive_keys::built_in_action::kCommandName));
        return rows;
    }

private:
    // The view owns this object through library_, so the reference stays valid for as long as the
    // object exists.
    const QNLBuiltInActionEditorView& view_;
};

// The library only stores the reference it is given, so it can be made before browser_ is set. The
// title stays blank until handleKeysetChange first runs.
QNLBuiltInActionEditorView::QNLBuiltInActionEditorView(const BuiltInEditorKind& kind, QNLActionContainer& container,
                                                       int titleFontSize, QWidget* parent)
    : QNLActionEditorView(container, parent), editing_(kind, container), library_(std::make_unique<Library>(*this))
{
    browserTitle_ = new QLabel(contentView());
    browserTitle_->setFont(ui::editorFont(titleFontSize));
    contentLayout()->addWidget(browserTitle_);
    browser_ = new ui::ColumnBrowser(contentView());
    browser_->setFont(ui::editorFont(kBrowserFontPixels));
    for (int column = 0; column < 2; ++column)
        browser_->setWidthOfColumn(column, kColumnWidth);
    browser_->setMinimumHeight(180);
    // Set only once browser_ is assigned, because rowsOfColumn asks the view's browser for the
    // selected group.
    browser_->setDataSource(library_.get());
    connect(browser_, &ui::ColumnBrowser::rowDoubleClicked, this, [this](int, int column) { browserDoubleClick(column); });
    contentLayout()->addWidget(browser_);
    platform::app::NotificationCenter::defaultCenter().addObserver(
        notification::kSelectedKeysetChange, platform::app::kAnySender, this,
        [this](const platform::app::Notification&) { handleKeysetChange(); });
}

// The observer goes with the base; the browser drops its data source first.
QNLBuiltInActionEditorView::~QNLBuiltInActionEditorView() { browser_->setDataSource(nullptr); }

// The order matters: the data source reads the list that reload replaces, and updateForNewAction
// searches the rows that loadColumnZero brings in. Without a model the editing object is given a
// null keyset.
void QNLBuiltInActionEditorView::handleKeysetChange()
{
    const QNLModelData* model = QNLModelData::defaultModelData();
    editing_.reload(model ? model->selectedKeyset() : nullptr);
    browser_->loadColumnZero();
    browserTitle_->setText(text(editing_.title()));
    updateForNewAction();
}

// Gives the deepest column with a selection, or -1. It scans from the right because a selected
// command has a selected group to its left: group and command give 1, a group alone gives 0.
int QNLBuiltInActionEditorView::selectedColumn() const
{
    for (int column = browser_->columnCount() - 1; column >= 0; --column)
        if (browser_->selectedRowInColumn(column) >= 0)
            return column;
    return -1;
}

// Acts only when the last column was clicked and also holds a selection. With two columns last is
// 1, so a double click on a group in column 0 is dropped.
void QNLBuiltInActionEditorView::browserDoubleClick(int column)
{
    const int last = browser_->columnCount() - 1;
    if (column != last || selectedColumn() != last)
        return;
    // A refused command ends here, so neither signal is emitted. This path stores and reports by
    // itself and does not pass through handleActionParameterChange.
    if (!editing_.chooseCommand(browser_->selectedRowInColumn(0), browser_->selectedRowInColumn(1)))
        return;
    Q_EMIT actionEdited();
    if (const auto stored = editing_.storedCommand())
        Q_EMIT userNameChosen(text(stored->command));
}

void QNLBuiltInActionEditorView::updateActionWithDataFromSender(int tag)
{
    const int column = selectedColumn();
    // The test for column <= 0 rejects both no selection (-1) and a group without a command (0).
    if (tag != kBrowserTag || column <= 0 || column != browser_->columnCount() - 1)
        return;
    editing_.chooseCommand(browser_->selectedRowInColumn(0), browser_->selectedRowInColumn(1));
}

void QNLBuiltInActionEditorView::updateForNewAction()
{
    const auto stored = editing_.storedCommand();
    if (!stored)
        return;
    // The stored command is known by names, not by row indexes, so rows are matched by title. The
    // first match wins if titles repeat, and -1 means none.
    const auto rowTitled = [this](int column, const std::string& title) {
        const auto& rows = browser_->rowsOfColumn(column);
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (rows[row].title == text(title))
                return int(row);
        return -1;
    };
    const int group = rowTitled(0, stored->group);
    // The group has to be selected before column 1 is searched, since the rows of column 1 are
    // those of the selected group.
    if (group >= 0 && browser_->selectRowInColumn(group, 0)) {
        const int command = rowTitled(1, stored->command);
        if (command >= 0 && browser_->selectRowInColumn(command, 1))
            return;
    }
    // Reached when either name is missing or either selection is refused. A group that was found
    // is not deselected again.
    const std::string path = kPathSeparator + stored->group + kPathSeparator + stored->command;
    platform::log::error("browser setPath:%s failed", path.c_str());
}

// The new editor has no parent, so the caller must place it under one or delete it.
QNLActionEditorView* makeBuiltInEditor(std::int32_t controlType, QNLActionContainer& container, int titleFontSize)
{
    const BuiltInEditorKind* kind = builtInEditorForControlType(controlType);
    return kind ? new QNLBuiltInActionEditorView(*kind, container, titleFontSize) : nullptr;
}

} // namespace editor::inspector
