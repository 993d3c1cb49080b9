#include "print/pages/fitted_text.h"

#include <cmath>

namespace dorv {

double TextOutShrunk(print::TCanvas &canvas, int x, int y, std::string_view utf8, double room) {
    const print::TCanvasFont font = canvas.Font();
    double width = canvas.TextWidth(utf8);
    if (width > room && width > 0 && room > 0) {
        print::TCanvasFont smaller = font;
        smaller.Size = font.Size * room / width;
        canvas.SetFont(smaller);
        // A face's advances do not scale exactly with its size (glyphs snap
        // to the device's pixels): a few more small steps where one is not
        // enough.
        for (int step = 0; step < 10 && (width = canvas.TextWidth(utf8)) > room * (1 + 1e-9); ++step) {
            smaller.Size *= 0.99;
            canvas.SetFont(smaller);
        }
    }
    canvas.TextOut(x, y, utf8);
    canvas.SetFont(font);
    return width;
}

double TextOutCondensed(print::TCanvas &canvas, int x, int y, std::string_view utf8, double room) {
    const double width = canvas.TextWidth(utf8);
    if (width <= room || width <= 0 || room <= 0) {
        canvas.TextOut(x, y, utf8);
        return width;
    }
    const double sx = canvas.UnitScaleX(), sy = canvas.UnitScaleY();
    const double factor = room / width;
    canvas.SetUnitScale(sx * factor, sy);
    // Never right of x: the text ends inside its room.
    canvas.TextOut(static_cast<int>(std::floor(x / factor)), y, utf8);
    canvas.SetUnitScale(sx, sy);
    return room;
}

}  // namespace dorv
