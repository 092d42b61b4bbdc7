#pragma once
// CFallbackPictures: pictures drawn by code for any picture file that is
// missing, in the same sizes and layouts as the files: a wooden board with
// its 4 x 8 grid, round pieces with their characters in two picture sets
// plus a patterned back, the matching masks, and four spark colours with
// their mask. Each sprite is black wherever its mask is white.

#include <QImage>

class CFallbackPictures {
public:
    virtual ~CFallbackPictures() = default;

    static QImage Board();         // 660 x 340
    static QImage Pieces();        // 560 x 400
    static QImage Masks();         // 560 x 400
    static QImage Fire();          // 100 x 20: colours at x 0, 20, 40, 60, mask at 80

    // The character drawn on a piece of the given code 1..14.
    static QString PieceText(int code);
};
