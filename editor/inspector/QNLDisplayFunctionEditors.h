// QNLDisplayFunctionEditors: which display-function editor fills a tab of a
// display page. The LCD line takes custom text ("TEXT"), encoder names
// ("ENAM") and button names ("BNAM"); the LCD buttons of the unit with rows
// of LCD buttons take lines of text and three lines of encoder names; the
// panel's LCD buttons take lines of text and an icon ("ICON"); the panel's
// LCD line takes its button names ("ENAM").
#pragma once

#include <cstdint>
#include <string_view>

class QWidget;

namespace editor::inspector {

class QNLActionContainer;
class QNLActionEditorView;

// A new editor for tab `tab` of the page of `controlType`, or nullptr when
// that tab is not a display function's.
QNLActionEditorView* makeDisplayFunctionEditor(std::int32_t controlType, std::string_view tab,
                                               QNLActionContainer& container, QWidget* parent = nullptr);

} // namespace editor::inspector
