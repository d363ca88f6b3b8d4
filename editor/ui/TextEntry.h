// TextEntry: what the user entered in a one-line field, reported once per
// edit. Qt's editingFinished comes at Return and at a focus loss after the
// text changed, also when code changed it (setText) and, on some Qt
// versions, again at the focus loss that follows Return. onTextEntered
// runs `entered` only when the user changed the text since the field last
// reported or code last set it: a text that code shows is no edit, and
// leaving a field after Return reports nothing more.
//
//   ui::onTextEntered(*nameField, *this, [this] { nameChanged(nameField->text()); });
//
// The connection ends with the field or with `context`. Main thread only.
#pragma once

#include <QMetaObject>

#include <functional>

class QLineEdit;
class QObject;
class QWidget;

namespace editor::ui {

QMetaObject::Connection onTextEntered(QLineEdit& field, const QObject& context, std::function<void()> entered);

// Drops what the user typed into the fields inside `view` and has not
// entered: no later Return or focus loss reports it. For a view about to
// show another object, whose fields the user's text was not meant for.
void dropTextEntries(QWidget& view);

} // namespace editor::ui
