/*
 * Paints a whole board scene into an off-screen image, from picture files or from drawn
 * replacements. LoadPictures settles which source each picture has; Compose then layers the board,
 * the pieces, the marks and last the moving pieces, so later layers cover earlier ones. Pieces and
 * sparks go through DrawMasked, which cuts a hole with a mask and fills it with the sprite. While
 * a celebration runs, Compose paints sparks on the bare board instead.
 */
#include "boardpainter.h"

#include "fallbackpictures.h"

#include <QPainter>

namespace {

struct PictureFile {
    const char* name;
    int width;
    int height;
};

// The row number is the Picture value: row i is read into m_images[i], so the rows must keep the
// order of that enumeration.
constexpr PictureFile Files[CBoardPainter::PictureCount] = {
    {"chessplate.bmp", 660, 340},
    {"chess.bmp", 560, 400},
    {"xpat.bmp", 560, 400},
    {"fire.bmp", 100, 20},
};

// Raster operations need a 32-bit surface on both sides.
QImage ReadPicture(const std::filesystem::path& file, int width, int height)
{
    QImage image;
    if (!image.load(QString::fromStdString(file.string())))
        return {};
    // Fast scaling repeats or drops whole pixels. Smooth scaling would blend colours at the edges,
    // and a mask with grey pixels no longer cuts cleanly in the bitwise drawing.
    if (image.width() != width || image.height() != height)
        image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

CBoardPainter::CBoardPainter()
{
    // Drawn pictures fill every slot first, so painting works even before LoadPictures is called.
    for (int i = 0; i < PictureCount; ++i)
        m_images[i] = Drawn(static_cast<Picture>(i));
}

void CBoardPainter::LoadPictures(const std::filesystem::path& picDir)
{
    // Read into a local array so that the sprite and mask sheets can be judged as a pair before
    // any picture in use is replaced.
    QImage read[PictureCount];
    for (int i = 0; i < PictureCount; ++i)
        read[i] = ReadPicture(picDir / Files[i].name, Files[i].width, Files[i].height);

    // A sprite sheet is only usable with its own masks: a drawn mask under a
    // read sprite would smear the sprite's background over the board.
    if (read[PiecePicture].isNull() || read[MaskPicture].isNull()) {
        read[PiecePicture] = QImage();
        read[MaskPicture] = QImage();
    }
    for (int i = 0; i < PictureCount; ++i) {
        m_fromFile[i] = !read[i].isNull();
        m_images[i] = m_fromFile[i] ? read[i] : Drawn(static_cast<Picture>(i));
    }
}

QImage CBoardPainter::Drawn(Picture which)
{
    switch (which) {
    case BoardPicture: return CFallbackPictures::Board();
    case PiecePicture: return CFallbackPictures::Pieces();
    case MaskPicture: return CFallbackPictures::Masks();
    default: return CFallbackPictures::Fire();
    }
}

std::optional<QPoint> CBoardPainter::SpriteCell(int code, bool secondSet)
{
    // Codes outside 1 to 14, among them 0 for an empty square, have no sprite. Code 9 of the
    // second set gives column 8 % 7 = 1 and row 8 / 7 + 2 = 3.
    if (code < 1 || code > 14)
        return std::nullopt;
    const int col = (code - 1) % 7;
    const int row = (code - 1) / 7 + (secondSet ? 2 : 0);
    return QPoint(col * SpriteSize, row * SpriteSize);
}

QImage CBoardPainter::NewSurface()
{
    QImage surface(BoardWidth, BoardHeight, QImage::Format_RGB32);
    // A new QImage holds undefined pixels until it is filled.
    surface.fill(Qt::black);
    return surface;
}

void CBoardPainter::DrawMasked(QPainter& p, const QImage& mask, QPoint maskAt, const QImage& sprite,
                               QPoint spriteAt, int x, int y, int size) const
{
    // AND comes first: white mask pixels keep the board and black ones clear it. OR then adds the
    // sprite, which must be black outside its shape to leave the board unchanged there. In the
    // reverse order the mask would wipe out the sprite.
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.drawImage(QPoint(x, y), mask, QRect(maskAt, QSize(size, size)));
    p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    p.drawImage(QPoint(x, y), sprite, QRect(spriteAt, QSize(size, size)));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void CBoardPainter::DrawBoard(QPainter& p) const
{
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(0, 0), m_images[BoardPicture]);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void CBoardPainter::DrawPiece(QPainter& p, int code, int x, int y, bool secondSet) const
{
    const auto cell = SpriteCell(code, secondSet);
    if (!cell)
        return;
    DrawMasked(p, m_images[MaskPicture], *cell, m_images[PiecePicture], *cell, x, y, SpriteSize);
}

void CBoardPainter::DrawBack(QPainter& p, int x, int y) const
{
    DrawMasked(p, m_images[MaskPicture], BackCell, m_images[PiecePicture], BackCell, x, y, SpriteSize);
}

void CBoardPainter::DrawSpark(QPainter& p, int x, int y, int colour) const
{
    if (colour < 0 || colour > 3)
        return;
    // The strip holds five cells of 20 pixels: colours 0 to 3 start at x = 0, 20, 40 and 60, and
    // their shared mask at 80.
    DrawMasked(p, m_images[FirePicture], QPoint(80, 0), m_images[FirePicture], QPoint(20 * colour, 0), x, y,
               SparkSize);
}

void CBoardPainter::DrawCells(QPainter& p, const Board& board, bool secondSet,
                              std::optional<SquarePos> liftedFrom) const
{
    for (int row = 0; row < BoardRows; ++row)
        for (int col = 0; col < BoardCols; ++col) {
            // SquarePos takes the column first, unlike board[row][col]. An empty liftedFrom equals
            // no square, so nothing is skipped then.
            if (liftedFrom == SquarePos{col, row})
                continue;
            const BoardCell& cell = board[row][col];
            const int x = BoardOrigin + CellSize * col;
            const int y = BoardOrigin + CellSize * row;
            // The cover is tested before the piece, so a face-down square shows the back and its
            // hidden code is not painted.
            if (cell.cover == FaceDown)
                DrawBack(p, x, y);
            else if (cell.piece != 0)
                DrawPiece(p, cell.piece, x, y, secondSet);
        }
}

namespace {

QRect SquareRect(int square, int inset)
{
    // Squares are numbered row by row: with 8 columns, square 11 is column 3, row 1.
    const int x = SquareCornerX(square % BoardCols);
    const int y = SquareCornerY(square / BoardCols);
    return QRect(x + inset, y + inset, CellSize - 2 * inset, CellSize - 2 * inset);
}

bool OnBoard(int square) { return square >= 0 && square < BoardRows * BoardCols; }

// A square outline of the given width, its outer edge inset from the square's.
void Ring(QPainter& p, int square, int inset, QRgb colour, Qt::PenStyle style = Qt::SolidLine)
{
    // Unset marks hold a number off the board, so DrawMarks can pass them here unchecked.
    if (!OnBoard(square))
        return;
    QPen pen(QColor::fromRgb(colour), 3, style, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The pen is centred on the rectangle's edge.
    p.drawRect(QRectF(SquareRect(square, inset)).adjusted(1.5, 1.5, -1.5, -1.5));
}

// Four corner brackets, 16 pixels each way.
void Corners(QPainter& p, int square, QRgb colour)
{
    const QRect r = SquareRect(square, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(colour));
    const int len = 16, w = 4;
    // QRect::right() and bottom() name the last pixel inside, hence the + 1. If the rectangle
    // spans x = 4 to 75, the right-hand bar starts at 75 + 1 - 16 = 60 and ends exactly at 75.
    for (const QPoint corner : {r.topLeft(), QPoint(r.right() + 1 - len, r.top()),
                                QPoint(r.left(), r.bottom() + 1 - w), QPoint(r.right() + 1 - len, r.bottom() + 1 - w)})
        p.drawRect(QRect(corner, QSize(len, w)));
    for (const QPoint corner : {r.topLeft(), QPoint(r.right() + 1 - w, r.top()),
                                QPoint(r.left(), r.bottom() + 1 - len), QPoint(r.right() + 1 - w, r.bottom() + 1 - len)})
        p.drawRect(QRect(corner, QSize(w, len)));
}

}  // namespace

void CBoardPainter::DrawMarks(QPainter& p, const BoardMarks& marks, const Board& board)
{
    // Paired with restore() below, so the pen, brush, font and render hint set here do not leak
    // into what the caller paints next.
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHint(QPainter::Antialiasing, false);
    Ring(p, marks.lastFrom, 0, LastActionColour, Qt::DashLine);
    Ring(p, marks.lastTo, 0, LastActionColour);
    Ring(p, marks.lifted, 3, LiftedColour);
    for (int square = 0; square < BoardRows * BoardCols; ++square)
        if (marks.targets & (1u << square)) {
            // Any piece on the target makes it a capture, face down or not, so the colour can tell
            // the player that a square is occupied.
            const bool capture = board[square / BoardCols][square % BoardCols].piece != 0;
            Corners(p, square, capture ? CaptureColour : TargetColour);
        }
    // Without a target square on the board the value is not drawn either. A missing hintFrom drops
    // only its own ring.
    if (OnBoard(marks.hintTo)) {
        // Inside the target corners (4 to 7 pixels in), which stay visible.
        Ring(p, marks.hintFrom, 8, HintColour, Qt::DashLine);
        Ring(p, marks.hintTo, 8, HintColour);
        // The value in a tab on the square's lower edge.
        const QString value = QString::number(marks.hintValue);
        QFont font = p.font();
        font.setPixelSize(12);
        font.setBold(true);
        p.setFont(font);
        const QRect square = SquareRect(marks.hintTo, 0);
        // The 8 extra pixels leave about 4 on each side of the number, so the tab grows with
        // longer values.
        const int width = p.fontMetrics().horizontalAdvance(value) + 8;
        // The tab's 16 rows run from bottom - 17 to bottom - 2, leaving two rows of the square
        // free below it.
        const QRect tab(square.center().x() - width / 2, square.bottom() - 17, width, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgb(HintColour));
        p.drawRect(tab);
        p.setPen(Qt::white);
        p.drawText(tab, Qt::AlignCenter, value);
    }
    p.restore();
}

QImage CBoardPainter::Compose(const BoardScene& scene) const
{
    QImage surface = NewSurface();
    QPainter p(&surface);
    DrawBoard(p);
    if (scene.celebrating) {
        for (const SparkAt& spark : scene.sparks)
            DrawSpark(p, spark.x, spark.y, spark.colour);
        return surface;
    }
    DrawCells(p, scene.board, scene.secondSet, scene.liftedFrom);
    DrawMarks(p, scene.marks, scene.board);
    // The lifted and the flying piece come after the marks, so they pass over rings and
    // neighbouring pieces. Their x and y are pixels on the surface, not squares.
    if (scene.lifted)
        DrawPiece(p, scene.lifted->code, scene.lifted->x, scene.lifted->y, scene.secondSet);
    if (scene.flight)
        DrawPiece(p, scene.flight->code, scene.flight->x, scene.flight->y, scene.secondSet);
    return surface;
}
