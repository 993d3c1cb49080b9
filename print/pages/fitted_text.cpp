#include "print/pages/fitted_text.h"

#include <cmath>

namespace dorv {

double TextOutShrunk(print::Canvas &canvas, int x, int y, std::string_view utf8, double room) {
    const print::CanvasFont font = canvas.font();
    double width = canvas.textWidth(utf8);
    if (width > room && width > 0 && room > 0) {
        print::CanvasFont smaller = font;
        smaller.Size = font.Size * room / width;
        canvas.setFont(smaller);
        // A face's advances do not scale exactly with its size (glyphs snap
        // to the device's pixels): a few more small steps where one is not
        // enough.
        for (int step = 0; step < 10 && (width = canvas.textWidth(utf8)) > room * (1 + 1e-9); ++step) {
            smaller.Size *= 0.99;
            canvas.setFont(smaller);
        }
    }
    canvas.textOut(x, y, utf8);
    canvas.setFont(font);
    return width;
}

double TextOutCondensed(print::Canvas &canvas, int x, int y, std::string_view utf8, double room) {
    const double width = canvas.textWidth(utf8);
    if (width <= room || width <= 0 || room <= 0) {
        canvas.textOut(x, y, utf8);
        return width;
    }
    const double sx = canvas.unitScaleX(), sy = canvas.unitScaleY();
    const double factor = room / width;
    canvas.setUnitScale(sx * factor, sy);
    // Never right of x: the text ends inside its room.
    canvas.textOut(static_cast<int>(std::floor(x / factor)), y, utf8);
    canvas.setUnitScale(sx, sy);
    return room;
}

}  // namespace dorv
