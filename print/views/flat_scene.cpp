/*
 * Snapshots a graphics scene in drawing order so a chart can be printed as plain lines, rectangles
 * and glyph runs rather than through the scene's own rendering. The constructor records each
 * drawable item with its kind and a clip index; text items also get their glyph runs, shifted into
 * item coordinates. clipOf stores each distinct clip path once. draw maps the source scene
 * rectangle onto the target and walks the figures, drawing simple ones flat and handing the rest
 * to the item's own paint. Items are held by pointer, so the scene must outlive the snapshot.
 * Visibility, opacity, pens and positions are read at draw time, while texts and clips are fixed
 * when taken.
 */
#include "print/views/flat_scene.h"

#include <QGraphicsItem>
#include <QGraphicsItemGroup>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QTransform>

#include <cmath>

namespace dorv {

namespace {

// Where the item's own coordinates start in the scene; false for an item
// that is not merely moved, which cannot be drawn flat.
bool OriginOf(const QGraphicsItem &item, QPointF &origin) {
    const QTransform t = item.sceneTransform();
    // TxTranslate is the last type that only moves. Any scale, rotation or shear returns false,
    // and the caller falls back to paintItem.
    if (t.type() > QTransform::TxTranslate) return false;
    origin = QPointF(t.dx(), t.dy());
    return true;
}

// Whether glyphs placed from `p` come out exactly as from the origin: the
// painter places them in 1/64 units of its coordinates.
bool OnFixedGrid(QPointF p) { return std::floor(p.x() * 64) == p.x() * 64 && std::floor(p.y() * 64) == p.y() * 64; }

}  // namespace

FlatScene::FlatScene(const QGraphicsScene &scene) {
    for (QGraphicsItem *item : scene.items(Qt::AscendingOrder)) {
        // As render: items without content draw nothing, and a group only
        // its selection.
        if (item->flags() & QGraphicsItem::ItemHasNoContents) continue;
        if (item->type() == QGraphicsItemGroup::Type && !item->isSelected()) continue;
        // Every item starts as Item, drawn by its own paint. Only the three exact types below get
        // a flat kind, so subclasses with their own type values stay Item.
        Figure figure{FigureKind::Item, item, clipOf(*item), {}};
        if (item->type() == QGraphicsLineItem::Type) figure.kind = FigureKind::Line;
        if (item->type() == QGraphicsRectItem::Type) figure.kind = FigureKind::Rect;
        if (item->type() == QGraphicsTextItem::Type) {
            figure.kind = FigureKind::Text;
            const auto *text = static_cast<const QGraphicsTextItem *>(item);
            const QTextDocument *document = text->document();
            for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
                // Adding the block's layout position to each glyph makes the runs relative to the
                // item's origin, which draw adds later.
                const QPointF at = block.layout()->position();
                for (auto f = block.begin(); !f.atEnd(); ++f) {
                    const QTextFragment fragment = f.fragment();
                    const QTextCharFormat format = fragment.charFormat();
                    // A fragment's own foreground wins. Otherwise the item's default colour is
                    // read now, so a later change to it is not seen.
                    const QColor colour = format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                                                           : text->defaultTextColor();
                    for (QGlyphRun run : fragment.glyphRuns()) {
                        QList<QPointF> positions = run.positions();
                        for (QPointF &p : positions) p += at;
                        run.setPositions(positions);
                        figure.glyphs.push_back({run, colour});
                    }
                }
            }
        }
        figures_.push_back(std::move(figure));
    }
}

// Intersects, in scene coordinates, the item's shape if it clips to its shape and the shape of
// each ancestor that clips its children. Returns the index of that path in clips_, or -1 when
// nothing clips. Shared indices let draw keep one clip across consecutive figures.
int FlatScene::clipOf(const QGraphicsItem &item) {
    std::vector<const QGraphicsItem *> owners;
    if (item.flags() & QGraphicsItem::ItemClipsToShape) owners.push_back(&item);
    for (const QGraphicsItem *p = item.parentItem(); p != nullptr; p = p->parentItem())
        if (p->flags() & QGraphicsItem::ItemClipsChildrenToShape) owners.push_back(p);
    if (owners.empty()) return -1;
    // Outermost first, as render applies them.
    QPainterPath clip;
    for (auto i = owners.rbegin(); i != owners.rend(); ++i) {
        const QPainterPath shape = (*i)->sceneTransform().map((*i)->shape());
        clip = i == owners.rbegin() ? shape : clip.intersected(shape);
    }
    // Equal paths reuse one index, so clips_ holds each distinct clip once.
    for (std::size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i] == clip) return static_cast<int>(i);
    clips_.push_back(clip);
    return static_cast<int>(clips_.size() - 1);
}

void FlatScene::draw(QPainter &painter, const QRectF &target, const QRectF &source) const {
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    // Combined with the painter's own transform. A 297 x 209 source drawn into a 594 x 418 target
    // at (100, 50) puts scene point (x, y) at (100 + 2(x − left), 50 + 2(y − top)).
    painter.setWorldTransform(QTransform()
                                  .translate(target.left(), target.top())
                                  .scale(target.width() / source.width(), target.height() / source.height())
                                  .translate(-source.left(), -source.top()),
                              true);
    // -1 means no clip save is open. Each change of index restores the previous save before
    // opening the next, so saves stay balanced and a run of figures with the same clip shares one.
    int clip = -1;
    for (const Figure &figure : figures_) {
        QGraphicsItem &item = *figure.item;
        // As render: hidden and fully transparent items draw nothing.
        if (!item.isVisible() || item.effectiveOpacity() <= 0) continue;
        if (figure.clip != clip) {
            if (clip != -1) painter.restore();
            clip = figure.clip;
            if (clip != -1) {
                painter.save();
                painter.setClipPath(clips_[clip], Qt::IntersectClip);
            }
        }
        QPointF origin;
        // Partly transparent items, and items that are more than moved, go through paintItem,
        // which applies their opacity and full transform.
        const bool flat = item.effectiveOpacity() >= 1 && OriginOf(item, origin);
        switch (flat ? figure.kind : FigureKind::Item) {
        case FigureKind::Line: {
            const auto &line = static_cast<const QGraphicsLineItem &>(item);
            painter.setPen(line.pen());
            painter.drawLine(line.line().translated(origin));
            break;
        }
        case FigureKind::Rect: {
            // The brush origin stays: the PDF engine lays a pattern from the
            // page's corner wherever the painter was moved.
            const auto &rect = static_cast<const QGraphicsRectItem &>(item);
            painter.setPen(rect.pen());
            painter.setBrush(rect.brush());
            painter.drawRect(rect.rect().translated(origin));
            break;
        }
        case FigureKind::Text: drawText(painter, figure, origin); break;
        case FigureKind::Item: paintItem(painter, item); break;
        }
    }
    // Closes the last clip save before the outer one taken at the start.
    if (clip != -1) painter.restore();
    painter.restore();
}

void FlatScene::drawText(QPainter &painter, const Figure &figure, QPointF origin) {
    // Off the painter's grid the glyphs are placed from the item's origin,
    // as render does, or they would move by up to half a unit.
    const bool onGrid = OnFixedGrid(origin);
    // With origin (10.5, 3.25), both coordinates are whole multiples of 1/64, so the runs are
    // drawn at the origin directly. With x = 10.3 (659.2 sixty-fourths) the painter is translated
    // instead.
    if (!onGrid) {
        painter.save();
        painter.translate(origin);
    }
    for (const Glyphs &glyphs : figure.glyphs) {
        painter.setPen(glyphs.colour);
        painter.drawGlyphRun(onGrid ? origin : QPointF(), glyphs.run);
    }
    if (!onGrid) painter.restore();
}

void FlatScene::paintItem(QPainter &painter, QGraphicsItem &item) {
    QStyleOptionGraphicsItem option;
    // With no widget passed, the option carries only the enabled and selected states and treats
    // the whole bounding rect as exposed.
    option.state = item.isEnabled() ? QStyle::State_Enabled : QStyle::State_None;
    if (item.isSelected()) option.state |= QStyle::State_Selected;
    option.exposedRect = item.boundingRect();
    option.rect = option.exposedRect.toAlignedRect();
    painter.save();
    // Opacity multiplies onto the painter's, and the scene transform combines with the mapping
    // draw set, so the item lands where flat figures do.
    painter.setOpacity(painter.opacity() * item.effectiveOpacity());
    painter.setTransform(item.sceneTransform(), true);
    item.paint(&painter, &option, nullptr);
    painter.restore();
}

}  // namespace dorv
