// vyr7k-artwork: draws the editor's widget pictures and completes its
// Info.plist, at build time.
//
//   vyr7k-artwork BASE-INFO-PLIST OUTPUT-INFO-PLIST RESOURCES-FOLDER
//
// Reads the configured Info.plist, adds each multi-state widget's
// dictionary, writes it to the output, and saves the widget's pictures as
// PNG files into the resources folder. Runs on Qt's offscreen platform.
#include "editor/artwork/WidgetArtwork.h"
#include "platform/plist/PlistIO.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: vyr7k-artwork BASE-INFO-PLIST OUTPUT-INFO-PLIST RESOURCES-FOLDER\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    auto info = platform::plist::readFile(argv[1]);
    platform::PlistDictionary* dictionary = info ? info->asDictionary() : nullptr;
    if (!dictionary) {
        std::fprintf(stderr, "vyr7k-artwork: %s is not a property list dictionary\n", argv[1]);
        return 1;
    }
    const QString resources = QString::fromLocal8Bit(argv[3]);
    if (!QDir().mkpath(resources)) {
        std::fprintf(stderr, "vyr7k-artwork: cannot make %s\n", argv[3]);
        return 1;
    }
    for (const auto& widget : editor::artwork::widgetArtworks()) {
        dictionary->set(widget.infoKey, editor::artwork::widgetDictionary(widget));
        for (int set = 0; set < editor::artwork::colourSetCount(widget); ++set) {
            for (int lit = 0; lit <= int(widget.parts.size()); ++lit) {
                const QString name = QString::fromStdString(editor::artwork::pictureName(widget, set, lit));
                const QString file = resources + "/" + name + ".png";
                if (!editor::artwork::widgetPicture(widget, set, lit).save(file, "PNG")) {
                    std::fprintf(stderr, "vyr7k-artwork: cannot write %s\n", qPrintable(file));
                    return 1;
                }
            }
        }
    }
    if (!platform::plist::writeFileAtomic(argv[2], *info)) {
        std::fprintf(stderr, "vyr7k-artwork: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
