// LCDButtonLook: what the LCD-button views of the expander and the clip
// panel share: the eight colour pictures of a button state, chosen by the
// button's colour code, and the way a button's text lines are laid out.
//
//   const auto off = LCDButtonPictureSet::load(server, LCDButtonPictures::Off);
//   cell.image = off.name(control.offColor()); // 7 (none) for a bad code
//   drawLCDButtonText(painter, rect(), text, attributes);
//
// Colour codes come from archives and notifications, so any value may
// arrive: a code outside 0 to 7 shows as 7 (none), and no set is ever read
// out of range. Main thread only (the painter's rules).
#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class QPainter;
class QRectF;

namespace editor {
class QNL_Constant_Server;
}

namespace editor::ui {

struct TextAttributes;

inline constexpr int kLCDButtonColourCount = 8;
// The colour code that stands for no colour, and for every code that is
// not a colour.
inline constexpr int kLCDButtonNoColour = 7;

// The index into a set of colour pictures that `code` shows: the code
// itself from 0 to 7, else 7.
constexpr int lcdButtonColourIndex(std::int64_t code)
{
    return code >= 0 && code < kLCDButtonColourCount ? int(code) : kLCDButtonNoColour;
}

enum class LCDButtonPictures { Off, On, SelectedOff, SelectedOn };

// The names (for ImageStore) of one state's eight colour pictures, as the
// surface description gives them.
class LCDButtonPictureSet {
public:
    LCDButtonPictureSet() = default;
    static LCDButtonPictureSet load(const QNL_Constant_Server& server, LCDButtonPictures kind);

    const QString& name(std::int64_t colourCode) const { return names_[std::size_t(lcdButtonColourIndex(colourCode))]; }

private:
    std::array<QString, kLCDButtonColourCount> names_;
};

// The looks of the LCD buttons' display views: a clear ground with text in
// translucent white; selected, a translucent white ground with black text.
QColor lcdButtonDisplayBackground(bool selected);
TextAttributes lcdButtonDisplayText(bool selected);

// Where the lines of a text of `lineCount` lines start in a view
// `viewHeight` high: each line gets h = (viewHeight - 2) / lineCount
// (whole points), and line i starts (lineCount - 1 - i) x h above the
// bottom edge, so the last line sits on the bottom and three lines fill
// the view; any count stays inside it. First line first; none for a count
// below 1.
std::vector<int> lcdButtonLineOffsets(int lineCount, int viewHeight);

// Draws `text`, split at line feeds, inside `bounds`: each line starts
// (its text's bottom) at its offset above the bottom edge and is centred
// horizontally.
void drawLCDButtonText(QPainter& painter, const QRectF& bounds, const QString& text, const TextAttributes& attributes);

} // namespace editor::ui
