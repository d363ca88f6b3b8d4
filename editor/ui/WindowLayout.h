// WindowLayout: what a window is made of, read from its layout file, an
// XML property list in the bundle's Resources (editor/views/layouts/):
//
//   <dict>
//     <key>size</key>  <array><integer>960</integer><integer>440</integer></array>
//     <key>title</key> <string>Irisyne</string>           (a titled window's)
//     <key>views</key> <array>
//       <dict>
//         <key>class</key>   <string>QNLMatrix</string>
//         <key>frame</key>   <array>x y width height</array>   (points, y up)
//         <key>tag</key>     <integer>8</integer>
//         <key>rows</key> <integer>1</integer> <key>columns</key> <integer>9</integer>
//         <key>cellSize</key> <array>w h</array> <key>spacing</key> <array>w h</array>
//         <key>cells</key>   <array><dict><key>tag</key>... <key>title</key>...</dict></array>
//         <key>style</key>   <string>button</string>     (the picture style)
//         <key>action</key>  <string>handleQNLControl</string>
//         <key>title</key>   <string>...</string>        (buttons and labels)
//       </dict>
//     </array>
//   </dict>
//
// Every key but "class" and "frame" may be left out. A cell has "tag",
// "title", "image", "alternateImage", "state" and "transparent"; a cell
// that names no picture of its own takes those its view's style has
// (CellPictures.h). The file
// is the bundle's own, but it is still read with care: a value of the
// wrong kind, a size outside 0 to 10000 or more than 4096 cells is an
// error, never a crash.
#pragma once

#include "editor/ui/Matrix.h"
#include "platform/base/Expected.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <string>
#include <vector>

namespace platform {
class Plist;
}

namespace editor::ui {

struct ViewLayout {
    QString className;
    // As the file gives it: y up from the window's bottom edge.
    QRect frameYUp;
    int tag = 0;
    int rows = 1;
    int columns = 1;
    QSize cellSize;
    QSize spacing;
    std::vector<MatrixCell> cells;
    QString style;
    QString action;
    QString title;

    // The frame in Qt's coordinates inside a window of `windowHeight`.
    QRect frame(int windowHeight) const;
};

struct WindowLayout {
    QSize size;
    QString title;
    std::vector<ViewLayout> views;

    // The views of `className`, in file order.
    std::vector<const ViewLayout*> viewsOfClass(const QString& className) const;
    // The first view with `className` and `tag`, if any.
    const ViewLayout* view(const QString& className, int tag) const;

    static platform::Expected<WindowLayout> fromPlist(const platform::Plist& root);
    static platform::Expected<WindowLayout> fromFile(const std::string& path);
};

} // namespace editor::ui
