// KeysetSummaryController: the keyset summary window, the whole model in a
// four-column browser: keysets, their four layers, the control groups and
// the controls of a group, each control with its user name and the
// description of its action. It follows the selection made elsewhere (by
// rows: keyset index, layer, data group, control index, so that names
// holding any character select the right rows), reloads when controls,
// names or the keyset list change, and hands the user's clicks to the
// application controller.
//
//   auto summary = std::make_unique<VYR7kKeysetSummaryController>(model, controller);
//   summary->makeKeyAndOrderFront();
//
// Column widths: 200, 126 and 150 points, and the control column the rest
// of the window (at least its widest text + 24); rows are 36 points high
// (KeysetGroupColumnBrowserCell). Main thread only.
#pragma once

#include "editor/ui/QtWindowController.h"
#include "editor/ui/ColumnBrowser.h"

#include <QObject>
#include <QPixmap>
#include <QSize>

#include <array>
#include <memory>
#include <vector>

namespace editor {
class QNLControl;
class QNLController;
class QNLModelData;
}

namespace editor::views {

// The summary browser's cell: the width its contents ask for, a fixed
// height that holds a 32-point icon beside two lines of a keyset's title.
struct KeysetGroupColumnBrowserCell {
    static constexpr int kHeight = 36;
    static QSize cellSizeForBounds(const QSize& natural) { return { natural.width(), kHeight }; }
};

class KeysetSummaryController : public ui::QtWindowController, private ui::ColumnBrowserDataSource {
public:
    static constexpr int kColumns = 4;
    static constexpr int kGroupIconSize = 32;

    KeysetSummaryController(QNLModelData* model, QNLController* owner, const std::string& nibName);
    ~KeysetSummaryController() override;

    // The summary made last.
    static KeysetSummaryController* defaultKeysetSummaryController();

    QWidget& window() const { return *window_; }
    ui::ColumnBrowser& browser() const { return *browser_; }
    // Width of a column as the window lays it out now.
    int widthOfColumn(int column) const;
    // The control column's text of `row` as rich text; `width` gets its
    // width in points.
    QString attributedControlDescriptorForRow(int row, double* width = nullptr) const;

    void setBrowserPathFromData();
    void adjustColumnsToWindowWidth();

private:
    std::vector<ui::BrowserRow> rowsOfColumn(int column) override;
    QString titleOfColumn(int column) override;
    bool isColumnValid(int column) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void handleBrowserClick(int row, int column);
    void handleControlPropertyChange();
    // Selects the model's keyset, layer, group and control, column by column.
    void selectModelRows();
    QNLControl* controlForRow(int row) const;
    int calcControlDescColumnWidth() const;
    QPixmap keysetIcon(int keyset) const;

    QNLModelData* modelData_;
    QNLController* ownerController_;
    std::unique_ptr<QWidget> window_;
    ui::ColumnBrowser* browser_;
    std::array<bool, kColumns> columnNeedsUpdate_ {};
    std::vector<QPixmap> groupIcons_;
};

class VYR7kKeysetSummaryController : public KeysetSummaryController {
public:
    static constexpr const char* kNibName = "Summary";
    VYR7kKeysetSummaryController(QNLModelData* model, QNLController* owner)
        : KeysetSummaryController(model, owner, kNibName)
    {
    }
};

} // namespace editor::views
