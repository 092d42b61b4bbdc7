#pragma once

#include <QImage>

// Paints the 660 x 340 board: a wooden playing field with a 4 x 8 grid of
// 80-pixel cells whose corners sit at (10 + 80·col, 10 + 80·row), framed by
// a darker 10-pixel border. Owns nothing between calls; the same call always
// gives the same picture.
class CPlatePainter {
public:
    static constexpr int Width = 660;
    static constexpr int Height = 340;
    static constexpr int Origin = 10;
    static constexpr int Cell = 80;
    static constexpr int Rows = 4;
    static constexpr int Cols = 8;

    QImage Paint() const;

private:
    void PaintWood(QImage& image) const;
    void PaintFrame(QImage& image) const;
    void PaintGrid(QImage& image) const;
};
