// ImageStore: the editor's pictures, found by name in the Resources folder
// of the editor's bundle (platform::Bundle::resourcePath, type "png") and
// kept once loaded. Views ask for a picture by the name their layout gives.
//
//   ImageStore::setBundle(controller.mainBundle());
//   QPixmap lit = ImageStore::image("group8_on");
//
// A name may carry the file's ".png" ("vyr7k_connect_icon_on.png"), as
// menu items name theirs. A missing picture is a null pixmap: views draw
// their plain form then.
// Main thread only; the bundle must outlive the store's use.
#pragma once

#include <QPixmap>
#include <QString>

namespace platform {
class Bundle;
}

namespace editor::ui {

class ImageStore {
public:
    // The bundle to search from now on (none: every picture is missing);
    // forgets the pictures loaded so far.
    static void setBundle(const platform::Bundle* bundle);
    static QPixmap image(const QString& name);
};

} // namespace editor::ui
