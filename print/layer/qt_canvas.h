// The canvas on a Qt paint device (a QPrinter, which writes to a printer or
// a PDF file). The painter is begun only when the first thing is drawn;
// when it cannot begin, that drawing raises std::runtime_error with the
// message the canvas was given.
#pragma once

#include <QPagedPaintDevice>
#include <QPainter>

#include "print/layer/canvas.h"
#include "print/layer/text_shapes.h"

#include <QFont>

#include <memory>
#include <string>
#include <unordered_map>

namespace dorv::print {

// A chart the Qt canvas can paint: it draws itself into `target` (device
// pixels of the painter's current coordinates).
class QtCanvasChart : public CanvasChart {
public:
    virtual void paint(QPainter &painter, const QRectF &target) const = 0;
};

// A canvas font as Qt draws it on a device. Qt sizes a font only in whole
// pixels of the device, and a small font enlarged by a unit scale would
// carry that rounding with it (at the individual sheet's size 2, 16 2/3
// pixels become 17: its heading drifts 2% right of the scores placed under
// it). So a font of a fractional pixel size is made at a whole multiple of
// its size and drawn smaller by `scale`, which puts its glyphs and advances
// where the size asked for puts them.
struct QtFont {
    QFont font;  // resolved for the device
    double scale = 1;
};
QtFont CanvasQFont(const QPaintDevice &device, const CanvasFont &font);
// The advance of `utf8` in `font` on `device`, in units of the coordinates:
// what a Qt canvas on that device measures.
double CanvasTextWidth(const QPaintDevice &device, const CanvasFont &font, std::string_view utf8);
double CanvasTextWidth(const QPaintDevice &device, const QtFont &font, std::string_view utf8);

class QtCanvas : public Canvas {
public:
    // `cannotStart` tells the user what could not be opened.
    QtCanvas(QPagedPaintDevice &device, std::string cannotStart);
    ~QtCanvas() override;

    int dpiX() const override;
    int dpiY() const override;
    int pageWidth() const override;
    int pageHeight() const override;

    // Ends the painter (and so the document) when it was begun; further
    // drawing is ignored. True when the painter had been begun and ended
    // without a failure being reported.
    bool finish();

protected:
    void beginFirstPage() override;
    void beginNextPage() override;
    void drawText(int x, int y, std::string_view utf8) override;
    void drawLine(int x1, int y1, int x2, int y2) override;
    void drawRectangle(const Rect &rect) override;
    void drawChart(const CanvasChart &chart, const Rect &rect) override;
    double measureText(const CanvasFont &font, std::string_view utf8) override;

private:
    bool ready();
    void applyState();
    void setBrush(const QColor &colour);
    // The canvas font as the painter draws it; `key` names it.
    const QtFont &painterFont(const CanvasFont &font, std::string &key);

    QPagedPaintDevice &device_;
    std::string cannotStart_;
    QPainter painter_;
    bool began_ = false;
    bool finished_ = false;
    std::unordered_map<std::string, QtFont> fonts_;
    std::string painterFont_;  // the key of the painter's font
    std::unique_ptr<TextShapes> shapes_;
};

}  // namespace dorv::print
