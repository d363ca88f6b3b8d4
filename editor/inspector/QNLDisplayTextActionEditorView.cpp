/*
 * Edits custom display text: the base class ties a check box and a text entry to the container's
 * function, while subclasses supply the fields and the class of function to build. A user's edit
 * reaches updateActionWithDataFromSender() as a tag, and makeCustomTextDisplayAction() then builds
 * a function from enteredText(). In the other direction, updateForNewAction() reads the
 * container's function and fills the fields through showText().
 */
#include "editor/inspector/QNLDisplayTextActionEditorView.h"

#include "editor/inspector/QNLActionContainer.h"
#include "editor/model/ActionTypeCodes.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/ui/TaggedControls.h"
#include "editor/ui/TextEntry.h"
#include "platform/log/Log.h"

#include <QSignalBlocker>
#include <QStringList>
#include <QVBoxLayout>

namespace editor::inspector {

namespace {

// A field of tag `tag` that reports an entered text as the editor's text
// entry, once per edit by the user.
ui::TextField* textEntry(QNLActionEditorView& editor, QWidget* parent, int tag)
{
    auto* field = new ui::TextField(parent);
    field->setTag(tag);
    // The reported tag is fixed and differs from the field's own. The fields of an LCD button
    // carry 0 to 2, and reporting the third one's 2 would be taken for kTextCheckBoxTag.
    ui::onTextEntered(*field, editor,
                      [&editor] { editor.handleActionParameterChange(QNLDisplayTextActionEditorView::kTextEntryTag); });
    return field;
}

} // namespace

QNLDisplayTextActionEditorView::QNLDisplayTextActionEditorView(QNLActionContainer& container, QWidget* parent)
    : QNLActionEditorView(container, parent)
{
    // The entry is not filled here: showText() is still pure virtual and the subclass has not
    // built its fields. showEvent() fills it once the object is complete.
    textCheckBox_ = addCheckBox("Custom Text", kTextCheckBoxTag);
}

std::unique_ptr<QNLAction> QNLDisplayTextActionEditorView::makeCustomTextDisplayAction() const
{
    platform::log::error("Override [QNLDisplayTextActionEditorView makeCustomTextDisplayAction]");
    return nullptr;
}

void QNLDisplayTextActionEditorView::updateActionWithDataFromSender(int tag)
{
    // Stays null unless the box ends up checked, so unchecking it or an unexpected tag leaves the
    // container without a function. The typed text is not touched here, and checking the box again
    // builds a function from it.
    std::unique_ptr<QNLAction> function;
    if (tag == kTextEntryTag) {
        // Without the blocker setChecked() would emit toggled in the middle of handling the text
        // edit.
        const QSignalBlocker quiet(textCheckBox_);
        textCheckBox_->setChecked(true);
    }
    if ((tag == kTextCheckBoxTag || tag == kTextEntryTag) && textCheckBox_->isChecked())
        function = makeCustomTextDisplayAction();
    action().setAction(std::move(function));
}

void QNLDisplayTextActionEditorView::updateForNewAction()
{
    // The type code is compared as well because the cast names the class shared by all the text
    // editors. A function of another type shows as an unchecked box and an empty entry.
    const auto* function = action().actionType() == actionType() ? action().actionAs<QNLDisplayTextAction>() : nullptr;
    const QSignalBlocker quiet(textCheckBox_);
    textCheckBox_->setChecked(function != nullptr);
    // A function that holds no text still checks the box, with the entry empty.
    showText(function ? QString::fromStdString(function->text().value_or(std::string())) : QString());
}

QNLLCDDisplayTextActionEditorView::QNLLCDDisplayTextActionEditorView(QNLActionContainer& container, QWidget* parent)
    : QNLDisplayTextActionEditorView(container, parent)
{
    textField_ = textEntry(*this, contentView(), kTextEntryTag);
    contentLayout()->addWidget(textField_);
    contentLayout()->addStretch();
}

std::int32_t QNLLCDDisplayTextActionEditorView::actionType() const { return action_type::kLCDDisplayText; }

std::unique_ptr<QNLAction> QNLLCDDisplayTextActionEditorView::makeCustomTextDisplayAction() const
{
    // An empty field still makes a function, one with empty text; only the check box takes the
    // function away.
    return std::make_unique<QNLLCDDisplayTextAction>(nullptr, enteredText().toStdString());
}

QString QNLLCDDisplayTextActionEditorView::enteredText() const { return textField_->text(); }

void QNLLCDDisplayTextActionEditorView::showText(const QString& text) { textField_->setText(text); }

QNLLCDButtonDisplayTextActionEditorView::QNLLCDButtonDisplayTextActionEditorView(QNLActionContainer& container,
                                                                                 QWidget* parent)
    : QNLDisplayTextActionEditorView(container, parent)
{
    auto* lines = new QWidget(contentView());
    auto* column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    // The line index is both the field's tag and its place in linesText_, and that order decides
    // which line of the joined text a field holds.
    for (int line = 0; line < kLines; ++line) {
        ui::TextField* field = textEntry(*this, lines, line);
        column->addWidget(field);
        linesText_.push_back(field);
    }
    contentLayout()->addWidget(lines);
    contentLayout()->addStretch();
}

QString QNLLCDButtonDisplayTextActionEditorView::enteredText() const
{
    QStringList lines;
    for (const QLineEdit* field : linesText_)
        lines.append(field->text());
    // Fields "A", "" and "B" give A, two line feeds, B. Three empty fields give two line feeds,
    // not an empty string.
    return lines.join(QChar(10));
}

void QNLLCDButtonDisplayTextActionEditorView::showText(const QString& text)
{
    // Splitting an empty text yields one empty line, so every field is cleared. Two lines fill
    // fields 0 and 1 and empty field 2; of four lines the last is not shown, and the next edit
    // builds the text from the three fields alone.
    const QStringList lines = text.split(QChar(10));
    for (std::size_t i = 0; i < linesText_.size(); ++i)
        linesText_[i]->setText(qsizetype(i) < lines.size() ? lines[qsizetype(i)] : QString());
}

QNLSpanloLCDButtonDisplayTextActionEditorView::QNLSpanloLCDButtonDisplayTextActionEditorView(
    QNLActionContainer& container, QWidget* parent)
    : QNLLCDButtonDisplayTextActionEditorView(container, parent)
{
}

// Has to be the type of the function built below, since updateForNewAction() compares the two and
// would otherwise show this editor's own function as absent.
std::int32_t QNLSpanloLCDButtonDisplayTextActionEditorView::actionType() const
{
    return action_type::kSpanloLCDButtonDisplayText;
}

std::unique_ptr<QNLAction> QNLSpanloLCDButtonDisplayTextActionEditorView::makeCustomTextDisplayAction() const
{
    return std::make_unique<QNLSpanloLCDButtonDisplayTextAction>(nullptr, enteredText().toStdString());
}

QNLFramoraLCDButtonDisplayTextActionEditorView::QNLFramoraLCDButtonDisplayTextActionEditorView(
    QNLActionContainer& container, QWidget* parent)
    : QNLLCDButtonDisplayTextActionEditorView(container, parent)
{
}

std::int32_t QNLFramoraLCDButtonDisplayTextActionEditorView::actionType() const
{
    return action_type::kFramoraLCDButtonDisplayText;
}

std::unique_ptr<QNLAction> QNLFramoraLCDButtonDisplayTextActionEditorView::makeCustomTextDisplayAction() const
{
    return std::make_unique<QNLFramoraLCDButtonDisplayTextAction>(nullptr, enteredText().toStdString());
}

void QNLDisplayTextActionEditorView::showEvent(QShowEvent* event)
{
    QNLActionEditorView::showEvent(event);
    updateForNewAction();
}

} // namespace editor::inspector
