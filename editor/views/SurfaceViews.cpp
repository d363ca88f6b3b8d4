/*
 * Turns a place's class name and tag into a new child widget, wakes it and fits it to the place.
 * Displays wake without a bundle; a button without one is not woken and keeps the layout's tag. An
 * unmatched name, or a QNLDisplayPlace tag other than 0 or 1, gives null.
 */
#include "editor/views/SurfaceViews.h"

#include "editor/ui/QNLDisplay.h"
#include "editor/ui/QNLMultiStateButton.h"

#include <QWidget>

namespace editor::views {

namespace {

template <class Button>
QWidget* awakeButton(QWidget& place, int tag, const platform::Bundle* bundle)
{
    auto* button = new Button(&place);
    // The layout's tag stands when the widget's dictionary gives none.
    button->setTag(tag);
    if (bundle)
        button->awakeFromNib(*bundle);
    return button;
}

template <class Display>
QWidget* awakeDisplay(QWidget& place)
{
    auto* display = new Display(&place);
    display->awakeFromNib();
    return display;
}

} // namespace

QWidget* fillPlace(const QString& className, int tag, QWidget& place, const platform::Bundle* bundle)
{
    QWidget* view = nullptr;
    if (className == "QNLDisplayPlace" && tag == 0)
        view = awakeDisplay<ui::VYR7kLCDDisplay1Line1>(place);
    else if (className == "QNLDisplayPlace" && tag == 1)
        view = awakeDisplay<ui::VYR7kLCDDisplay1Line2>(place);
    else if (className == "QNLTimecodePlace")
        view = awakeDisplay<ui::QNLTimecodeDisplay>(place);
    else if (className == "QNLJogShuttlePlace")
        view = awakeButton<ui::JogShuttleControl>(place, tag, bundle);
    else if (className == "QNLCursorStickPlace")
        view = awakeButton<ui::VStickControl>(place, tag, bundle);
    if (view) {
        // Set once, in the place's own coordinates; a later resize is not followed here.
        view->setGeometry(place.rect());
        // A child added to an already visible parent stays hidden until shown.
        view->show();
    }
    return view;
}

} // namespace editor::views
