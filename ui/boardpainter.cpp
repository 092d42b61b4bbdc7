#include "boardpainter.h"

#include "fallbackpictures.h"

#include <QPainter>

namespace {

struct PictureFile {
    const char* name;
    int width;
    int height;
};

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
    if (image.width() != width || image.height() != height)
        image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

CBoardPainter::CBoardPainter()
{
    for (int i = 0; i < PictureCount; ++i)
        m_images[i] = Drawn(static_cast<Picture>(i));
}

void CBoardPainter::LoadPictures(const std::filesystem::path& picDir)
{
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
    if (code < 1 || code > 14)
        return std::nullopt;
    const int col = (code - 1) % 7;
    const int row = (code - 1) / 7 + (secondSet ? 2 : 0);
    return QPoint(col * SpriteSize, row * SpriteSize);
}

QImage CBoardPainter::NewSurface()
{
    QImage surface(BoardWidth, BoardHeight, QImage::Format_RGB32);
    surface.fill(Qt::black);
    return surface;
}

void CBoardPainter::DrawMasked(QPainter& p, const QImage& mask, QPoint maskAt, const QImage& sprite,
                               QPoint spriteAt, int x, int y, int size) const
{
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
    DrawMasked(p, m_images[FirePicture], QPoint(80, 0), m_images[FirePicture], QPoint(20 * colour, 0), x, y,
               SparkSize);
}

void CBoardPainter::DrawCells(QPainter& p, const Board& board, bool secondSet) const
{
    for (int row = 0; row < BoardRows; ++row)
        for (int col = 0; col < BoardCols; ++col) {
            const BoardCell& cell = board[row][col];
            const int x = BoardOrigin + CellSize * col;
            const int y = BoardOrigin + CellSize * row;
            if (cell.cover == FaceDown)
                DrawBack(p, x, y);
            else if (cell.cover == FaceUp && cell.piece != 0)
                DrawPiece(p, cell.piece, x, y, secondSet);
        }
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
    DrawCells(p, scene.board, scene.secondSet);
    if (scene.lifted)
        DrawPiece(p, scene.lifted->code, scene.lifted->x, scene.lifted->y, scene.secondSet);
    if (scene.flight)
        DrawPiece(p, scene.flight->code, scene.flight->x, scene.flight->y, scene.secondSet);
    return surface;
}
