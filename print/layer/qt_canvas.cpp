#include "print/layer/qt_canvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "desktop/fonts.h"
#include "desktop/to_qstring.h"

namespace dorv::print {
namespace {

QColor ToQColor(RgbColour c) { return QColor(c.Red, c.Green, c.Blue); }

}  // namespace

QtFont CanvasQFont(const QPaintDevice &device, const CanvasFont &f) {
    QFont font(ToQString(f.Name));
    font.setFixedPitch(f.FixedPitch);
    font.setBold(f.Bold);
    // Kerning would move the fixed-pitch columns.
    font.setKerning(false);
    // The smallest multiple of the size that comes to whole pixels: three
    // for any whole point size at 600 dpi. A size that none up to the
    // largest brings to whole pixels is rounded at the largest, a rounding
    // too small to see.
    constexpr int kLargestMultiple = 12;
    const double pixels = f.Size * device.logicalDpiY() / 72;
    int multiple = 1;
    while (multiple < kLargestMultiple && std::abs(pixels * multiple - std::round(pixels * multiple)) > 1e-6)
        ++multiple;
    const int made = std::max(1, static_cast<int>(std::lround(pixels * multiple)));
    font.setPixelSize(made);
    return {QFont(font, &device), pixels > 0 ? pixels / made : 1};
}

double CanvasTextWidth(const QPaintDevice &device, const CanvasFont &font, std::string_view utf8) {
    return CanvasTextWidth(device, CanvasQFont(device, font), utf8);
}

double CanvasTextWidth(const QPaintDevice &device, const QtFont &font, std::string_view utf8) {
    return QFontMetricsF(font.font, &device).horizontalAdvance(ToQString(utf8)) * font.scale;
}

QtCanvas::QtCanvas(QPagedPaintDevice &device, std::string cannotStart)
    : device_(device), cannotStart_(std::move(cannotStart)), shapes_(std::make_unique<TextShapes>(device)) {
    // The sheets name the fonts of the Japanese desktop; without the
    // substitutes Qt would pick an arbitrary face for them.
    if (QFont::substitutes(dorv::kMsMincho).isEmpty()) InstallFontSubstitutes();
}

QtCanvas::~QtCanvas() { finish(); }

int QtCanvas::dpiX() const { return device_.logicalDpiX(); }
int QtCanvas::dpiY() const { return device_.logicalDpiY(); }
int QtCanvas::pageWidth() const { return device_.width(); }
int QtCanvas::pageHeight() const { return device_.height(); }

bool QtCanvas::finish() {
    if (finished_) return false;
    finished_ = true;
    if (!began_) return false;
    return painter_.end();
}

void QtCanvas::beginFirstPage() {
    if (finished_) return;
    began_ = painter_.begin(&device_);
    // A job that cannot start (no file can be written, the printer refuses)
    // must not look printed.
    if (!began_) throw std::runtime_error(cannotStart_);
}

void QtCanvas::beginNextPage() {
    if (ready()) device_.newPage();
}

bool QtCanvas::ready() { return began_ && !finished_ && painter_.isActive(); }

void QtCanvas::applyState() {
    // Only what changed: the PDF engine writes its whole graphics state
    // again at every change of the painter's transform or brush.
    const QTransform transform = QTransform::fromScale(unitScaleX(), unitScaleY());
    if (painter_.worldTransform() != transform) painter_.setWorldTransform(transform);
    QPen pen(Qt::black);
    pen.setWidthF(penWidth());
    painter_.setPen(pen);
    setBrush(ToQColor(brushColour()));
}

void QtCanvas::setBrush(const QColor &colour) {
    const QBrush &brush = painter_.brush();
    if (brush.style() != Qt::SolidPattern || brush.color() != colour || !brush.transform().isIdentity())
        painter_.setBrush(colour);
}

const QtFont &QtCanvas::painterFont(const CanvasFont &f, std::string &key) {
    key = f.Name;
    key += '\0';
    key.append(reinterpret_cast<const char *>(&f.Size), sizeof f.Size);
    key += f.FixedPitch ? 'F' : 'P';
    key += f.Bold ? 'B' : 'N';
    auto found = fonts_.find(key);
    if (found == fonts_.end()) found = fonts_.emplace(key, CanvasQFont(device_, f)).first;
    return found->second;
}

void QtCanvas::drawText(int x, int y, std::string_view utf8) {
    if (!ready()) return;
    applyState();
    const CanvasFont &f = font();
    std::string key;
    const QtFont &font = painterFont(f, key);
    const TextShape &shape = shapes_->shape(key, font.font, utf8);
    // A font made larger than asked for is drawn in coordinates as much
    // larger; the next drawing's state puts the transform back. Qt places
    // glyphs on a grid of 1/64 and cuts a point down to it: a corner a hair
    // below a line of the grid (165 / (1/3)) would move its text a whole
    // step, and glyphs laid out beforehand by another step than those the
    // painter lays out as it draws.
    const auto onGrid = [&](int v) { return std::round(v / font.scale * 64) / 64; };
    const QPointF topLeft(onGrid(x), onGrid(y));
    if (font.scale != 1)
        painter_.setWorldTransform(QTransform::fromScale(unitScaleX() * font.scale, unitScaleY() * font.scale));
    // The background as fillRect draws it, without setting the brush twice.
    painter_.setPen(Qt::NoPen);
    painter_.drawRect(QRectF(topLeft.x(), topLeft.y(), shape.width, shape.height));
    painter_.setPen(ToQColor(f.Colour));
    const QPointF baseline(topLeft.x(), topLeft.y() + shape.ascent);
    if (shape.laidOut) {
        for (const QGlyphRun &run : shape.glyphs) painter_.drawGlyphRun(baseline, run);
        return;
    }
    if (painterFont_ != key) {
        painter_.setFont(font.font);
        painterFont_ = key;
    }
    painter_.drawText(baseline, ToQString(utf8));
}

double QtCanvas::measureText(const CanvasFont &font, std::string_view utf8) {
    // Also before the first page, when the painter has not begun; through
    // the job's fonts, which the drawing of the measured text takes too.
    std::string key;
    return CanvasTextWidth(device_, painterFont(font, key), utf8);
}

void QtCanvas::drawLine(int x1, int y1, int x2, int y2) {
    if (!ready()) return;
    applyState();
    painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void QtCanvas::drawRectangle(const Rect &rect) {
    if (!ready()) return;
    applyState();
    painter_.drawRect(QRectF(rect.Left, rect.Top, rect.Right - rect.Left - 1, rect.Bottom - rect.Top - 1));
}

void QtCanvas::drawChart(const CanvasChart &chart, const Rect &rect) {
    if (!ready()) return;
    const auto *painted = dynamic_cast<const QtCanvasChart *>(&chart);
    if (painted == nullptr) return;
    applyState();
    painter_.save();
    painted->paint(painter_, QRectF(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top));
    painter_.restore();
}

}  // namespace dorv::print
