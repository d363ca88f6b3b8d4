/*
 * Turns a control type and a tab identifier into a newly allocated editor by scanning a constant
 * table whose rows each carry a creation function. A further editor takes one more row; the lookup
 * stays as it is.
 */
#include "editor/inspector/QNLDisplayFunctionEditors.h"

#include "editor/inspector/QNLDisplayControlNameActionEditorView.h"
#include "editor/inspector/QNLDisplayTextActionEditorView.h"
#include "editor/inspector/QNLFramoraLCDButtonDisplayIconActionEditorView.h"
#include "editor/model/QNLControl.h"

namespace editor::inspector {

namespace {

// Every instantiation has the same signature whatever the editor class, so its address fits the
// table's function pointer. Editor must derive from QNLActionEditorView and take the container and
// parent in this order.
template <class Editor>
QNLActionEditorView* make(QNLActionContainer& container, QWidget* parent)
{
    return new Editor(container, parent);
}

struct DisplayEditorRow {
    std::int32_t controlType;
    const char* tab;
    QNLActionEditorView* (*make)(QNLActionContainer&, QWidget*);
};

// Columns: page (control type), tab identifier, editor.
constexpr DisplayEditorRow kDisplayEditors[] = {
    {control_type::kLCDLine, "TEXT", make<QNLLCDDisplayTextActionEditorView>},
    {control_type::kLCDLine, "ENAM", make<QNLLCDDisplayEncoderNameActionEditorView>},
    {control_type::kLCDLine, "BNAM", make<QNLLCDDisplayButtonNameActionEditorView>},
    {control_type::kLCDButtonDisplay, "TEXT", make<QNLSpanloLCDButtonDisplayTextActionEditorView>},
    {control_type::kLCDButtonDisplay, "ENAM", make<QNLSpanloLCDDisplayEncoderNameActionEditorView>},
    {control_type::kFramoraLCDButtonDisplay, "TEXT", make<QNLFramoraLCDButtonDisplayTextActionEditorView>},
    {control_type::kFramoraLCDButtonDisplay, "ICON", make<QNLFramoraLCDButtonDisplayIconActionEditorView>},
    {control_type::kFramoraLCDLine, "ENAM", make<QNLFramoraLCDDisplayButtonNameActionEditorView>},
};

} // namespace

QNLActionEditorView* makeDisplayFunctionEditor(std::int32_t controlType, std::string_view tab,
                                               QNLActionContainer& container, QWidget* parent)
{
    // The first match wins, so a second row with the same pair would be unreachable. The tab is
    // compared by content: kLCDLine with "ICON" passes no row and ends at nullptr.
    for (const DisplayEditorRow& row : kDisplayEditors)
        if (row.controlType == controlType && tab == row.tab)
            return row.make(container, parent);
    return nullptr;
}

} // namespace editor::inspector
