/*
 * Fills one shared table of twelve font and colour pairs, looks a pair up by index arithmetic and
 * writes it out as the inline style of an HTML span.
 */
#include "editor/ui/QNLStringAttributes.h"

#include "editor/ui/EditorFonts.h"

namespace editor::ui {

namespace {

constexpr int kPixelSize = 12;
constexpr int kStyles = 3;

} // namespace

QNLStringAttributes::QNLStringAttributes()
{
    const QColor colours[] = { Qt::black, Qt::red, Qt::green, Qt::blue };
    const FontStyle styles[] = { FontStyle::Regular, FontStyle::Bold, FontStyle::Oblique };
    for (int c = 0; c < 4; ++c) {
        for (int s = 0; s < kStyles; ++s)
            table_[std::size_t(c * kStyles + s)] = { editorFont(kPixelSize, styles[s]), colours[c] };
    }
}

const QNLStringAttributes& QNLStringAttributes::defaultAttributes()
{
    static const QNLStringAttributes attributes;
    return attributes;
}

const StringAttributes& QNLStringAttributes::attributes(TextColour colour, TextStyle style) const
{
    // The row is the colour and the column the style, in the order the constructor fills them:
    // Blue (3) with Bold (1) gives 3 * 3 + 1 = 10.
    return table_[std::size_t(int(colour) * kStyles + int(style))];
}

QString QNLStringAttributes::richText(const QString& text, const StringAttributes& attributes)
{
    const QFont& font = attributes.font;
    // The text goes in last: arg() fills the lowest marker left, so a "%1" inside the text stays
    // as it is.
    return QString("<span style=\"white-space:pre; font-family:'%1'; font-size:%2px; font-weight:%3; "
                   "font-style:%4; color:%5\">%6</span>")
        .arg(font.family())
        .arg(font.pixelSize())
        .arg(font.bold() ? "bold" : "normal")
        .arg(font.italic() ? "italic" : "normal")
        .arg(attributes.colour.name())
        .arg(text.toHtmlEscaped());
}

} // namespace editor::ui
