/*
 * Records each drawing as a CanvasOp stamped with the page number and the canvas state (font,
 * brush, pen, scale) at that moment, so tests can check what a sheet drew and on which page. Text
 * widths come from an injected measure function when one is set, otherwise from a fixed estimate
 * per character.
 */
#include "print/layer/recording_canvas.h"

namespace dorv::print {

CanvasOp RecordingCanvas::newOp(CanvasOp::Kind what) const {
    CanvasOp op;
    op.What = what;
    // Drawing hooks run after startPendingPages, so pageCount() is already the page the op lands
    // on, starting at 1.
    op.Page = pageCount();
    op.Font = font();
    op.Brush = brushColour();
    op.PenWidth = penWidth();
    op.ScaleX = unitScaleX();
    op.ScaleY = unitScaleY();
    return op;
}

void RecordingCanvas::drawText(int x, int y, std::string_view utf8) {
    CanvasOp op = newOp(CanvasOp::Kind::Text);
    op.X = x;
    op.Y = y;
    op.Text = std::string(utf8);
    ops_.push_back(std::move(op));
}

void RecordingCanvas::drawLine(int x1, int y1, int x2, int y2) {
    CanvasOp op = newOp(CanvasOp::Kind::Line);
    op.X = x1;
    op.Y = y1;
    op.X2 = x2;
    op.Y2 = y2;
    ops_.push_back(std::move(op));
}

void RecordingCanvas::drawRectangle(const Rect &rect) {
    CanvasOp op = newOp(CanvasOp::Kind::Rectangle);
    op.X = rect.Left;
    op.Y = rect.Top;
    op.X2 = rect.Right;
    op.Y2 = rect.Bottom;
    ops_.push_back(std::move(op));
}

void RecordingCanvas::drawChart(const CanvasChart &chart, const Rect &rect) {
    CanvasOp op = newOp(CanvasOp::Kind::Chart);
    op.X = rect.Left;
    op.Y = rect.Top;
    op.X2 = rect.Right;
    op.Y2 = rect.Bottom;
    op.Text = chart.label();
    ops_.push_back(std::move(op));
}

double RecordingCanvas::measureText(const CanvasFont &font, std::string_view utf8) {
    if (measure_) return measure_(font, utf8);
    // em is the font size in device pixels: size 10 at 600 dpi gives 83.3.
    const double em = font.Size * dpiX() / 72.0;
    double width = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The sequence length is read from the lead byte only; continuation bytes are not checked.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // U+FF61..U+FF9F (half-width kana) is EF BD A1..EF BE 9F.
        const bool halfKana =
            length == 3 && lead == 0xEF && i + 2 < utf8.size() &&
            ((static_cast<unsigned char>(utf8[i + 1]) == 0xBD && static_cast<unsigned char>(utf8[i + 2]) >= 0xA1) ||
             static_cast<unsigned char>(utf8[i + 1]) == 0xBE);
        // "ab" plus one kanji at em 83.3 gives 41.7 + 41.7 + 83.3 = 166.7.
        width += lead < 0x80 || halfKana ? em / 2 : em;
        i += length;
    }
    return width;
}

std::vector<CanvasOp> RecordingCanvas::texts(int page) const {
    std::vector<CanvasOp> out;
    for (const auto &op : ops_)
        if (op.What == CanvasOp::Kind::Text && (page == 0 || op.Page == page)) out.push_back(op);
    return out;
}

}  // namespace dorv::print
