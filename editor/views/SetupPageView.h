// SetupPageView: the view of a first-run setup page (the layout named by
// the page's nib, "vyr7kEthernet_Initial_Setup" for this console): the
// surface's address in `ipField1` to `ipField4` and its port in
// `portField`, the status matrices of the Irisyne (tag 10), Wayvern (11)
// and Framora (12) units with each cell's state and enabled flag, the help
// index (a cell per help page, tagged with its number) and `helpDisplay`,
// which shows the current help page's HTML.
//
// The view edits the page's models and shows what they hold: typing goes
// into the page's fields, a click on a status cell runs the page's status
// rules, a click on the help index shows that page. A page without an
// address or statuses (the generic one) shows its help only.
//
// The page outlives the view; main thread only.
#pragma once

#include "editor/ui/TaggedControls.h"

#include <QWidget>

#include <array>
#include <vector>

class QTextBrowser;

namespace editor {
class QNLMatrix;
class QNLSetupViewController;
class QNLTextField;
} // namespace editor

namespace editor::ui {
class Matrix;
} // namespace editor::ui

namespace editor::views {

class SetupPageView : public QWidget {
    Q_OBJECT

public:
    explicit SetupPageView(QNLSetupViewController& page, QWidget* parent = nullptr);
    ~SetupPageView() override;

    // Part 0 is the first of the address; none on a page without one.
    ui::TextField* ipField(int part) const { return ipFields_[std::size_t(part)]; }
    ui::TextField* portField() const { return portField_; }
    // The matrix tagged `tag` (10, 11, 12); none for another tag.
    ui::Matrix* statusMatrix(int tag) const;
    ui::Matrix* helpIndex() const { return helpIndex_; }
    QTextBrowser* helpDisplay() const { return helpDisplay_; }

private:
    void addAddressFields();
    void addStatusMatrices();
    void addHelp();
    void bindField(ui::TextField& view, QNLTextField& model);
    void bindMatrix(ui::Matrix& view, QNLMatrix& model);

    QNLSetupViewController& page_;
    std::array<ui::TextField*, 4> ipFields_ {};
    ui::TextField* portField_ = nullptr;
    std::array<ui::Matrix*, 3> statusMatrices_ {};
    ui::Matrix* helpIndex_ = nullptr;
    QTextBrowser* helpDisplay_ = nullptr;
    // The models whose callbacks this view set, cleared when it goes.
    std::vector<QNLTextField*> boundFields_;
    std::vector<QNLMatrix*> boundMatrices_;
};

} // namespace editor::views
