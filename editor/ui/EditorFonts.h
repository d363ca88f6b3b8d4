// EditorFonts: the editor's faces, loaded from the Debian font files so that
// text measures the same on every machine: DejaVu Sans for every text and
// DejaVu Sans Mono where a view asks for the fixed-pitch face (the one its
// layout calls Monaco). Sizes are in pixels.
//
// Call loadEditorFonts() once after the QApplication exists; it also makes
// DejaVu Sans of kDefaultPixelSize the application's font. Main thread only.
#pragma once

#include <QFont>

namespace editor::ui {

inline constexpr int kDefaultPixelSize = 13;

enum class FontStyle { Regular, Bold, Oblique, BoldOblique };

// False when one of the font files could not be loaded (it is logged);
// Qt then falls back to a face it has.
bool loadEditorFonts();

QFont editorFont(int pixelSize, FontStyle style = FontStyle::Regular);
QFont fixedPitchFont(int pixelSize, FontStyle style = FontStyle::Regular);

} // namespace editor::ui
