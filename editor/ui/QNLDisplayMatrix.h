// QNLDisplayMatrix: LCD lines shown as the cells of a matrix, one matrix per
// on-screen display group (its tag) and one cell per line (the cell's tag
// is the on-screen display index). Each cell is titled " " + the text of
// the line's display function in the selected keyset and layer; a click
// selects the display (by default through the controller's
// handleQNLDisplay).
//
//   auto* lines = new QNLDisplayMatrix(window);
//   lines->setTag(1);
//   lines->setGrid(2, 1, QSize(200, 18));
//   lines->setCells({ { .tag = 2 }, { .tag = 3 } });
//   lines->awakeFromNib();
//
// QNL_Framora_LCD_Display is the clip panel's variant: its names follow the
// panel's banks, so it also refreshes when the parameter bank changes.
#pragma once

#include "editor/ui/Matrix.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace editor {
class QNLControl;
}

namespace editor::ui {

class QNLDisplayMatrix : public Matrix {
public:
    using Action = std::function<void(std::int32_t cellTag)>;

    explicit QNLDisplayMatrix(QWidget* parent = nullptr);
    ~QNLDisplayMatrix() override;

    virtual void awakeFromNib();
    // Replaces the default action, the controller's handleQNLDisplay.
    void setAction(Action action) { action_ = std::move(action); }

    std::int32_t modelDataGroupIndex() const { return modelDataGroupIndex_; }
    void deselectCurrentCell();
    void updateDisplayText(std::int32_t cellTag);
    void updateTextForDisplayGroup(std::int32_t cellTag, std::int32_t onscreenGroup);
    void setDisplayTextForCell(const QString& text, std::int32_t cellTag);

protected:
    void observe(const char* name, void (QNLDisplayMatrix::*handler)(const void* userInfo));
    void handleLayerOrKeysetChange(const void* userInfo);

private:
    void handleControlChange(const void* userInfo);
    void handleDisplayChange(const void* userInfo);
    void handleRemoteDisplayChange(const void* userInfo);
    void handleControlUserNameChange(const void* userInfo);
    // The model's display of on-screen (group, cell) in the selected keyset
    // and layer.
    QNLControl* displayFor(std::int32_t onscreenGroup, std::int32_t cellTag) const;

    std::int32_t modelDataGroupIndex_ = 0;
    Action action_;
};

class QNL_Framora_LCD_Display : public QNLDisplayMatrix {
public:
    using QNLDisplayMatrix::QNLDisplayMatrix;
    void awakeFromNib() override;
};

} // namespace editor::ui
