/*
 * Each drawing call first runs startPendingPages, so pages open lazily and queued breaks take
 * effect just before the subclass's draw hook.
 */
#include "print/layer/canvas.h"

namespace dorv::print {

void Canvas::startPendingPages() {
    // A break queued before the first drawing still counts: newPage() then textOut gives two
    // pages, the first blank.
    if (pages_ == 0) {
        beginFirstPage();
        pages_ = 1;
    }
    for (; pendingBreaks_ > 0; --pendingBreaks_) {
        beginNextPage();
        ++pages_;
    }
}

void Canvas::textOut(int x, int y, std::string_view utf8) {
    startPendingPages();
    drawText(x, y, utf8);
}

void Canvas::line(int x1, int y1, int x2, int y2) {
    startPendingPages();
    drawLine(x1, y1, x2, y2);
}

void Canvas::rectangle(const Rect &rect) {
    startPendingPages();
    drawRectangle(rect);
}

void Canvas::chart(const CanvasChart &chart, const Rect &rect) {
    startPendingPages();
    drawChart(chart, rect);
}

}  // namespace dorv::print
