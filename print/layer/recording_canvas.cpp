#include "print/layer/recording_canvas.h"

namespace dorv::print {

TCanvasOp TRecordingCanvas::Op(TCanvasOp::Kind what) const {
    TCanvasOp op;
    op.What = what;
    op.Page = PageCount();
    op.Font = Font();
    op.Brush = BrushColour();
    op.PenWidth = PenWidth();
    op.ScaleX = UnitScaleX();
    op.ScaleY = UnitScaleY();
    return op;
}

void TRecordingCanvas::DrawText(int x, int y, std::string_view utf8) {
    TCanvasOp op = Op(TCanvasOp::Kind::Text);
    op.X = x;
    op.Y = y;
    op.Text = std::string(utf8);
    ops_.push_back(std::move(op));
}

void TRecordingCanvas::DrawLine(int x1, int y1, int x2, int y2) {
    TCanvasOp op = Op(TCanvasOp::Kind::Line);
    op.X = x1;
    op.Y = y1;
    op.X2 = x2;
    op.Y2 = y2;
    ops_.push_back(std::move(op));
}

void TRecordingCanvas::DrawRectangle(const TRect &rect) {
    TCanvasOp op = Op(TCanvasOp::Kind::Rectangle);
    op.X = rect.Left;
    op.Y = rect.Top;
    op.X2 = rect.Right;
    op.Y2 = rect.Bottom;
    ops_.push_back(std::move(op));
}

void TRecordingCanvas::DrawChart(const TCanvasChart &chart, const TRect &rect) {
    TCanvasOp op = Op(TCanvasOp::Kind::Chart);
    op.X = rect.Left;
    op.Y = rect.Top;
    op.X2 = rect.Right;
    op.Y2 = rect.Bottom;
    op.Text = chart.Label();
    ops_.push_back(std::move(op));
}

double TRecordingCanvas::MeasureText(const TCanvasFont &font, std::string_view utf8) {
    if (measure_) return measure_(font, utf8);
    const double em = font.Size * DpiX() / 72.0;
    double width = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // U+FF61..U+FF9F (half-width kana) is EF BD A1..EF BE 9F.
        const bool halfKana =
            length == 3 && lead == 0xEF && i + 2 < utf8.size() &&
            ((static_cast<unsigned char>(utf8[i + 1]) == 0xBD && static_cast<unsigned char>(utf8[i + 2]) >= 0xA1) ||
             static_cast<unsigned char>(utf8[i + 1]) == 0xBE);
        width += lead < 0x80 || halfKana ? em / 2 : em;
        i += length;
    }
    return width;
}

std::vector<TCanvasOp> TRecordingCanvas::Texts(int page) const {
    std::vector<TCanvasOp> out;
    for (const auto &op : ops_)
        if (op.What == TCanvasOp::Kind::Text && (page == 0 || op.Page == page)) out.push_back(op);
    return out;
}

}  // namespace dorv::print
