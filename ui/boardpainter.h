#pragma once
// CBoardPainter: the four pictures of the board area (board background,
// piece sprites, their masks, spark frames) and the drawing of one frame
// from plain inputs. Every picture always has its fixed size: a file that
// is missing or unreadable is replaced by a drawn one of the same layout,
// so a frame is never blank. Sprites and sparks are drawn masked: the mask
// ANDed onto the surface, then the sprite ORed, which needs a mask black
// where the sprite is opaque and a sprite black where the mask is white;
// the drawn pictures keep that rule.

#include "boardgeometry.h"
#include "game/boardmarks.h"
#include "rules/types.h"

#include <QImage>
#include <QPoint>

#include <filesystem>
#include <optional>
#include <vector>

class QPainter;

// A sprite placed by its top-left corner.
struct PieceAt {
    int code = 0;
    int x = 0;
    int y = 0;
};

struct SparkAt {
    int x = 0;
    int y = 0;
    int colour = 0;   // 0..3
};

// Everything one frame shows, in drawing order.
struct BoardScene {
    Board board;
    bool secondSet = false;      // the "图像" check box
    bool celebrating = false;    // fireworks: only the board picture and sparks
    BoardMarks marks;            // drawn over the cells, under the moving pieces
    // The lifted piece's picture, and the square it was lifted from, whose
    // cell shows the board while the piece is in the hand.
    std::optional<PieceAt> lifted;
    std::optional<SquarePos> liftedFrom;
    std::optional<PieceAt> flight;
    std::vector<SparkAt> sparks;
};

class CBoardPainter {
public:
    static constexpr int BoardWidth = 660;
    static constexpr int BoardHeight = 340;
    static constexpr int SpriteSheetWidth = 560;
    static constexpr int SpriteSheetHeight = 400;
    static constexpr int SpriteSize = 80;
    static constexpr int FireWidth = 100;
    static constexpr int FireHeight = 20;
    static constexpr int SparkSize = 20;

    enum Picture { BoardPicture, PiecePicture, MaskPicture, FirePicture, PictureCount };

    CBoardPainter();
    virtual ~CBoardPainter() = default;

    // Reads chessplate.bmp, chess.bmp, xpat.bmp and fire.bmp from picDir.
    // A picture of another size is scaled to its size; a missing one is drawn.
    void LoadPictures(const std::filesystem::path& picDir);
    bool IsLoadedFromFile(Picture which) const { return m_fromFile[which]; }
    const QImage& Image(Picture which) const { return m_images[which]; }

    // Top-left corner of a piece's cell in the sprite sheet; the back of a
    // face-down piece is BackCell. Codes outside 1..14 have no cell.
    static std::optional<QPoint> SpriteCell(int code, bool secondSet);
    static constexpr QPoint BackCell{0, 320};

    // A surface of the board's size that the raster operations work on.
    static QImage NewSurface();

    void DrawBoard(QPainter& p) const;
    // Every cell but the one a piece was lifted from.
    void DrawCells(QPainter& p, const Board& board, bool secondSet,
                   std::optional<SquarePos> liftedFrom = std::nullopt) const;
    void DrawPiece(QPainter& p, int code, int x, int y, bool secondSet) const;
    void DrawBack(QPainter& p, int x, int y) const;
    void DrawSpark(QPainter& p, int x, int y, int colour) const;
    // Every mark of the board, each kind in a colour and ring of its own:
    // the last action (blue, outermost ring, the origin dashed), the lifted
    // piece's square (yellow), its targets (green corners, red where it
    // would capture) and a hint (magenta, innermost, with its value). The
    // marks keep to a square's edge band, clear of a piece's face.
    static void DrawMarks(QPainter& p, const BoardMarks& marks, const Board& board);
    // The colours, for tests.
    static constexpr QRgb LastActionColour = 0xff2f7fff;
    static constexpr QRgb LiftedColour = 0xffffd400;
    static constexpr QRgb TargetColour = 0xff30c050;
    static constexpr QRgb CaptureColour = 0xffff3030;
    static constexpr QRgb HintColour = 0xffe040e0;

    // The whole frame: board, cells, marks, lifted piece, flight; or, while
    // celebrating, board and sparks only.
    QImage Compose(const BoardScene& scene) const;

private:
    static QImage Drawn(Picture which);
    void DrawMasked(QPainter& p, const QImage& mask, QPoint maskAt, const QImage& sprite, QPoint spriteAt,
                    int x, int y, int size) const;

    QImage m_images[PictureCount];
    bool m_fromFile[PictureCount] = {};
};
