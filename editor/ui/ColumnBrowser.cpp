/*
 * Shows a hierarchy as list columns side by side, where choosing a branch row in one column opens
 * the next. A click and selectRowInColumn() both end in rowChanged(), which closes the deeper
 * columns and, for a branch, adds one and fills it from source_. Columns are kept in order without
 * gaps, so a column's index is its depth and its place in the layout. Fills and selections made by
 * code block the list's signals, so that they do not run the click path as well.
 */
#include "editor/ui/ColumnBrowser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace editor::ui {

namespace {

constexpr int kRowIndexRole = Qt::UserRole;
constexpr int kDefaultColumnWidth = 160;
constexpr int kMinimumColumnWidth = 20;
constexpr int kArrowWidth = 12;

// Draws the branch arrow at the right of a row that opens a column.
class BranchDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    const std::vector<BrowserRow>* rows = nullptr;
    const ColumnBrowser::CellSizeHook* cellSize = nullptr;

    // The hook gets the natural size and may change it; without a hook the natural size stands.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize natural = QStyledItemDelegate::sizeHint(option, index);
        return cellSize && *cellSize ? (*cellSize)(natural) : natural;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = index.data(kRowIndexRole).toInt();
        const bool branch = rows && row >= 0 && std::size_t(row) < rows->size() && !(*rows)[std::size_t(row)].leaf;
        // A row is as wide as the column's widest; what shows ends at the
        // column's edge, the arrow of a branch inside it and a long title
        // cut before the arrow.
        QStyleOptionViewItem shown = option;
        if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
            shown.rect.setRight(std::min(shown.rect.right(), view->viewport()->width() - 1));
        // Kept before the title's space is cut, since the arrow is placed from the full edge. With
        // a right edge of 159 the title ends at 147 and the arrow spans 150 to 155.
        const QRect r = shown.rect;
        if (branch)
            shown.rect.setRight(r.right() - kArrowWidth);
        QStyledItemDelegate::paint(painter, shown, index);
        if (!branch)
            return;
        const int mid = r.center().y();
        QPolygon arrow({QPoint(r.right() - 9, mid - 4), QPoint(r.right() - 4, mid), QPoint(r.right() - 9, mid + 4)});
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(option.palette.color(QPalette::Text));
        painter->setPen(Qt::NoPen);
        painter->drawPolygon(arrow);
        painter->restore();
    }
};

} // namespace

// The widgets belong to Qt through their parents, with frame at the top; only rows belongs to the
// Column, and the delegate points into it.
struct ColumnBrowser::Column {
    QWidget* frame = nullptr;
    QLabel* title = nullptr;
    QListWidget* list = nullptr;
    BranchDelegate* delegate = nullptr;
    std::vector<BrowserRow> rows;
};

ColumnBrowser::ColumnBrowser(QWidget* parent) : QWidget(parent), layout_(new QHBoxLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    // No gap: the columns' widths add up to the browser's, as laid out by
    // their owners; each list's frame parts them.
    layout_->setSpacing(0);
    // The stretch stays last and takes the spare width, which keeps the columns at the left.
    layout_->addStretch();
}

ColumnBrowser::~ColumnBrowser() = default;

void ColumnBrowser::setWidthOfColumn(int column, int width)
{
    if (column < 0)
        return;
    // Widths may be set before their columns exist. Setting column 2 to 10 first gives 160, 160
    // and 20: the skipped ones get the default and the last is raised to the minimum.
    if (std::size_t(column) >= widths_.size())
        widths_.resize(std::size_t(column) + 1, kDefaultColumnWidth);
    widths_[std::size_t(column)] = std::max(width, kMinimumColumnWidth);
    if (column < columnCount())
        columns_[std::size_t(column)]->frame->setFixedWidth(widths_[std::size_t(column)]);
}

int ColumnBrowser::widthOfColumn(int column) const
{
    return column >= 0 && std::size_t(column) < widths_.size() ? widths_[std::size_t(column)] : kDefaultColumnWidth;
}

void ColumnBrowser::setCellSizeHook(CellSizeHook hook)
{
    cellSize_ = std::move(hook);
    // The delegates point at cellSize_ itself, so they already see the new hook; the lists only
    // have to ask for their sizes again.
    for (auto& column : columns_)
        column->list->doItemsLayout();
}

void ColumnBrowser::addColumn()
{
    auto column = std::make_unique<Column>();
    const int index = int(columns_.size());
    column->frame = new QWidget(this);
    column->frame->setFixedWidth(widthOfColumn(index));
    auto* box = new QVBoxLayout(column->frame);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    column->title = new QLabel(column->frame);
    column->list = new QListWidget(column->frame);
    // A column is as wide as its owner makes it; it never scrolls sideways.
    column->list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->delegate = new BranchDelegate(column->list);
    // This address holds while columns_ grows, because each Column is allocated on its own.
    column->delegate->rows = &column->rows;
    column->delegate->cellSize = &cellSize_;
    column->list->setItemDelegate(column->delegate);
    box->addWidget(column->title);
    box->addWidget(column->list);
    connect(column->list, &QListWidget::currentRowChanged, this, [this, index](int row) {
        // The next column is opened or closed before rowSelected goes out, so a receiver finds the
        // browser up to date. A cleared selection only closes columns.
        rowChanged(index, row);
        if (row >= 0)
            Q_EMIT rowSelected(row, index);
    });
    connect(column->list, &QListWidget::itemDoubleClicked, this, [this, index](QListWidgetItem* item) {
        if (item->flags() & Qt::ItemIsEnabled)
            Q_EMIT rowDoubleClicked(item->data(kRowIndexRole).toInt(), index);
    });
    layout_->insertWidget(index, column->frame);
    columns_.push_back(std::move(column));
}

void ColumnBrowser::closeColumnsAfter(int column)
{
    while (int(columns_.size()) > column + 1) {
        // Deletion waits for the event loop, so a list still delivering a signal is not destroyed
        // under it. Hiding comes before pop_back() because the delegate paints from the rows freed
        // there.
        columns_.back()->frame->deleteLater();
        columns_.back()->frame->hide();
        columns_.pop_back();
    }
}

void ColumnBrowser::fillColumn(int column)
{
    Column& c = *columns_[std::size_t(column)];
    c.rows = source_ ? source_->rowsOfColumn(column) : std::vector<BrowserRow> {};
    c.title->setText(source_ ? source_->titleOfColumn(column) : QString());
    // Clearing and adding items can move the current row, which would otherwise reach rowChanged()
    // in the middle of the fill.
    const QSignalBlocker blocker(c.list);
    c.list->clear();
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        const BrowserRow& row = c.rows[i];
        // A row with rich text gets no plain text, as the label placed over it would be drawn on
        // top of it.
        auto* item = new QListWidgetItem(row.icon, row.richText.isEmpty() ? row.title : QString(), c.list);
        item->setData(kRowIndexRole, int(i));
        if (!row.enabled)
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
        if (!row.richText.isEmpty()) {
            auto* label = new QLabel(row.richText);
            label->setTextFormat(Qt::RichText);
            c.list->setItemWidget(item, label);
        }
    }
    // A filled column starts without a selection, so filling one never opens the next by itself.
    c.list->setCurrentRow(-1);
    Q_EMIT columnLoaded(column);
}

// Starts over: every column goes, the first included, and a new one is filled.
void ColumnBrowser::loadColumnZero()
{
    closeColumnsAfter(-1);
    addColumn();
    fillColumn(0);
}

void ColumnBrowser::reloadColumn(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    // The deeper columns came from a selection that the refill drops.
    closeColumnsAfter(column);
    fillColumn(column);
}

void ColumnBrowser::validateVisibleColumns()
{
    for (int column = 0; column < columnCount(); ++column)
        if (source_ && !source_->isColumnValid(column)) {
            // One reload is enough: going from the left, it closes every column after the first
            // invalid one.
            reloadColumn(column);
            return;
        }
}

QString ColumnBrowser::titleOfColumn(int column) const
{
    return column >= 0 && column < columnCount() ? columns_[std::size_t(column)]->title->text() : QString();
}

const std::vector<BrowserRow>& ColumnBrowser::rowsOfColumn(int column) const
{
    static const std::vector<BrowserRow> none;
    return column >= 0 && column < columnCount() ? columns_[std::size_t(column)]->rows : none;
}

// Selects as a click does but without emitting rowSelected. With the list's signals blocked,
// rowChanged() is called by hand, so choosing the current row again also rebuilds the next column.
bool ColumnBrowser::selectRowInColumn(int row, int column)
{
    if (column < 0 || column >= columnCount())
        return false;
    const auto& rows = columns_[std::size_t(column)]->rows;
    if (row < 0 || std::size_t(row) >= rows.size() || !rows[std::size_t(row)].enabled)
        return false;
    QListWidget* list = columns_[std::size_t(column)]->list;
    const QSignalBlocker blocker(list);
    list->setCurrentRow(row);
    rowChanged(column, row);
    return true;
}

int ColumnBrowser::selectedRowInColumn(int column) const
{
    return column >= 0 && column < columnCount() ? columns_[std::size_t(column)]->list->currentRow() : -1;
}

// Joins the titles from the left up to the first column without a selection, so a newly opened
// last column adds nothing.
QStringList ColumnBrowser::selectedPath() const
{
    QStringList path;
    for (int column = 0; column < columnCount(); ++column) {
        const int row = selectedRowInColumn(column);
        if (row < 0)
            break;
        path << columns_[std::size_t(column)]->rows[std::size_t(row)].title;
    }
    return path;
}

QListWidget* ColumnBrowser::listOfColumn(int column) const
{
    return column >= 0 && column < columnCount() ? columns_[std::size_t(column)]->list : nullptr;
}

void ColumnBrowser::rowChanged(int column, int row)
{
    // Must come before addColumn(), which appends: a branch chosen in column 1 of four leaves
    // columns 0 and 1, and the new one becomes column 2.
    closeColumnsAfter(column);
    const auto& rows = columns_[std::size_t(column)]->rows;
    if (row < 0 || std::size_t(row) >= rows.size() || rows[std::size_t(row)].leaf)
        return;
    addColumn();
    fillColumn(column + 1);
}

} // namespace editor::ui
