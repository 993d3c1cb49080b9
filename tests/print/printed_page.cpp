/*
 * Measures the texts a recording canvas holds using a 600-dpi PDF QPrinter, so the widths match
 * those of a real print job. PrintFonts caches widths by font and string. place() turns one text
 * op into its inked span and per-word spans by measuring growing prefixes, and PlacedTexts does
 * this for every text of a page. LayoutFaults checks those boxes against the page edges and
 * against each other, and UnderHeadings assigns a row's words to heading columns by their centres.
 */
#include "printed_page.h"

#include "desktop/fonts.h"
#include "print/layer/qt_canvas.h"
#include "workbook/cp932.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace dorv::testing {
namespace {

// Both the ASCII space and the ideographic full-width space separate words.
bool Blank(std::string_view c) { return c == " " || c == "　"; }

std::string Key(const print::CanvasFont &font, std::string_view utf8) {
    std::ostringstream key;
    // The '\0' separators keep "A1" at size 2 apart from "A" at size 12, which would otherwise
    // give the same key.
    key << font.Name << '\0' << font.Size << (font.FixedPitch ? 'F' : 'P') << (font.Bold ? 'B' : 'N') << '\0' << utf8;
    return key.str();
}

std::string Describe(const PrintedText &t) {
    std::ostringstream out;
    out << "\"" << t.op.Text << "\" at (" << t.op.X << ", " << t.op.Y << ") [" << t.left << ".." << t.right << " x "
        << t.top << ".." << t.bottom << "]";
    return out.str();
}

}  // namespace

PrintFonts::PrintFonts() : printer_(QPrinter::HighResolution) {
    // Substitutes are installed before anything is measured. The resolution is forced to 600 so
    // that widths are in 600-dpi device pixels. PDF output means no physical printer is needed.
    InstallFontSubstitutes();
    printer_.setResolution(600);
    printer_.setOutputFormat(QPrinter::PdfFormat);
}

print::TextMeasure PrintFonts::measure() {
    // The lambda captures this, so this PrintFonts must outlive any canvas that stores the
    // measure.
    return [this](const print::CanvasFont &font, std::string_view utf8) { return width(font, utf8); };
}

double PrintFonts::width(const print::CanvasFont &font, std::string_view utf8) {
    const std::string key = Key(font, utf8);
    const auto found = widths_.find(key);
    if (found != widths_.end()) return found->second;
    const double width = print::CanvasTextWidth(printer_, font, utf8);
    widths_.emplace(key, width);
    return width;
}

double PrintFonts::height(const print::CanvasFont &font) {
    const print::QtFont qtFont = print::CanvasQFont(printer_, font);
    // Not cached: the font height comes from printer-resolution metrics times the scale
    // CanvasQFont returns.
    return QFontMetricsF(qtFont.font, &printer_).height() * qtFont.scale;
}

PrintedText PrintFonts::place(const print::CanvasOp &op) {
    PrintedText t;
    t.op = op;
    const double x = op.X * op.ScaleX;
    t.top = op.Y * op.ScaleY;
    t.bottom = t.top + height(op.Font) * op.ScaleY;
    const auto chars = cp932::chars(op.Text);
    std::string prefix;
    bool inked = false;
    for (std::size_t i = 0; i < chars.size();) {
        if (Blank(chars[i])) {
            prefix += chars[i++];
            continue;
        }
        PrintedWord word;
        word.left = x + width(op.Font, prefix) * op.ScaleX;
        while (i < chars.size() && !Blank(chars[i])) word.text += chars[i++];
        prefix += word.text;
        word.right = x + width(op.Font, prefix) * op.ScaleX;
        if (!inked) t.left = word.left;
        inked = true;
        t.right = word.right;
        t.words.push_back(std::move(word));
    }
    // A text made only of blanks gets left == right, which LayoutFaults skips.
    if (!inked) t.left = t.right = x;
    return t;
}

std::vector<PrintedText> PlacedTexts(PrintFonts &fonts, const print::RecordingCanvas &canvas, int page) {
    std::vector<PrintedText> out;
    for (const auto &op : canvas.texts(page)) out.push_back(fonts.place(op));
    return out;
}

std::vector<std::string> LayoutFaults(const std::vector<PrintedText> &texts, int width, int height) {
    std::vector<std::string> faults;
    // A glyph's edge may fall a fraction of a pixel beyond the advance.
    constexpr double kSlack = 0.5;
    // Compares every pair of texts, so the cost grows with the square of the number of texts.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const PrintedText &a = texts[i];
        if (a.left == a.right) continue;
        if (a.left < -kSlack || a.top < -kSlack || a.right > width + kSlack || a.bottom > height + kSlack)
            faults.push_back("outside the page: " + Describe(a));
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const PrintedText &b = texts[j];
            if (b.left == b.right) continue;
            // Boxes must overlap by more than the 0.5 slack. For example, a.right 100 and b.left
            // 99.6 gives 99.6 < 99.5, which is false, so the boxes are not counted as touching.
            const bool across = a.left < b.right - kSlack && b.left < a.right - kSlack;
            const bool down = a.top < b.bottom - kSlack && b.top < a.bottom - kSlack;
            if (across && down) faults.push_back("overlap: " + Describe(a) + " and " + Describe(b));
        }
    }
    return faults;
}

std::map<std::string, std::string> UnderHeadings(const std::vector<PrintedWord> &heading,
                                                 const std::vector<PrintedWord> &row,
                                                 std::vector<std::string> &strays) {
    std::map<std::string, std::string> under;
    // Every heading gets a key first, so an empty column reads "". Headings with the same text
    // share one key.
    for (const PrintedWord &h : heading) under[h.text] = "";
    if (heading.empty()) return under;
    for (const PrintedWord &w : row) {
        // A word belongs to the first heading, in order, whose span contains its centre.
        const auto column = std::find_if(heading.begin(), heading.end(), [&](const PrintedWord &h) {
            return w.centre() >= h.left && w.centre() <= h.right;
        });
        if (column != heading.end()) {
            std::string &slot = under[column->text];
            // Two words under one heading are one too many.
            slot = slot.empty() ? w.text : slot + "|" + w.text;
        } else if (w.centre() > heading.front().left) {
            strays.push_back(w.text);
        }
    }
    return under;
}

}  // namespace dorv::testing
