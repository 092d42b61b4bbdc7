/*
 * Keeps two RGB32 pictures of equal size in step. The constructor starts the sheet as black sprite
 * and white mask, Place writes both pictures at each pixel it covers, and Save stores them as two
 * BMP files.
 */
#include "spritesheet.h"

#include <QColor>

CSpriteSheet::CSpriteSheet(int width, int height)
    : m_sprite(width, height, QImage::Format_RGB32),
      m_mask(width, height, QImage::Format_RGB32)
{
    m_sprite.fill(Qt::black);
    m_mask.fill(Qt::white);
}

void CSpriteSheet::Place(const QImage& drawn, int x, int y)
{
    // ARGB32 is not premultiplied, so a half-transparent edge pixel gives its full colour, and
    // each scan line can be read as QRgb.
    const QImage argb = drawn.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < argb.height(); ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= m_sprite.height())
            continue;
        const auto* src = reinterpret_cast<const QRgb*>(argb.constScanLine(row));
        auto* sprite = reinterpret_cast<QRgb*>(m_sprite.scanLine(ty));
        auto* mask = reinterpret_cast<QRgb*>(m_mask.scanLine(ty));
        for (int col = 0; col < argb.width(); ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= m_sprite.width())
                continue;
            const QRgb p = src[col];
            if (qAlpha(p) >= 128) {
                sprite[tx] = qRgb(qRed(p), qGreen(p), qBlue(p));
                mask[tx] = qRgb(0, 0, 0);
            } else {
                // Transparent pixels are written too, so a later Place erases what it overlaps.
                sprite[tx] = qRgb(0, 0, 0);
                mask[tx] = qRgb(255, 255, 255);
            }
        }
    }
}

bool CSpriteSheet::Save(const QString& spritePath, const QString& maskPath) const
{
    // If the sprite fails to save, the mask is not attempted.
    return m_sprite.save(spritePath, "BMP") && m_mask.save(maskPath, "BMP");
}
