/*
 * Registers the DejaVu files with Qt and builds the fonts that the rest of the editor asks for.
 * The two public helpers differ only in the family they pass to one shared function, so size and
 * style mean the same for both. The files are registered before the application font is set, so
 * that its family can be found when widgets take the font up.
 */
#include "editor/ui/EditorFonts.h"

#include "platform/log/Log.h"

#include <QApplication>
#include <QFontDatabase>
#include <QString>

namespace editor::ui {

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kSansFamily = "DejaVu Sans";
constexpr const char* kMonoFamily = "DejaVu Sans Mono";

// The files of both families, every style (fonts-dejavu-core holds the
// regular and bold faces, fonts-dejavu-extra the oblique ones).
constexpr const char* kFontFiles[] = {
    "DejaVuSans.ttf",     "DejaVuSans-Bold.ttf",     "DejaVuSans-Oblique.ttf",     "DejaVuSans-BoldOblique.ttf",
    "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf", "DejaVuSansMono-BoldOblique.ttf",
};

// Splits the style into Qt's two separate settings: BoldOblique gives bold and a slant, Oblique
// only the slant, Regular neither.
QFont font(const char* family, int pixelSize, FontStyle style)
{
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(pixelSize);
    f.setBold(style == FontStyle::Bold || style == FontStyle::BoldOblique);
    f.setStyle(style == FontStyle::Oblique || style == FontStyle::BoldOblique ? QFont::StyleOblique
                                                                              : QFont::StyleNormal);
    return f;
}

} // namespace

bool loadEditorFonts()
{
    // Stays true only if no file fails. A failure does not end the loop, so one absent oblique
    // face does not cost the editor the others.
    bool all = true;
    for (const char* file : kFontFiles) {
        const QString path = QString::fromLatin1(kFontFolder) + QString::fromLatin1(file);
        // Qt returns -1 for a file it cannot load and an id from 0 upwards otherwise.
        if (QFontDatabase::addApplicationFont(path) < 0) {
            platform::log::error("cannot load the font %s", path.toLocal8Bit().constData());
            all = false;
        }
    }
    QApplication::setFont(editorFont(kDefaultPixelSize));
    return all;
}

QFont editorFont(int pixelSize, FontStyle style) { return font(kSansFamily, pixelSize, style); }

QFont fixedPitchFont(int pixelSize, FontStyle style) { return font(kMonoFamily, pixelSize, style); }

} // namespace editor::ui
