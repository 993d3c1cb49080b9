// What a recorded page of a sheet puts on paper, measured with the print
// fonts as a 600-dpi print job lays them out: where each text's ink lies
// and where its words (the runs between blanks) stand, in device pixels of
// the page. The checks of a sheet's layout read these.
#pragma once

#include "print/layer/recording_canvas.h"

#include <QPrinter>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dorv::testing {

struct PrintedWord {
    std::string text;
    double left = 0, right = 0;
    double centre() const { return (left + right) / 2; }
};

struct PrintedText {
    print::CanvasOp op;
    // From the left of its first inked character to the right of its last,
    // and the font's height down from the top; empty (left == right) for a
    // text of blanks.
    double left = 0, top = 0, right = 0, bottom = 0;
    std::vector<PrintedWord> words;
};

class PrintFonts {
public:
    PrintFonts();
    PrintFonts(const PrintFonts &) = delete;
    PrintFonts &operator=(const PrintFonts &) = delete;

    // For RecordingCanvas::setTextMeasure: the canvas then lays its sheets
    // out with the widths the print job's canvas measures.
    print::TextMeasure measure();
    double width(const print::CanvasFont &font, std::string_view utf8);
    PrintedText place(const print::CanvasOp &op);

private:
    double height(const print::CanvasFont &font);

    QPrinter printer_;
    std::map<std::string, double> widths_;
};

// The texts of one page, placed.
std::vector<PrintedText> PlacedTexts(PrintFonts &fonts, const print::RecordingCanvas &canvas, int page);

// What is wrong on a page, one line each: a text whose ink leaves the
// printable area (0, 0) to (width, height), two texts whose ink boxes meet.
std::vector<std::string> LayoutFaults(const std::vector<PrintedText> &texts, int width, int height);

// For each word of `heading`, the word of `row` that stands under it (its
// centre within the heading word's left and right), "" for none. A word of
// `row` right of the heading's first word that stands under none is put
// in `strays`.
std::map<std::string, std::string> UnderHeadings(const std::vector<PrintedWord> &heading,
                                                 const std::vector<PrintedWord> &row, std::vector<std::string> &strays);

}  // namespace dorv::testing
