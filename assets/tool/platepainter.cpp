#include "platepainter.h"

#include "valuenoise.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

QRgb Mix(QRgb a, QRgb b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    auto lerp = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return qRgb(lerp(qRed(a), qRed(b)), lerp(qGreen(a), qGreen(b)), lerp(qBlue(a), qBlue(b)));
}

QRgb Scale(QRgb c, double f)
{
    auto s = [f](int v) { return std::clamp(static_cast<int>(std::lround(v * f)), 0, 255); };
    return qRgb(s(qRed(c)), s(qGreen(c)), s(qBlue(c)));
}

// Grain of long boards running left to right: growth rings bent by
// low-frequency noise, plus fine fibres.
double Grain(const CValueNoise& noise, double x, double y, double ringScale)
{
    const double warp = noise.Fractal(x * 0.004, y * 0.015, 4);
    const double ring = std::sin((y + warp * 40.0) * ringScale + noise.Sample(x * 0.01, y * 0.05) * 1.5);
    const double rings = std::pow(0.5 + 0.5 * ring, 4.0);
    const double fibre = noise.Fractal(x * 0.012, y * 0.7, 3);
    const double figure = noise.Fractal(x * 0.003, y * 0.01, 3);
    return 0.4 * rings + 0.35 * fibre + 0.25 * figure;
}

} // namespace

QImage CPlatePainter::Paint() const
{
    QImage image(Width, Height, QImage::Format_RGB32);
    PaintWood(image);
    PaintFrame(image);
    PaintGrid(image);
    return image;
}

void CPlatePainter::PaintWood(QImage& image) const
{
    const CValueNoise noise(0x5eed0b0aU);
    const CValueNoise planks(0x0b0a4d5eU);
    // A warm mid-tone, darker than the pale pieces so they stand out.
    const QRgb light = qRgb(222, 158, 88);
    const QRgb dark = qRgb(150, 90, 40);
    const double cx = Width / 2.0;
    const double cy = Height / 2.0;
    for (int y = 0; y < Height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Each cell row is its own plank with its own tone and grain offset.
        const int plank = std::clamp((y - Origin) / Cell, 0, Rows - 1);
        const double tone = 0.94 + 0.1 * planks.Lattice(plank, 3);
        const double shift = planks.Lattice(plank, 7) * 400.0;
        for (int x = 0; x < Width; ++x) {
            const double g = Grain(noise, x + shift, y + plank * 37.0, 0.33);
            QRgb c = Mix(light, dark, g);
            // A soft glow in the middle of the field, darker towards the edges.
            const double vx = (x - cx) / cx;
            const double vy = (y - cy) / cy;
            const double vignette = 1.04 - 0.12 * (vx * vx * 0.6 + vy * vy * 0.8);
            line[x] = Scale(c, tone * vignette);
        }
    }
}

void CPlatePainter::PaintFrame(QImage& image) const
{
    // A rosewood border with a bevel: light above and left, shaded below and right.
    const CValueNoise noise(0xf4a3e11dU);
    const QRgb light = qRgb(120, 58, 34);
    const QRgb dark = qRgb(70, 30, 18);
    for (int y = 0; y < Height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < Width; ++x) {
            const int inset = std::min(std::min(x, y), std::min(Width - 1 - x, Height - 1 - y));
            if (inset >= Origin)
                continue;
            const bool vertical = std::min(x, Width - 1 - x) < std::min(y, Height - 1 - y);
            const double g = vertical ? Grain(noise, y * 1.0, x * 1.0 + 500.0, 0.6)
                                      : Grain(noise, x * 1.0, y * 1.0, 0.6);
            QRgb c = Mix(light, dark, g);
            // Rounded profile: brightest in the middle of the border.
            const double profile = 0.8 + 0.35 * std::sin(3.14159 * (inset + 0.5) / Origin);
            // Lit from the top left: the outer lip of the top and left sides
            // catches the light, and their inner lip falls into shade.
            const bool litSide = std::min(x, y) <= std::min(Width - 1 - x, Height - 1 - y);
            double bevel = 1.0;
            if (inset < 2)
                bevel = litSide ? 1.3 : 0.65;
            else if (inset == Origin - 1)
                bevel = litSide ? 0.75 : 1.15;
            line[x] = Scale(c, profile * bevel);
        }
    }
    // The field sits one step below the frame: a thin shadow along its top and left.
    QPainter p(&image);
    p.setPen(QPen(QColor(40, 18, 8, 110), 1));
    p.drawLine(Origin, Origin, Width - Origin - 1, Origin);
    p.drawLine(Origin, Origin, Origin, Height - Origin - 1);
}

void CPlatePainter::PaintGrid(QImage& image) const
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor ink(62, 34, 14);
    const QColor shine(255, 230, 180, 90);
    const int right = Origin + Cols * Cell - 1; // 649
    const int bottom = Origin + Rows * Cell - 1; // 329

    // Engraved lines: a dark cut with a lit lower or right lip.
    auto cutH = [&](int y, int x0, int x1) {
        p.setPen(QPen(ink, 1));
        p.drawLine(x0, y, x1, y);
        p.drawLine(x0, y + 1, x1, y + 1);
        p.setPen(QPen(shine, 1));
        p.drawLine(x0, y + 2, x1, y + 2);
    };
    auto cutV = [&](int x, int y0, int y1) {
        p.setPen(QPen(ink, 1));
        p.drawLine(x, y0, x, y1);
        p.drawLine(x + 1, y0, x + 1, y1);
        p.setPen(QPen(shine, 1));
        p.drawLine(x + 2, y0, x + 2, y1);
    };
    for (int r = 1; r < Rows; ++r)
        cutH(Origin + r * Cell - 1, Origin, right);
    for (int c = 1; c < Cols; ++c)
        cutV(Origin + c * Cell - 1, Origin, bottom);

    // The outer line of the field, inside the grid's own span.
    p.setPen(QPen(ink, 1));
    p.drawRect(Origin, Origin, right - Origin, bottom - Origin);
    p.drawRect(Origin + 1, Origin + 1, right - Origin - 2, bottom - Origin - 2);

    // The middle of the board: a faint second line beside the centre line.
    p.setPen(QPen(QColor(62, 34, 14, 120), 1));
    p.drawLine(Origin + 4 * Cell - 5, Origin + 3, Origin + 4 * Cell - 5, bottom - 3);
    p.drawLine(Origin + 4 * Cell + 3, Origin + 3, Origin + 4 * Cell + 3, bottom - 3);

    // Corner marks in every cell, the places a piece settles into.
    p.setPen(QPen(QColor(62, 34, 14, 170), 1));
    const int gap = 6;
    const int arm = 8;
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Cols; ++c) {
            const int x0 = Origin + c * Cell + 2 + gap;
            const int y0 = Origin + r * Cell + 2 + gap;
            const int x1 = Origin + (c + 1) * Cell - 2 - gap;
            const int y1 = Origin + (r + 1) * Cell - 2 - gap;
            for (int corner = 0; corner < 4; ++corner) {
                const int x = (corner & 1) ? x1 : x0;
                const int y = (corner & 2) ? y1 : y0;
                const int sx = (corner & 1) ? -1 : 1;
                const int sy = (corner & 2) ? -1 : 1;
                p.drawLine(x, y, x + sx * arm, y);
                p.drawLine(x, y, x, y + sy * arm);
            }
        }
    }
}
