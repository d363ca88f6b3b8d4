/*
 * Shows a setup page and keeps its widgets and the page's models in step. Each bound model gets a
 * callback that copies its state into the widget, while the widget's signals carry the user's
 * input back to the model. The constructor adds the address and status sections only when the page
 * is of the matching controller class, but the help section to every page. Since the callbacks
 * refer to widgets, the destructor has to clear them, and the page and its models must still exist
 * at that moment.
 */
#include "editor/views/SetupPageView.h"

#include "editor/app/QNLEthernetSetupViewController.h"
#include "editor/app/QNLSetupViewController.h"
#include "editor/app/vyr7kEthernetSetupViewController.h"
#include "editor/ui/Matrix.h"

#include <QLabel>
#include <QTextBrowser>

namespace editor::views {

namespace {
// The page's layout, top-left origin, in points.
constexpr QSize kPageSize(440, 300);
// Labels end at x = 140 and controls begin at 145, which leaves a gap of 5.
constexpr int kLabelWidth = 140;
constexpr int kControlsLeft = 145;
constexpr int kRowHeight = 22;
constexpr int kAddressTop = 2;
constexpr int kPortTop = 32;
constexpr int kIpFieldWidth = 44;
// Measured from left edge to left edge: the four address fields start at 145, 195, 245 and 295,
// each 44 wide with a gap of 6.
constexpr int kIpFieldStep = 50;
constexpr int kPortFieldWidth = 70;
constexpr int kHelpIndexTop = 160;
constexpr QSize kHelpCellSize(70, kRowHeight);
// Starts 6 below the help index, which ends at 160 + 22 = 182, and reaches the page's lower edge
// at 188 + 112 = 300.
constexpr QRect kHelpDisplayFrame(0, 188, 440, 112);

// The status matrices: matrix tag, label, top, cell width; the cells carry
// the titles of the statuses they stand for.
struct StatusRow {
    // Serves both to find the model among the controller's status matrices and as the tag of the
    // widget that shows it, so the two must stay equal.
    int tag;
    const char* label;
    int top;
    int cellWidth;
};
constexpr StatusRow kStatusRows[] = {
    { 10, "Irisyne:", 66, 95 },
    { 11, "Wayvern:", 94, 72 },
    { 12, "Framora:", 122, 95 },
};
void addLabel(QWidget* parent, const char* text, int top)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setGeometry(0, top, kLabelWidth, kRowHeight);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// The model's cells as the kit's matrix draws them.
std::vector<ui::MatrixCell> cellsOf(const QNLMatrix& model, const std::function<QString(const QNLCell&)>& title)
{
    // The title comes from a function because help cells are numbered while status cells show
    // their own titles. The other values are taken from the model or are the same for every cell.
    std::vector<ui::MatrixCell> cells;
    for (const QNLCell& cell : model.cells())
        cells.push_back({ .tag = cell.tag,
                          .state = cell.on ? 1 : 0,
                          .title = title(cell),
                          .image = {},
                          .alternateImage = {},
                          .enabled = cell.enabled,
                          .transparent = false,
                          .titleColor = Qt::black });
    return cells;
}
} // namespace

SetupPageView::SetupPageView(QNLSetupViewController& page, QWidget* parent) : QWidget(parent), page_(page)
{
    setObjectName(QString::fromStdString(page.nibName()));
    resize(kPageSize);
    addAddressFields();
    addStatusMatrices();
    addHelp();
}

SetupPageView::~SetupPageView()
{
    // The page and its models can live longer than this view. A callback left in place would write
    // to deleted widgets at the next change.
    page_.helpChanged = nullptr;
    for (QNLTextField* field : boundFields_)
        field->changed = nullptr;
    for (QNLMatrix* matrix : boundMatrices_)
        matrix->changed = nullptr;
}

ui::Matrix* SetupPageView::statusMatrix(int tag) const
{
    for (ui::Matrix* matrix : statusMatrices_) {
        // The slots stay null on pages that have no status section, so each is tested before its
        // tag is read.
        if (matrix && matrix->tag() == tag)
            return matrix;
    }
    return nullptr;
}

void SetupPageView::addAddressFields()
{
    auto* ethernet = dynamic_cast<QNLEthernetSetupViewController*>(&page_);
    if (!ethernet)
        return;
    addLabel(this, "Surface IP address:", kAddressTop);
    for (int part = 0; part < 4; ++part) {
        auto* field = new ui::TextField(this);
        field->setObjectName(QStringLiteral("ipField%1").arg(part + 1));
        field->setTag(part);
        // Part 2, for example, starts at 145 + 2 * 50 = 245.
        field->setGeometry(kControlsLeft + part * kIpFieldStep, kAddressTop, kIpFieldWidth, kRowHeight);
        ipFields_[std::size_t(part)] = field;
        bindField(*field, ethernet->ipField(part));
    }
    addLabel(this, "Port:", kPortTop);
    portField_ = new ui::TextField(this);
    portField_->setObjectName(QStringLiteral("portField"));
    portField_->setGeometry(kControlsLeft, kPortTop, kPortFieldWidth, kRowHeight);
    bindField(*portField_, ethernet->portField());
}

void SetupPageView::addStatusMatrices()
{
    auto* console = dynamic_cast<vyr7kEthernetSetupViewController*>(&page_);
    if (!console)
        return;
    std::size_t index = 0;
    for (const StatusRow& row : kStatusRows) {
        QNLMatrix* model = console->statusMatrices().matrixWithTag(row.tag);
        addLabel(this, row.label, row.top);
        auto* matrix = new ui::Matrix(this);
        matrix->setTag(row.tag);
        matrix->move(kControlsLeft, row.top);
        // One row with a column for every cell of the model, so the grid has to be sized from the
        // model before its cells are shown.
        matrix->setGrid(1, int(model->cells().size()), QSize(row.cellWidth, kRowHeight));
        statusMatrices_[index++] = matrix;
        bindMatrix(*matrix, *model);
        connect(matrix, &ui::Matrix::activated, this, [console, model, tag = row.tag](int cellTag) {
            // The cell is selected first because the controller is told only the matrix's tag, not
            // which cell was clicked.
            model->selectCellWithTag(cellTag);
            console->handleStatusPrefRadioGroups(tag);
        });
    }
}

void SetupPageView::addHelp()
{
    QNLMatrix& model = page_.helpIndex();
    helpIndex_ = new ui::Matrix(this);
    helpIndex_->setObjectName(QStringLiteral("helpIndex"));
    helpIndex_->move(0, kHelpIndexTop);
    helpIndex_->setGrid(1, int(model.cells().size()), kHelpCellSize, QSize(4, 0));
    bindMatrix(*helpIndex_, model);
    connect(helpIndex_, &ui::Matrix::activated, this, [this, &model](int cellTag) {
        // handleHelpIndex takes no argument, so the model must already hold the chosen page when
        // it is called.
        model.selectCellWithTag(cellTag);
        page_.handleHelpIndex();
    });
    helpDisplay_ = new QTextBrowser(this);
    helpDisplay_->setObjectName(QStringLiteral("helpDisplay"));
    helpDisplay_->setGeometry(kHelpDisplayFrame);
    // The help pages are the bundle's; nothing is fetched from elsewhere.
    helpDisplay_->setOpenLinks(false);
    const auto showHelp = [this] { helpDisplay_->setHtml(QString::fromStdString(page_.helpText())); };
    page_.helpChanged = showHelp;
    // The callback runs only on later changes, so the text present now is shown by a direct call.
    showHelp();
}

void SetupPageView::bindField(ui::TextField& view, QNLTextField& model)
{
    const auto show = [&view, &model] {
        const QString text = QString::fromStdString(model.text());
        // Setting a text moves the cursor to the end of the field. Skipping equal texts lets the
        // user type in the middle while the model reports each change back.
        if (view.text() != text)
            view.setText(text);
    };
    model.changed = show;
    boundFields_.push_back(&model);
    show();
    // textEdited is sent for the user's typing but not for setText, so a text coming from the
    // model is not fed back to it.
    connect(&view, &QLineEdit::textEdited, this, [&model](const QString& text) { model.typeText(text.toStdString()); });
}

void SetupPageView::bindMatrix(ui::Matrix& view, QNLMatrix& model)
{
    // The help index is recognised by its address, not by a tag. Its cells count from zero, so tag
    // 0 is titled "Page 1".
    const bool isHelp = &model == &page_.helpIndex();
    const auto show = [&view, &model, isHelp] {
        view.setCells(cellsOf(model, [isHelp](const QNLCell& cell) {
            return isHelp ? QStringLiteral("Page %1").arg(cell.tag + 1) : QString::fromStdString(cell.title);
        }));
        // The selection is applied after the cells are replaced, so it refers to the new ones. A
        // model with nothing selected makes no selection call.
        if (const auto selected = model.selectedTag())
            view.selectCellWithTag(*selected);
    };
    model.changed = show;
    boundMatrices_.push_back(&model);
    show();
}

} // namespace editor::views
