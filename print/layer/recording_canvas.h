// A canvas that keeps every drawing with the state it was drawn in, so that
// tests can check each string (blanks included), its position, font and
// background, and the page it is on.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "print/layer/canvas.h"

namespace dorv::print {

struct CanvasOp {
    enum class Kind { Text, Line, Rectangle, Chart };
    Kind What = Kind::Text;
    int Page = 0;        // 1-based
    int X = 0, Y = 0;    // text corner, line start, rectangle left-top
    int X2 = 0, Y2 = 0;  // line end, rectangle right-bottom
    std::string Text;    // text, or the chart's label
    CanvasFont Font;
    RgbColour Brush;
    int PenWidth = 1;
    double ScaleX = 1, ScaleY = 1;
};

// The advance of a text in a font, in units of the coordinates.
using TextMeasure = std::function<double(const CanvasFont &, std::string_view)>;

class RecordingCanvas : public Canvas {
public:
    explicit RecordingCanvas(int dpiX = 600, int dpiY = 600) : dpiX_(dpiX), dpiY_(dpiY) {}

    int dpiX() const override { return dpiX_; }
    int dpiY() const override { return dpiY_; }
    int pageWidth() const override { return pageWidth_; }
    int pageHeight() const override { return pageHeight_; }
    void setPageSize(int width, int height) {
        pageWidth_ = width;
        pageHeight_ = height;
    }

    // Without a measure of its own the canvas takes every character as half
    // the font's size across when it is a half-width one (ASCII, half-width
    // kana) and the whole size otherwise, as the fixed-pitch faces draw them.
    void setTextMeasure(TextMeasure measure) { measure_ = std::move(measure); }

    const std::vector<CanvasOp> &ops() const { return ops_; }
    // The text drawings of one page (every page for 0), in drawing order.
    std::vector<CanvasOp> texts(int page = 0) const;

protected:
    void beginFirstPage() override {}
    void beginNextPage() override {}
    void drawText(int x, int y, std::string_view utf8) override;
    void drawLine(int x1, int y1, int x2, int y2) override;
    void drawRectangle(const Rect &rect) override;
    void drawChart(const CanvasChart &chart, const Rect &rect) override;
    double measureText(const CanvasFont &font, std::string_view utf8) override;

private:
    CanvasOp newOp(CanvasOp::Kind what) const;

    int dpiX_, dpiY_;
    // A4 portrait at 600 dpi inside 5 mm margins.
    int pageWidth_ = 4724, pageHeight_ = 6780;
    TextMeasure measure_;
    std::vector<CanvasOp> ops_;
};

}  // namespace dorv::print
