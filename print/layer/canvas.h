// The surface every printed sheet draws on. The sheets place text by its
// top-left corner in device pixels of the page, switch the brush colour that
// text is drawn on, and draw lines, rectangles and charts; a Qt canvas puts
// that on a printer or PDF, a recording canvas keeps it for tests.
//
// Pages: a page is started only when something is drawn on it. newPage()
// asks for a break; the break takes effect at the next drawing, so a
// document in which nothing is drawn has no page and a break after the last
// drawing adds no blank page. Breaks asked for in a row with nothing drawn
// between them still give the blank pages between.
//
// Plain C++; text is UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dorv::print {

struct RgbColour {
    std::uint8_t Red = 0, Green = 0, Blue = 0;
    bool operator==(const RgbColour &) const = default;
};

inline constexpr RgbColour kBlack{0, 0, 0};
inline constexpr RgbColour kWhite{255, 255, 255};
inline constexpr RgbColour kSilver{192, 192, 192};

inline constexpr std::string_view kMsMincho = "ＭＳ 明朝";
inline constexpr std::string_view kMsGothic = "ＭＳ ゴシック";
inline constexpr std::string_view kMsPGothic = "ＭＳ Ｐゴシック";

struct CanvasFont {
    std::string Name = std::string(kMsMincho);
    double Size = 10;  // points at the canvas's resolution (scaled by setUnitScale)
    bool FixedPitch = false;
    bool Bold = false;
    RgbColour Colour = kBlack;
    bool operator==(const CanvasFont &) const = default;
};

// Left, top, right, bottom; right and bottom lie just outside.
struct Rect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const Rect &) const = default;
};

// A chart that a canvas can draw into a rectangle. The Qt canvas draws the
// charts that implement its painting interface; label() names the chart in
// recordings.
class CanvasChart {
public:
    virtual ~CanvasChart() = default;
    virtual std::string label() const = 0;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    // Device pixels per inch of the page.
    virtual int dpiX() const = 0;
    virtual int dpiY() const = 0;
    // The printable area in device pixels.
    virtual int pageWidth() const = 0;
    virtual int pageHeight() const = 0;

    void setFont(const CanvasFont &font) { font_ = font; }
    const CanvasFont &font() const { return font_; }
    // The colour text is drawn on (as wide and high as the text) and
    // rectangles are filled with.
    void setBrushColour(RgbColour colour) { brush_ = colour; }
    RgbColour brushColour() const { return brush_; }
    void setPenWidth(int width) { penWidth_ = width < 1 ? 1 : width; }
    int penWidth() const { return penWidth_; }
    // One unit of the coordinates (and of a font's point) becomes sx device
    // pixels across and sy down; (1, 1) is plain device pixels.
    void setUnitScale(double sx, double sy) {
        scaleX_ = sx;
        scaleY_ = sy;
    }
    double unitScaleX() const { return scaleX_; }
    double unitScaleY() const { return scaleY_; }

    // How far `utf8` reaches across in the current font, in units of the
    // coordinates: the same at every unit scale, since the font scales with
    // them. What a sheet measures to keep a text in its room.
    double textWidth(std::string_view utf8) { return measureText(font(), utf8); }

    void newPage() { ++pendingBreaks_; }
    // Text with its top-left corner at (x, y), on the brush colour.
    void textOut(int x, int y, std::string_view utf8);
    void line(int x1, int y1, int x2, int y2);
    // Outlined with the pen, filled with the brush.
    void rectangle(const Rect &rect);
    void chart(const CanvasChart &chart, const Rect &rect);

    // Pages started so far.
    int pageCount() const { return pages_; }

protected:
    virtual void beginFirstPage() = 0;
    virtual void beginNextPage() = 0;
    virtual void drawText(int x, int y, std::string_view utf8) = 0;
    virtual void drawLine(int x1, int y1, int x2, int y2) = 0;
    virtual void drawRectangle(const Rect &rect) = 0;
    virtual void drawChart(const CanvasChart &chart, const Rect &rect) = 0;
    virtual double measureText(const CanvasFont &font, std::string_view utf8) = 0;

private:
    void startPendingPages();

    CanvasFont font_;
    RgbColour brush_ = kWhite;
    int penWidth_ = 1;
    double scaleX_ = 1, scaleY_ = 1;
    int pages_ = 0;
    int pendingBreaks_ = 0;
};

}  // namespace dorv::print
