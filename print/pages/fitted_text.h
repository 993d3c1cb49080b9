// Texts whose length the school decides (test names, the school's name),
// kept inside the room the fixed layout of a sheet gives them. A text that
// fits is drawn as it is; a longer one is drawn just as much smaller as it
// needs: shrunk (the font's size, across and down) or condensed (across
// only, the height kept).
#pragma once

#include <string_view>

#include "print/layer/canvas.h"

namespace dorv {

// Draws `utf8` at (x, y) so that it takes at most `room` units across; the
// canvas's font and unit scale are as before afterwards. Both give the
// width the text takes.
double TextOutShrunk(print::Canvas &canvas, int x, int y, std::string_view utf8, double room);
double TextOutCondensed(print::Canvas &canvas, int x, int y, std::string_view utf8, double room);

}  // namespace dorv
