// vyr7k-artwork: draws the editor's pictures and completes its Info.plist,
// at build time.
//
//   vyr7k-artwork BASE-INFO-PLIST OUTPUT-INFO-PLIST RESOURCES-FOLDER LAYOUTS-FOLDER
//
// Runs every picture maker of the registry (PictureMakers.h), saves each
// picture as a PNG file into the resources folder, adds the makers' entries
// to the configured Info.plist and writes it to the output. Runs on Qt's
// offscreen platform.
#include "editor/artwork/PictureMakers.h"
#include "editor/ui/EditorFonts.h"
#include "platform/plist/PlistIO.h"

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <set>
#include <string>

namespace {

using editor::artwork::Artwork;
using editor::artwork::PictureMakerEntry;

// Saves the maker's pictures and adds its entries; a picture or a key that
// is there already fails.
bool store(const PictureMakerEntry& maker, Artwork artwork, const QString& resources,
           platform::PlistDictionary& info, std::set<std::string>& names)
{
    if (!artwork.error.empty()) {
        std::fprintf(stderr, "vyr7k-artwork: %s: %s\n", maker.name, artwork.error.c_str());
        return false;
    }
    for (const auto& picture : artwork.pictures) {
        if (!names.insert(picture.name + ".png").second) {
            std::fprintf(stderr, "vyr7k-artwork: %s draws %s again\n", maker.name, picture.name.c_str());
            return false;
        }
        const QString file = resources + "/" + QString::fromStdString(picture.name) + ".png";
        if (picture.image.isNull() || !picture.image.save(file, "PNG")) {
            std::fprintf(stderr, "vyr7k-artwork: %s: cannot write %s\n", maker.name, qPrintable(file));
            return false;
        }
    }
    for (auto& [key, value] : artwork.infoEntries) {
        if (info.contains(key)) {
            std::fprintf(stderr, "vyr7k-artwork: %s sets %s again\n", maker.name, key.c_str());
            return false;
        }
        info.set(key, std::move(value));
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: vyr7k-artwork BASE-INFO-PLIST OUTPUT-INFO-PLIST RESOURCES-FOLDER LAYOUTS-FOLDER\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a private runtime folder; a build's environment has none.
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication application(argc, argv);
    editor::ui::loadEditorFonts();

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
    const editor::artwork::ArtworkContext context { QString::fromLocal8Bit(argv[4]) };
    std::set<std::string> names;
    for (const PictureMakerEntry& maker : editor::artwork::pictureMakers()) {
        if (!store(maker, maker.make(context), resources, *dictionary, names))
            return 1;
    }
    if (!platform::plist::writeFileAtomic(argv[2], *info)) {
        std::fprintf(stderr, "vyr7k-artwork: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
