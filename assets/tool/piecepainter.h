#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRawFont>
#include <QString>

// Paints single 80 x 80 piece pictures with alpha: the classic carved wooden
// discs, the flat modern discs, and the patterned back of a face-down piece.
// Owns the raw CJK font the characters are cut from; every picture is a
// disc centred in the cell, well inside it, and fully transparent outside.
class CPiecePainter {
public:
    static constexpr int Cell = 80;
    static constexpr int Kinds = 7;

    // Loads the font from an explicit file so that the output does not
    // depend on the machine's font configuration.
    explicit CPiecePainter(const QString& fontFile);

    bool IsUsable() const;
    // The characters of the seven kinds (King .. Pawn) that `font` lacks.
    QString MissingCharacters() const;

    // kind 0..6 = King, Bishop, Elephant, Horse, Car, Canon, Pawn;
    // side 0 Black (dark ink), 1 White (drawn red).
    QImage PaintClassic(int kind, int side) const;
    QImage PaintFlat(int kind, int side) const;
    QImage PaintBack() const;
    // The program's icon, size x size: a cream disc with a red rim and the
    // red King, drawn for each size rather than scaled.
    QImage PaintIcon(int size) const;

    static QChar Character(int kind, int side);

private:
    QPainterPath GlyphPath(QChar ch, double pixelSize) const;
    QImage WoodFace(double cx, double cy, double radius, unsigned seed) const;

    QRawFont m_font;
};
