// Matrix: a grid of cells drawn with QPainter, the editor's form of a
// matrix of buttons. The matrix has a tag (an on-screen group number in the
// surface's picture) and each cell a tag (its control index), a state (0
// off, 1 on: drawn lit), a title, an image for each state, an enabled flag
// and a transparent flag (a transparent cell is not drawn but still takes
// clicks, over a part of the window's picture).
//
//   Matrix matrix(parent);
//   matrix.setGrid(1, 4, QSize(40, 20));
//   matrix.setCells({{.tag = 0, .title = "1"}, {.tag = 1, .title = "2"}, ...});
//   QObject::connect(&matrix, &Matrix::activated, [&](int cellTag) { ... });
//
// A click on an enabled cell selects it and then emits activated (the
// matrix's target and action); how the click changes states depends on the
// mode:
// - Radio: the clicked cell turns on and every other cell off;
// - Highlight: the clicked cell is drawn lit only while the button is held;
//   states stay as they are (the receiver of activated sets them).
// Selecting by tag from code changes no state and emits nothing.
//
// Cells are laid out row by row in the order given; cell sizes and spacing
// are in points. Main thread only.
#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace editor::ui {

struct MatrixCell {
    int tag = 0;
    int state = 0;
    QString title;
    // Picture names for ImageStore; the on image falls back to the off one.
    QString image;
    QString alternateImage;
    bool enabled = true;
    bool transparent = false;
    QColor titleColor = Qt::black;
};

class Matrix : public QWidget {
    Q_OBJECT

public:
    enum class Mode { Radio, Highlight };

    explicit Matrix(QWidget* parent = nullptr);

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    Mode mode() const { return mode_; }
    void setMode(Mode mode) { mode_ = mode; }

    // Rows and columns of `cellSize` with `spacing` between them; the
    // widget takes the grid's size.
    void setGrid(int rows, int columns, QSize cellSize, QSize spacing = {});
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    QRect cellFrame(int index) const;
    // The index of the cell under `point`, if any.
    std::optional<int> cellIndexAt(QPoint point) const;

    void setCells(std::vector<MatrixCell> cells);
    const std::vector<MatrixCell>& cells() const { return cells_; }
    const MatrixCell* cellWithTag(int tag) const;
    void setStateOfCellWithTag(int tag, int state);
    void setTitleOfCellWithTag(int tag, const QString& title);
    void setEnabledOfCellWithTag(int tag, bool enabled);
    // The picture names of the cell's off and on states.
    void setImageOfCellWithTag(int tag, const QString& image);
    void setAlternateImageOfCellWithTag(int tag, const QString& image);

    // Records the cell of `tag` as selected; false (selection kept) when no
    // cell has that tag.
    bool selectCellWithTag(int tag);
    const MatrixCell* selectedCell() const;
    std::optional<int> selectedTag() const;
    // The selected cell's state (nothing without a selection).
    void setStateOfSelectedCell(int state);

    // Every cell that is not transparent gets this title colour.
    void setTitleColorOfOpaqueCells(QColor color);

Q_SIGNALS:
    // A click on the cell of `cellTag`, after the selection changed.
    void activated(int cellTag);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    MatrixCell* findCell(int tag);
    void paintCell(QPainter& painter, const MatrixCell& cell, QRect frame, bool lit) const;

    int tag_ = 0;
    Mode mode_ = Mode::Radio;
    int rows_ = 0;
    int columns_ = 0;
    QSize cellSize_;
    QSize spacing_;
    std::vector<MatrixCell> cells_;
    std::optional<std::size_t> selected_;
    std::optional<std::size_t> pressed_;
};

} // namespace editor::ui
