#include "piecepainter.h"

#include "valuenoise.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// The traditional pairs of names, Black's and Red's, King to Pawn.
const char16_t BlackNames[CPiecePainter::Kinds] = {u'将', u'士', u'象', u'马', u'车', u'炮', u'卒'};
const char16_t RedNames[CPiecePainter::Kinds] = {u'帅', u'仕', u'相', u'傌', u'俥', u'砲', u'兵'};

// Geometry shared by the wooden sets: a face of radius 36 on a body that
// shows 3 pixels of its side below, so the silhouette is 72 x 75 pixels.
constexpr double CentreX = 40.0;
constexpr double FaceY = 38.5;
constexpr double FaceRadius = 36.0;
constexpr double Thickness = 3.0;

const QColor BlackInk(30, 26, 24);
const QColor RedInk(176, 28, 22);

QImage NewCell()
{
    QImage image(CPiecePainter::Cell, CPiecePainter::Cell, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void PaintWoodBody(QPainter& p, const QColor& side, const QColor& edge)
{
    // The side of the disc, seen below its face, and a dark outline around
    // the whole silhouette so it reads clearly on the board.
    QLinearGradient grad(CentreX - FaceRadius, 0, CentreX + FaceRadius, 0);
    grad.setColorAt(0.0, side.lighter(115));
    grad.setColorAt(0.5, side);
    grad.setColorAt(1.0, side.darker(130));
    p.setPen(QPen(edge, 1.2));
    p.setBrush(grad);
    p.drawEllipse(QPointF(CentreX, FaceY + Thickness), FaceRadius, FaceRadius);
}

void PaintCarvedRing(QPainter& p, double cx, double cy, double radius, const QColor& ink)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 240, 205, 150), 1.4));
    p.drawEllipse(QPointF(cx + 0.8, cy + 0.9), radius, radius);
    p.setPen(QPen(ink, 1.8));
    p.drawEllipse(QPointF(cx, cy), radius, radius);
}

void PaintGloss(QPainter& p, double cx, double cy, double radius)
{
    QRadialGradient gloss(cx - radius * 0.35, cy - radius * 0.45, radius * 0.9);
    gloss.setColorAt(0.0, QColor(255, 255, 255, 70));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawEllipse(QPointF(cx, cy), radius - 1.0, radius - 1.0);
}

} // namespace

CPiecePainter::CPiecePainter(const QString& fontFile)
    : m_font(fontFile, 40.0, QFont::PreferNoHinting)
{
}

bool CPiecePainter::IsUsable() const
{
    return m_font.isValid() && MissingCharacters().isEmpty();
}

QString CPiecePainter::MissingCharacters() const
{
    QString missing;
    for (int kind = 0; kind < Kinds; ++kind) {
        for (int side = 0; side < 2; ++side) {
            const QChar ch = Character(kind, side);
            if (!m_font.isValid() || !m_font.supportsCharacter(ch))
                missing += ch;
        }
    }
    return missing;
}

QChar CPiecePainter::Character(int kind, int side)
{
    return QChar(side == 0 ? BlackNames[kind] : RedNames[kind]);
}

QPainterPath CPiecePainter::GlyphPath(QChar ch, double pixelSize) const
{
    QRawFont font = m_font;
    font.setPixelSize(pixelSize);
    const QList<quint32> glyphs = font.glyphIndexesForString(QString(ch));
    QPainterPath path;
    if (!glyphs.isEmpty())
        path = font.pathForGlyph(glyphs.first());
    return path;
}

QImage CPiecePainter::WoodFace(double cx, double cy, double radius, unsigned seed) const
{
    // End grain: each disc is a slice of a branch, so its rings circle a
    // point somewhere off the disc, with its own light and dark bands.
    const CValueNoise noise(0xd15c0000U + seed);
    const double heartX = cx + (noise.Lattice(1, 1) - 0.5) * 260.0;
    const double heartY = cy + (noise.Lattice(2, 1) < 0.5 ? -1.0 : 1.0) * (110.0 + 80.0 * noise.Lattice(3, 1));
    const QColor light(240, 214, 160);
    const QColor dark(206, 160, 98);
    QImage face = NewCell();
    for (int y = 0; y < Cell; ++y) {
        auto* line = reinterpret_cast<QRgb*>(face.scanLine(y));
        for (int x = 0; x < Cell; ++x) {
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            if (dx * dx + dy * dy > (radius + 2) * (radius + 2))
                continue;
            const double hx = x - heartX;
            const double hy = y - heartY;
            const double r = std::sqrt(hx * hx + hy * hy);
            const double wobble = noise.Fractal(x * 0.05, y * 0.05, 3) * 6.0;
            const double band = 0.5 + 0.5 * std::sin((r + wobble) * 0.55);
            const double fibre = noise.Fractal(x * 0.4, y * 0.4, 2);
            const double t = std::clamp(0.55 * std::pow(band, 4.0) + 0.3 * fibre, 0.0, 1.0);
            // Lit from the top left.
            const double shade = 1.05 - 0.12 * (dx + dy) / (2.0 * radius);
            auto ch = [&](int a, int b) {
                return std::clamp(static_cast<int>(std::lround((a + (b - a) * t) * shade)), 0, 255);
            };
            line[x] = qRgba(ch(light.red(), dark.red()), ch(light.green(), dark.green()),
                            ch(light.blue(), dark.blue()), 255);
        }
    }
    return face;
}

QImage CPiecePainter::PaintClassic(int kind, int side) const
{
    QImage image = NewCell();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    PaintWoodBody(p, QColor(150, 100, 52), QColor(70, 40, 18));

    // The face, textured with its own grain and clipped to its circle.
    QPainterPath faceShape;
    faceShape.addEllipse(QPointF(CentreX, FaceY), FaceRadius, FaceRadius);
    p.setPen(QPen(QColor(88, 52, 24), 1.2));
    p.setBrush(WoodFace(CentreX, FaceY, FaceRadius, static_cast<unsigned>(kind * 2 + side)));
    p.drawPath(faceShape);
    PaintGloss(p, CentreX, FaceY, FaceRadius);

    const QColor& ink = side == 0 ? BlackInk : RedInk;
    PaintCarvedRing(p, CentreX, FaceY, 30.0, ink);

    // The character is cut into the face: a lit lower lip, then the ink.
    QPainterPath glyph = GlyphPath(Character(kind, side), 40.0);
    const QRectF box = glyph.boundingRect();
    glyph.translate(CentreX - box.center().x(), FaceY - box.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 242, 210, 170));
    p.drawPath(glyph.translated(0.9, 1.0));
    p.setBrush(QColor(ink).darker(125));
    p.drawPath(glyph.translated(-0.4, -0.4));
    // A thin outline in the ink gives the strokes a brush's weight.
    p.setPen(QPen(ink, 0.7));
    p.setBrush(ink);
    p.drawPath(glyph);
    return image;
}

QImage CPiecePainter::PaintFlat(int kind, int side) const
{
    // Flat tokens in strong colours: a charcoal or vermilion disc, a thin
    // light ring and a bold light character; no texture, no bevel.
    const QColor fill = side == 0 ? QColor(44, 50, 62) : QColor(212, 66, 48);
    const QColor base = fill.darker(160);
    const QColor light(250, 244, 232);
    const double cy = 38.0;
    const double radius = 36.5;

    QImage image = NewCell();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(base);
    p.drawEllipse(QPointF(CentreX, cy + 2.5), radius, radius);
    p.setBrush(fill);
    p.drawEllipse(QPointF(CentreX, cy), radius, radius);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(light.red(), light.green(), light.blue(), 200), 2.0));
    p.drawEllipse(QPointF(CentreX, cy), 30.5, 30.5);

    QPainterPath glyph = GlyphPath(Character(kind, side), 38.0);
    const QRectF box = glyph.boundingRect();
    glyph.translate(CentreX - box.center().x(), cy - box.center().y());
    p.setPen(QPen(light, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(light);
    p.drawPath(glyph);
    return image;
}

QImage CPiecePainter::PaintIcon(int size) const
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size / 128.0;
    const QPointF centre(size / 2.0, size / 2.0);
    // Thin lines vanish at 48 pixels; they keep at least one pixel.
    const auto line = [s](double width) { return std::max(width * s, 1.0); };
    p.setPen(QPen(QColor(120, 20, 16), line(2.0)));
    p.setBrush(RedInk);
    p.drawEllipse(centre, 60.0 * s, 60.0 * s);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(246, 234, 206));
    p.drawEllipse(centre, 52.0 * s, 52.0 * s);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(RedInk, line(2.5)));
    p.drawEllipse(centre, 45.0 * s, 45.0 * s);

    QPainterPath glyph = GlyphPath(Character(0, 1), 64.0 * s);
    const QRectF box = glyph.boundingRect();
    glyph.translate(centre.x() - box.center().x(), centre.y() - box.center().y());
    p.setPen(QPen(RedInk, line(1.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(RedInk);
    p.drawPath(glyph);
    return image;
}

QImage CPiecePainter::PaintBack() const
{
    // The same wooden body as the classic set, its face lacquered dark red
    // with a gilt rosette, so no face-down piece gives anything away.
    QImage image = NewCell();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    PaintWoodBody(p, QColor(110, 52, 30), QColor(50, 20, 10));

    QRadialGradient lacquer(CentreX - 10, FaceY - 12, FaceRadius * 1.3);
    lacquer.setColorAt(0.0, QColor(150, 58, 36));
    lacquer.setColorAt(1.0, QColor(92, 30, 18));
    p.setPen(QPen(QColor(60, 22, 12), 1.2));
    p.setBrush(lacquer);
    p.drawEllipse(QPointF(CentreX, FaceY), FaceRadius, FaceRadius);

    const QColor gold(220, 180, 94);
    const QColor goldDim(220, 180, 94, 150);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(gold, 1.6));
    p.drawEllipse(QPointF(CentreX, FaceY), 31.0, 31.0);
    p.setPen(QPen(goldDim, 1.0));
    p.drawEllipse(QPointF(CentreX, FaceY), 27.0, 27.0);

    // A ring of beads between the two lines.
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    for (int i = 0; i < 24; ++i) {
        const double a = i * 2.0 * 3.14159265358979 / 24.0;
        p.drawEllipse(QPointF(CentreX + 29.0 * std::cos(a), FaceY + 29.0 * std::sin(a)), 0.9, 0.9);
    }

    // Eight petals, with eight smaller ones between them.
    for (int i = 0; i < 16; ++i) {
        const bool big = i % 2 == 0;
        QTransform t;
        t.translate(CentreX, FaceY);
        t.rotate(i * 22.5);
        QPainterPath petal;
        const double len = big ? 21.0 : 13.0;
        const double wide = big ? 4.6 : 2.8;
        petal.moveTo(0, -3.0);
        petal.cubicTo(wide, -len * 0.35, wide * 0.6, -len * 0.85, 0, -len);
        petal.cubicTo(-wide * 0.6, -len * 0.85, -wide, -len * 0.35, 0, -3.0);
        p.setPen(QPen(gold, 1.1));
        p.setBrush(big ? QColor(220, 180, 94, 70) : Qt::NoBrush);
        p.drawPath(t.map(petal));
    }
    p.setPen(QPen(gold, 1.2));
    p.setBrush(QColor(120, 40, 24));
    p.drawEllipse(QPointF(CentreX, FaceY), 4.2, 4.2);
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    p.drawEllipse(QPointF(CentreX, FaceY), 1.6, 1.6);

    PaintGloss(p, CentreX, FaceY, FaceRadius);
    return image;
}
