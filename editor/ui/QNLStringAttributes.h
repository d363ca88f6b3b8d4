// QNLStringAttributes: the text attribute sets of the editor's lists (the
// keyset summary's control column): DejaVu Sans 12 px (the layout's
// Helvetica 12) plain, bold or oblique, in black, red, green or blue, with
// lines clipped rather than wrapped. One shared table, made on first use.
//
//   const auto& bold = QNLStringAttributes::defaultAttributes().attributes(TextColour::Blue, TextStyle::Bold);
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <array>

namespace editor::ui {

enum class TextColour { Black, Red, Green, Blue };
enum class TextStyle { Plain, Bold, Oblique };

struct StringAttributes {
    QFont font;
    QColor colour;
};

class QNLStringAttributes {
public:
    static const QNLStringAttributes& defaultAttributes();

    const StringAttributes& attributes(TextColour colour, TextStyle style) const;
    // `text` as rich text in `attributes` (escaped; one clipped line).
    static QString richText(const QString& text, const StringAttributes& attributes);

private:
    QNLStringAttributes();
    std::array<StringAttributes, 12> table_;
};

} // namespace editor::ui
