#pragma once

#include <QImage>
#include <QString>

// A sprite picture and its mask, built cell by cell for masked drawing
// (AND the mask, then OR the sprite). Invariants: the mask is strictly black
// or white; it is black exactly where the sprite is opaque; the sprite is
// pure black wherever the mask is white. An untouched area is transparent.
class CSpriteSheet {
public:
    CSpriteSheet(int width, int height);

    // Copies a drawn picture with alpha into the sheet at (x, y). A pixel
    // becomes opaque when its alpha is at least half; an opaque pixel keeps
    // its own colour (not darkened by its alpha), so edges show no dark or
    // light fringe over any background.
    void Place(const QImage& drawn, int x, int y);

    const QImage& Sprite() const { return m_sprite; }
    const QImage& Mask() const { return m_mask; }

    bool Save(const QString& spritePath, const QString& maskPath) const;

private:
    QImage m_sprite;
    QImage m_mask;
};
