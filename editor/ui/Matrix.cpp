/*
 * Shows a grid of cells and reports a completed click as activated() with the cell's tag. Callers
 * name cells by tag, while the selection and the press are kept as indexes into cells_, so they
 * hold only until setCells() replaces the list. Painting and hit testing both place cells with
 * cellFrame() and stop at the smaller of the cell count and the grid's capacity, so what is drawn
 * and what can be clicked stay in step.
 */
#include "editor/ui/Matrix.h"

#include "editor/ui/EditorFonts.h"
#include "editor/ui/ImageStore.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace editor::ui {

namespace {

constexpr int kTitlePixelSize = 10;
const QColor kOffFill(72, 74, 80);
const QColor kLitFill(236, 168, 48);
const QColor kEdge(24, 24, 28);

} // namespace

Matrix::Matrix(QWidget* parent) : QWidget(parent) {}

void Matrix::setGrid(int rows, int columns, QSize cellSize, QSize spacing)
{
    rows_ = std::max(rows, 0);
    columns_ = std::max(columns, 0);
    cellSize_ = cellSize;
    spacing_ = spacing;
    // Spacing lies only between cells: four columns 20 wide with a spacing of 2 give 4 x 20 + 3 x
    // 2 = 86. The inner max keeps an empty grid from getting a negative gap.
    const int width = columns_ * cellSize.width() + std::max(columns_ - 1, 0) * spacing.width();
    const int height = rows_ * cellSize.height() + std::max(rows_ - 1, 0) * spacing.height();
    setFixedSize(width, height);
    update();
}

QRect Matrix::cellFrame(int index) const
{
    // Also guards the division below against a grid without columns.
    if (columns_ <= 0 || index < 0)
        return {};
    // Cells run row by row: with four columns, index 5 is row 1, column 1, and with cells 20 wide
    // and a spacing of 2 its x is 22.
    const int row = index / columns_;
    const int column = index % columns_;
    return QRect(column * (cellSize_.width() + spacing_.width()), row * (cellSize_.height() + spacing_.height()),
                 cellSize_.width(), cellSize_.height());
}

std::optional<int> Matrix::cellIndexAt(QPoint point) const
{
    // Cells beyond the grid have no place and cannot be hit. A point in the spacing between frames
    // hits nothing either.
    const int count = std::min<int>(int(cells_.size()), rows_ * columns_);
    for (int i = 0; i < count; ++i)
        if (cellFrame(i).contains(point))
            return i;
    return std::nullopt;
}

void Matrix::setCells(std::vector<MatrixCell> cells)
{
    cells_ = std::move(cells);
    // Both are indexes into the old list and could point past the end of a shorter one.
    selected_.reset();
    pressed_.reset();
    update();
}

// The first cell wins when a tag occurs twice. The pointer leads into cells_ and must not be kept
// across setCells().
MatrixCell* Matrix::findCell(int tag)
{
    for (MatrixCell& cell : cells_)
        if (cell.tag == tag)
            return &cell;
    return nullptr;
}

// The cast only shares the search: findCell() changes nothing, and the result is const again.
const MatrixCell* Matrix::cellWithTag(int tag) const { return const_cast<Matrix*>(this)->findCell(tag); }

void Matrix::setStateOfCellWithTag(int tag, int state)
{
    if (MatrixCell* cell = findCell(tag); cell && cell->state != state) {
        cell->state = state;
        update();
    }
}

void Matrix::setTitleOfCellWithTag(int tag, const QString& title)
{
    if (MatrixCell* cell = findCell(tag)) {
        cell->title = title;
        update();
    }
}

void Matrix::setEnabledOfCellWithTag(int tag, bool enabled)
{
    if (MatrixCell* cell = findCell(tag)) {
        cell->enabled = enabled;
        update();
    }
}

void Matrix::setImageOfCellWithTag(int tag, const QString& image)
{
    if (MatrixCell* cell = findCell(tag)) {
        cell->image = image;
        update();
    }
}

void Matrix::setAlternateImageOfCellWithTag(int tag, const QString& image)
{
    if (MatrixCell* cell = findCell(tag)) {
        cell->alternateImage = image;
        update();
    }
}

bool Matrix::selectCellWithTag(int tag)
{
    MatrixCell* cell = findCell(tag);
    if (!cell)
        return false;
    // The pointer's distance from the start of the vector is the cell's index. Unlike a click,
    // this changes no state and emits nothing, and it needs no repaint because painting does not
    // look at the selection.
    selected_ = std::size_t(cell - cells_.data());
    return true;
}

const MatrixCell* Matrix::selectedCell() const { return selected_ ? &cells_[*selected_] : nullptr; }

std::optional<int> Matrix::selectedTag() const
{
    if (const MatrixCell* cell = selectedCell())
        return cell->tag;
    return std::nullopt;
}

void Matrix::setStateOfSelectedCell(int state)
{
    if (selected_)
        setStateOfCellWithTag(cells_[*selected_].tag, state);
}

void Matrix::setTitleColorOfOpaqueCells(QColor color)
{
    for (MatrixCell& cell : cells_)
        if (!cell.transparent)
            cell.titleColor = color;
    update();
}

void Matrix::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const auto index = cellIndexAt(event->position().toPoint());
    // Only the enabled flag is tested: a transparent cell is not painted but still takes clicks.
    if (!index || !cells_[std::size_t(*index)].enabled)
        return;
    pressed_ = std::size_t(*index);
    update();
}

void Matrix::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The press ends before the position is tested, so letting go elsewhere removes the highlight
    // and leaves the selection as it was.
    const std::size_t index = *pressed_;
    pressed_.reset();
    update();
    const auto under = cellIndexAt(event->position().toPoint());
    if (!under || std::size_t(*under) != index)
        return;
    selected_ = index;
    // Radio mode lights exactly the clicked cell: index 2 of four gives 0, 0, 1, 0, and clicking
    // it again keeps it lit. In other modes a click leaves the states alone.
    if (mode_ == Mode::Radio)
        for (std::size_t i = 0; i < cells_.size(); ++i)
            cells_[i].state = i == index ? 1 : 0;
    // Sent last, so a slot that asks for the selection or a state sees the result of this click.
    Q_EMIT activated(cells_[index].tag);
}

void Matrix::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int count = std::min<int>(int(cells_.size()), rows_ * columns_);
    for (int i = 0; i < count; ++i) {
        const MatrixCell& cell = cells_[std::size_t(i)];
        if (cell.transparent)
            continue;
        // An empty pressed_ equals no index, so nothing is highlighted between clicks. Outside
        // Highlight mode a press shows no change until the release.
        const bool lit = cell.state != 0 || (mode_ == Mode::Highlight && pressed_ == std::size_t(i));
        paintCell(painter, cell, cellFrame(i), lit);
    }
}

void Matrix::paintCell(QPainter& painter, const MatrixCell& cell, QRect frame, bool lit) const
{
    // A lit cell without an alternate image uses its plain one and is tinted below. An image that
    // cannot be found gives a null pixmap and the drawn shape instead.
    QPixmap image = ImageStore::image(lit && !cell.alternateImage.isEmpty() ? cell.alternateImage : cell.image);
    painter.save();
    // The opacity holds until restore(), so the picture, the tint and the title fade together.
    if (!cell.enabled)
        painter.setOpacity(0.45);
    if (!image.isNull()) {
        painter.drawPixmap(frame, image);
        if (lit && cell.alternateImage.isEmpty())
            painter.fillRect(frame, QColor(255, 190, 60, 110));
    } else {
        QPainterPath path;
        // The half-pixel inset centres the one-pixel edge on whole pixels, which keeps it sharp
        // under antialiasing.
        path.addRoundedRect(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        painter.fillPath(path, lit ? kLitFill : kOffFill);
        painter.setPen(kEdge);
        painter.drawPath(path);
    }
    if (!cell.title.isEmpty()) {
        painter.setFont(editorFont(kTitlePixelSize));
        painter.setPen(cell.titleColor);
        painter.drawText(frame, Qt::AlignCenter | Qt::TextWordWrap, cell.title);
    }
    painter.restore();
}

} // namespace editor::ui
