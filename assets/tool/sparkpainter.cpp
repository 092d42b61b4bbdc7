#include "sparkpainter.h"

#include <algorithm>
#include <cmath>

namespace {

// Crisp pixel art rather than a thresholded drawing, whose thin rays would
// break up: a round core, two-pixel rays along the axes to the frame's
// edge, and shorter diagonal rays.
bool InStar(int x, int y)
{
    const double c = (CSparkPainter::Frame - 1) / 2.0;
    const double dx = std::abs(x - c);
    const double dy = std::abs(y - c);
    const double r = std::hypot(dx, dy);
    if (r <= 3.3)
        return true;
    if ((dx < 1.0 || dy < 1.0) && r <= 9.6)
        return true;
    return std::abs(dx - dy) < 0.5 && r <= 7.2;
}

} // namespace

QImage CSparkPainter::Paint() const
{
    const QRgb colours[Colours] = {
        qRgb(255, 196, 48),  // gold
        qRgb(255, 64, 96),   // rose
        qRgb(72, 168, 255),  // sky blue
        qRgb(96, 255, 112),  // green
    };
    QImage strip(Frame * (Colours + 1), Frame, QImage::Format_RGB32);
    strip.fill(Qt::black);
    const double c = (Frame - 1) / 2.0;
    for (int y = 0; y < Frame; ++y) {
        for (int x = 0; x < Frame; ++x) {
            const bool opaque = InStar(x, y);
            strip.setPixel(Colours * Frame + x, y, opaque ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
            if (!opaque)
                continue;
            // White-hot at the core, full colour along the rays, a little
            // dimmer towards their tips but never dark.
            const double d = std::hypot(x - c, y - c);
            const double hot = std::clamp(1.0 - d / 3.5, 0.0, 1.0);
            const double dim = 1.0 - 0.3 * std::clamp((d - 3.0) / 7.0, 0.0, 1.0);
            for (int k = 0; k < Colours; ++k) {
                auto ch = [&](int v) {
                    return std::clamp(static_cast<int>(std::lround((v + (255 - v) * hot) * dim)), 0, 255);
                };
                const QRgb col = colours[k];
                strip.setPixel(k * Frame + x, y, qRgb(ch(qRed(col)), ch(qGreen(col)), ch(qBlue(col))));
            }
        }
    }
    return strip;
}
