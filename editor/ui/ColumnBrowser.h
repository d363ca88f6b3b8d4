// ColumnBrowser: a hierarchy shown in columns side by side (the command
// library, the element paths). A data source gives each column's rows; a
// branch row opens the next column when it is selected, a leaf row ends
// the path, a disabled row can be neither selected nor opened.
//
//   struct Library : ColumnBrowserDataSource { ... };
//   ColumnBrowser browser;
//   browser.setDataSource(&library);
//   browser.loadColumnZero();
//   browser.selectRowInColumn(2, 0);      // opens column 1 when row 2 is a branch
//   QObject::connect(&browser, &ColumnBrowser::rowDoubleClicked, ...);
//
// Rows are addressed by (row, column); names are shown as they are (a name
// may hold any character, "|" and "/" included: nothing is parsed out of
// them). A row's text is plain, or rich text when `richText` is set (the
// attributed form). Before the browser shows a column again it asks the
// data source whether the column is still valid (isColumnValid) and loads
// it afresh when not (validateVisibleColumns). Each column has its own
// width; rows are as high as their contents unless a cell-size hook says
// otherwise (the browser's cell class). Main thread only; the data source
// outlives the browser's use of it.
#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QHBoxLayout;
class QListWidget;

namespace editor::ui {

struct BrowserRow {
    QString title;
    bool leaf = true;
    bool enabled = true;
    QIcon icon;
    // Rich text shown instead of the title when not empty.
    QString richText;
};

class ColumnBrowserDataSource {
public:
    virtual ~ColumnBrowserDataSource() = default;
    // The rows of `column`, given the selected rows of the columns before.
    virtual std::vector<BrowserRow> rowsOfColumn(int column) = 0;
    virtual QString titleOfColumn(int /*column*/) { return {}; }
    virtual bool isColumnValid(int /*column*/) { return true; }
};

class ColumnBrowser : public QWidget {
    Q_OBJECT

public:
    explicit ColumnBrowser(QWidget* parent = nullptr);
    ~ColumnBrowser() override;

    // The size of a row from the size its contents ask for.
    using CellSizeHook = std::function<QSize(const QSize& natural)>;

    void setDataSource(ColumnBrowserDataSource* source) { source_ = source; }
    // Width of `column` in points (160 unless set), kept while the column
    // closes and opens again.
    void setWidthOfColumn(int column, int width);
    int widthOfColumn(int column) const;
    // Every row's size from now on; none: the natural size.
    void setCellSizeHook(CellSizeHook hook);

    // Loads column 0 and drops every other column.
    void loadColumnZero();
    // Reloads `column` (its selection is lost, the columns after it close).
    void reloadColumn(int column);
    void validateVisibleColumns();

    // Columns shown now.
    int columnCount() const { return int(columns_.size()); }
    QString titleOfColumn(int column) const;
    const std::vector<BrowserRow>& rowsOfColumn(int column) const;
    // Selects a row (a branch opens the next column); false for a row that
    // is missing or disabled.
    bool selectRowInColumn(int row, int column);
    // -1 when nothing is selected there.
    int selectedRowInColumn(int column) const;
    // The titles of the selected rows, column by column.
    QStringList selectedPath() const;
    QListWidget* listOfColumn(int column) const;

Q_SIGNALS:
    // The user selected a row (the single action).
    void rowSelected(int row, int column);
    // The user double-clicked an enabled row (the double action).
    void rowDoubleClicked(int row, int column);
    // `column` was loaded from the data source.
    void columnLoaded(int column);

private:
    struct Column;
    void closeColumnsAfter(int column);
    void fillColumn(int column);
    void rowChanged(int column, int row);
    void addColumn();

    ColumnBrowserDataSource* source_ = nullptr;
    std::vector<int> widths_;
    CellSizeHook cellSize_;
    QHBoxLayout* layout_;
    std::vector<std::unique_ptr<Column>> columns_;
};

} // namespace editor::ui
