/*
 * Paints the board, the piece sprites, their masks and the sparks with QPainter, each call into a
 * new 32-bit image. Pieces and Masks take their discs from the same DiscRect grid, so a sprite and
 * its mask line up pixel for pixel. Sprites and sparks are painted in colour first, then
 * BlackOutsideMask clears them wherever the mask is white. Nothing is kept between calls, but the
 * piece text needs a running QGuiApplication for its font.
 */
#include "fallbackpictures.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

constexpr int Cell = 80;
constexpr int Radius = 36;

// The disc every piece occupies inside its 80 x 80 cell; masks use it unsmoothed.
QRect DiscRect(int col, int row)
{
    // Centred with a margin of 4 pixels: column 1, row 0 gives x 84, y 4, size 72 x 72, inside the
    // cell that starts at x 80.
    return QRect(col * Cell + 40 - Radius, row * Cell + 40 - Radius, 2 * Radius, 2 * Radius);
}

// Makes the sprite black wherever the mask is white, so that OR leaves the
// board untouched there.
void BlackOutsideMask(QImage& sprite, const QImage& mask)
{
    // Both images must have 32 bits a pixel, and the mask must be at least as large as the sprite,
    // since the bounds come from the sprite alone.
    for (int y = 0; y < sprite.height(); ++y) {
        auto* s = reinterpret_cast<QRgb*>(sprite.scanLine(y));
        const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < sprite.width(); ++x)
            if (qGray(m[x]) > 127)
                s[x] = qRgb(0, 0, 0);
    }
}

QFont PieceFont(int pixelSize)
{
    QFont font = QGuiApplication::font();
    // Pixels, not points, keep the character inside the 72 pixel disc whatever the screen's
    // resolution.
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

struct PieceStyle {
    QColor face;
    QColor rim;
    QColor ink;
};

PieceStyle StyleFor(bool white, bool secondSet)
{
    if (!secondSet)
        return white ? PieceStyle{QColor(0xF4, 0xE4, 0xC1), QColor(0xB0, 0x20, 0x20), QColor(0xC0, 0x10, 0x10)}
                     : PieceStyle{QColor(0xF4, 0xE4, 0xC1), QColor(0x20, 0x20, 0x20), QColor(0x10, 0x10, 0x10)};
    return white ? PieceStyle{QColor(0xB8, 0x1E, 0x24), QColor(0xF2, 0xC8, 0x4B), QColor(0xFF, 0xE9, 0x8A)}
                 : PieceStyle{QColor(0x1F, 0x4E, 0x3D), QColor(0xD8, 0xD8, 0xD8), QColor(0xFF, 0xFF, 0xFF)};
}

void DrawPieceFace(QPainter& p, const QRect& disc, const PieceStyle& style, const QString& text)
{
    QRadialGradient shade(disc.center() - QPoint(10, 10), Radius + 12);
    shade.setColorAt(0.0, style.face.lighter(115));
    shade.setColorAt(1.0, style.face.darker(120));
    p.setPen(QPen(style.rim, 3));
    p.setBrush(shade);
    // The 3 pixel pen straddles the outline. Inset by 2, the rim reaches a radius of 34 + 1.5 =
    // 35.5 and stays within the mask's 36.
    p.drawEllipse(disc.adjusted(2, 2, -2, -2));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(style.rim, 1.5));
    p.drawEllipse(disc.adjusted(8, 8, -8, -8));
    p.setPen(style.ink);
    p.setFont(PieceFont(38));
    p.drawText(disc, Qt::AlignCenter, text);
}

void DrawBackFace(QPainter& p, const QRect& disc)
{
    QRadialGradient shade(disc.center() - QPoint(10, 10), Radius + 12);
    shade.setColorAt(0.0, QColor(0xC8, 0x8A, 0x4A));
    shade.setColorAt(1.0, QColor(0x7A, 0x4A, 0x20));
    p.setPen(QPen(QColor(0x4A, 0x2A, 0x10), 3));
    p.setBrush(shade);
    p.drawEllipse(disc.adjusted(2, 2, -2, -2));
    // A diamond lattice keeps face-down pieces apart from any face.
    QPainterPath clip;
    clip.addEllipse(QRectF(disc.adjusted(9, 9, -9, -9)));
    // The clip has to end before the ring below is drawn: the ring has radius 28, the clip only
    // 27, so the ring would vanish.
    p.save();
    p.setClipPath(clip);
    p.setPen(QPen(QColor(0xF0, 0xC8, 0x78), 2));
    // Starting a full cell left of the disc lets the 45 degree lines cover its far corners too.
    for (int k = -Cell; k <= Cell; k += 12) {
        p.drawLine(disc.left() + k, disc.top(), disc.left() + k + Cell, disc.top() + Cell);
        p.drawLine(disc.left() + k, disc.bottom(), disc.left() + k + Cell, disc.bottom() - Cell);
    }
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xF0, 0xC8, 0x78), 1.5));
    p.drawEllipse(disc.adjusted(8, 8, -8, -8));
}

}  // namespace

QString CFallbackPictures::PieceText(int code)
{
    static const char16_t* const black[] = {u"将", u"士", u"象", u"马", u"车", u"炮", u"卒"};
    static const char16_t* const white[] = {u"帅", u"仕", u"相", u"马", u"车", u"炮", u"兵"};
    // Codes 1 to 7 index the black table and 8 to 14 the white one, so 8 gives white[0]. Any other
    // code would read outside the tables and yields an empty string.
    if (code < 1 || code > 14)
        return {};
    return QString::fromUtf16(code <= 7 ? black[code - 1] : white[code - 8]);
}

QImage CFallbackPictures::Board()
{
    QImage image(660, 340, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient wood(0, 0, 660, 340);
    wood.setColorAt(0.0, QColor(0xE3, 0xB5, 0x78));
    wood.setColorAt(1.0, QColor(0xC9, 0x93, 0x55));
    p.fillRect(image.rect(), wood);
    p.setPen(QPen(QColor(0xB8, 0x84, 0x4C), 1));
    // The right end shifts by -1, 0 or +1 in turn: y 3 ends at 2, 10 at 10, 17 at 18. The grain so
    // looks uneven, yet is the same on each call.
    for (int y = 3; y < 340; y += 7)   // grain
        p.drawLine(0, y, 660, y + (y % 3) - 1);
    p.setPen(QPen(QColor(0x5A, 0x34, 0x12), 2));
    for (int c = 0; c <= 8; ++c)
        p.drawLine(10 + 80 * c, 10, 10 + 80 * c, 330);
    for (int r = 0; r <= 4; ++r)
        p.drawLine(10, 10 + 80 * r, 650, 10 + 80 * r);
    p.setPen(QPen(QColor(0x5A, 0x34, 0x12), 1));
    p.drawRect(5, 5, 649, 329);
    return image;
}

QImage CFallbackPictures::Masks()
{
    QImage image(560, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // Without a pen or smoothing each pixel is either black or white, which the threshold in
    // BlackOutsideMask relies on.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 7; ++col)
            p.drawEllipse(DiscRect(col, row));
    p.drawEllipse(DiscRect(0, 4));
    return image;
}

QImage CFallbackPictures::Pieces()
{
    QImage image(560, 400, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The inner scope ends the painter before BlackOutsideMask writes to the same pixels
        // directly.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 7; ++col) {
                // Odd rows are white, rows 2 and 3 the second set. Column 0 of row 3 is thus code
                // 0 + 1 + 7 = 8 in the second style.
                const bool white = row % 2 == 1;
                const int code = col + 1 + (white ? 7 : 0);
                DrawPieceFace(p, DiscRect(col, row), StyleFor(white, row >= 2), PieceText(code));
            }
        DrawBackFace(p, DiscRect(0, 4));
    }
    // Smoothing leaves half-blended pixels just outside the hard-edged mask; this turns them
    // black.
    BlackOutsideMask(image, Masks());
    return image;
}

QImage CFallbackPictures::Fire()
{
    static const QColor colours[4] = {QColor(0xFF, 0x40, 0x30), QColor(0xFF, 0xE0, 0x40),
                                      QColor(0x50, 0xD0, 0xFF), QColor(0xFF, 0x60, 0xE0)};
    QImage mask(100, 20, QImage::Format_RGB32);
    mask.fill(Qt::white);
    QImage image(100, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter m(&mask);
        m.setPen(Qt::NoPen);
        m.setBrush(Qt::black);
        for (int f = 0; f < 5; ++f)
            m.drawEllipse(QRect(20 * f + 3, 3, 14, 14));
    }
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int f = 0; f < 4; ++f) {
            QRadialGradient glow(QPointF(20 * f + 10, 10), 8);
            glow.setColorAt(0.0, Qt::white);
            glow.setColorAt(0.35, colours[f]);
            glow.setColorAt(1.0, colours[f].darker(300));
            p.setBrush(glow);
            p.drawEllipse(QRect(20 * f + 3, 3, 14, 14));
        }
    }
    // The mask frame of the colour picture stays black: the OR step reads
    // only x 0..79.
    BlackOutsideMask(image, mask);
    // The mask frame is copied in last, because BlackOutsideMask would turn its white pixels
    // black.
    QPainter copy(&image);
    copy.drawImage(QPoint(80, 0), mask, QRect(80, 0, 20, 20));
    return image;
}
