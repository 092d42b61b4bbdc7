#pragma once

#include <QImage>

// Paints the 100 x 20 spark strip: four 20 x 20 star frames in different
// colours at x = 0, 20, 40, 60 and their shared mask at x = 80. Invariants:
// the four frames share one shape, the mask is strictly black (that shape)
// or white, and every colour frame is pure black where the mask is white.
class CSparkPainter {
public:
    static constexpr int Frame = 20;
    static constexpr int Colours = 4;

    QImage Paint() const;
};
