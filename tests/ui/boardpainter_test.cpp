// The frame composer: sprite cells by code and picture set, masked drawing,
// what each cover shows, the lifted and flying pieces, the fireworks, and
// the board marks, and the drawn pictures that stand in for missing files.

#include "boardpainter.h"
#include "uitestsupport.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace uitest;

namespace {

// Centre and corner of the 80 x 80 sprite placed at (x, y).
QPoint Centre(int x, int y) { return {x + 40, y + 40}; }
// Two pixels in from the sprite's edge, where the fixture mask is white and the board must show;
// Centre lies where the mask lets the sprite show.
QPoint Corner(int x, int y) { return {x + 2, y + 2}; }

}  // namespace

// One painter, loaded once with the fixture pictures, serves the pixel tests; each test builds its
// own BoardScene, so no state passes between them. The tests of missing or resized pictures load a
// painter of their own and leave the shared one alone. Because Q_OBJECT stands in a .cpp file, the
// .moc include at the end is needed to link.
class CBoardPainterTest : public QObject {
    Q_OBJECT
private:
    // Deletes the directory and its pictures when the test object goes. Declared before the
    // painter, it outlives it.
    QTemporaryDir m_dir;
    CBoardPainter m_painter;

private slots:
    // Qt Test runs this once, before the first test, and skips the tests if it fails.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        WriteFixturePictures(std::filesystem::path(m_dir.path().toStdString()) / "pic");
        m_painter.LoadPictures(std::filesystem::path(m_dir.path().toStdString()) / "pic");
        // The later pixel checks expect fixture colours. A picture that fell back to a drawn one
        // would make them fail for a misleading reason, so the load itself is checked here.
        for (int i = 0; i < CBoardPainter::PictureCount; ++i)
            QVERIFY(m_painter.IsLoadedFromFile(static_cast<CBoardPainter::Picture>(i)));
    }

    // Codes 1 to 7 are Black's and 8 to 14 White's, in the same order of kinds. The sheet has one
    // column of 80 pixels per kind, a row for each colour, and the second set two rows further
    // down.
    void faceUpPieceComesFromItsSpriteCell_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("secondSet");
        // Top left pixel of the expected 80 x 80 cell in the sprite sheet, not a position on the
        // board.
        QTest::addColumn<QPoint>("spriteCell");
        QTest::newRow("black king") << 1 << 0 << 0 << false << QPoint(0, 0);
        QTest::newRow("black king, second set") << 1 << 0 << 0 << true << QPoint(0, 160);
        QTest::newRow("white pawn") << 14 << 3 << 7 << false << QPoint(480, 80);
        QTest::newRow("white pawn, second set") << 14 << 3 << 7 << true << QPoint(480, 240);
        QTest::newRow("black pawn") << 7 << 2 << 4 << false << QPoint(480, 0);
        QTest::newRow("white king") << 8 << 1 << 6 << false << QPoint(0, 80);
        // Code 13 is White's sixth kind: x = (13 - 8) * 80 = 400; y = 80 for White plus 160 for
        // the second set = 240.
        QTest::newRow("white canon, second set") << 13 << 1 << 1 << true << QPoint(400, 240);
    }
    void faceUpPieceComesFromItsSpriteCell()
    {
        QFETCH(int, code);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(bool, secondSet);
        QFETCH(QPoint, spriteCell);
        BoardScene scene;
        // The cast is needed because brace initialisation rejects narrowing from int.
        scene.board[row][col] = BoardCell{static_cast<std::uint8_t>(code), FaceUp};
        scene.secondSet = secondSet;
        const QImage frame = m_painter.Compose(scene);
        // The squares start 10 pixels in from the frame's edge and are 80 apart: row 3, col 7 has
        // its corner at (570, 250) and ends at (649, 329), inside the 660 x 340 frame.
        const int x = 10 + 80 * col, y = 10 + 80 * row;
        QCOMPARE(frame.pixel(Centre(x, y)), SpriteColour(spriteCell.x(), spriteCell.y()));
        // Where the mask is white the board shows through.
        QCOMPARE(frame.pixel(Corner(x, y)), BoardColour(Corner(x, y).x(), Corner(x, y).y()));
    }

    // Both sets share one back, so the expected colour is the same for the two rows.
    void faceDownShowsTheBackWhateverTheSet_data()
    {
        QTest::addColumn<bool>("secondSet");
        QTest::newRow("first set") << false;
        QTest::newRow("second set") << true;
    }
    void faceDownShowsTheBackWhateverTheSet()
    {
        QFETCH(bool, secondSet);
        BoardScene scene;
        // The 32 squares run through codes 1 to 14 twice and then 1 to 4, so each code lies under
        // a cover at least twice and none may show through.
        for (int r = 0; r < BoardRows; ++r)
            for (int c = 0; c < BoardCols; ++c)
                scene.board[r][c] = BoardCell{static_cast<std::uint8_t>(1 + (r * 8 + c) % 14), FaceDown};
        scene.secondSet = secondSet;
        const QImage frame = m_painter.Compose(scene);
        // The back is the first cell of the sheet's fifth row, at y = 320, below the four rows of
        // faces.
        for (int r = 0; r < BoardRows; ++r)
            for (int c = 0; c < BoardCols; ++c)
                QCOMPARE(frame.pixel(Centre(10 + 80 * c, 10 + 80 * r)), SpriteColour(0, 320));
    }

    // An empty cell is piece 0 face up. The lifted row keeps a real piece on the board and expects
    // it hidden because liftedFrom names its square.
    void emptyAndLiftedCellsShowTheBoard_data()
    {
        QTest::addColumn<int>("piece");
        QTest::addColumn<bool>("lifted");
        QTest::newRow("empty") << 0 << false;
        QTest::newRow("lifted") << 5 << true;
    }
    void emptyAndLiftedCellsShowTheBoard()
    {
        QFETCH(int, piece);
        QFETCH(bool, lifted);
        BoardScene scene;
        scene.board[1][2] = BoardCell{static_cast<std::uint8_t>(piece), FaceUp};
        // SquarePos takes the column first, the board index the row first: {2, 1} is board[1][2].
        // Nothing is set in scene.lifted, so no moving copy is drawn elsewhere.
        if (lifted)
            scene.liftedFrom = SquarePos{2, 1};
        const QImage frame = m_painter.Compose(scene);
        // Column 2 starts at x = 10 + 160 = 170 and row 1 at y = 90, so the pixel read is (210,
        // 130).
        const QPoint centre = Centre(10 + 160, 90);
        QCOMPARE(frame.pixel(centre), BoardColour(centre.x(), centre.y()));
    }

    // Moving pieces are placed by the top left pixel of their sprite, free of the grid, and take
    // the second picture set like those on the board.
    void liftedAndFlyingPiecesAreDrawnWhereTheyAre()
    {
        BoardScene scene;
        scene.board[0][0] = BoardCell{12, FaceUp};
        scene.liftedFrom = SquarePos{0, 0};
        // The furthest place at which a whole sprite fits: 660 - 80 = 580 and 340 - 80 = 260.
        scene.lifted = PieceAt{12, 580, 260};
        // Off the grid in both directions, so a painter that snapped to squares would miss the
        // pixel read below.
        scene.flight = PieceAt{3, 33, 171};
        scene.secondSet = true;
        const QImage frame = m_painter.Compose(scene);
        QCOMPARE(frame.pixel(Centre(580, 260)), SpriteColour(320, 240));
        QCOMPARE(frame.pixel(Centre(33, 171)), SpriteColour(160, 160));
        QCOMPARE(frame.pixel(Centre(10, 10)), BoardColour(50, 50));
    }

    // While celebrating, both the pieces on the board and a lifted one must stay hidden. The scene
    // holds one of each to prove it.
    void fireworksShowOnlyTheBoardAndSparks()
    {
        BoardScene scene;
        scene.board[0][0] = BoardCell{1, FaceDown};
        scene.celebrating = true;
        scene.lifted = PieceAt{1, 100, 100};
        // Each spark is the x and y of its 20 x 20 picture and its number from 0 to 3. The last
        // one starts at (-10, -10), which puts its centre on the frame's first pixel.
        scene.sparks = {{200, 100, 0}, {300, 150, 3}, {-10, -10, 2}};
        const QImage frame = m_painter.Compose(scene);
        QCOMPARE(frame.pixel(Centre(10, 10)), BoardColour(50, 50));
        QCOMPARE(frame.pixel(Centre(100, 100)), BoardColour(140, 140));
        // Ten pixels in from the spark's corner at (200, 100), the middle of its picture.
        QCOMPARE(frame.pixel(210, 110), SparkColour(0));
        QCOMPARE(frame.pixel(310, 160), SparkColour(3));
        QCOMPARE(frame.pixel(0, 0), SparkColour(2));    // clipped at the edge
        QCOMPARE(frame.pixel(201, 101), BoardColour(201, 101));   // outside the spark's mask
    }

    // Each kind of mark shows in its own colour and ring; none reaches the
    // face of a piece (the 40 x 40 centre of a square), so the pieces read
    // the same with marks as without.
    void marksShowEachKindAndKeepOffThePieces_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("square");
        QTest::addColumn<QPoint>("offset");   // from the square's corner
        QTest::addColumn<QRgb>("colour");
        // kind: 0 last action's end, 1 lifted, 2 empty target, 3 capture
        // target, 4 hint's end, 5 hint's value tab
        QTest::newRow("last action") << 0 << 9 << QPoint(1, 40) << CBoardPainter::LastActionColour;
        QTest::newRow("lifted") << 1 << 12 << QPoint(4, 40) << CBoardPainter::LiftedColour;
        QTest::newRow("target") << 2 << 20 << QPoint(5, 5) << CBoardPainter::TargetColour;
        // The mirror of the near corner: 79 - 5 = 74. It shows that the target mark stands at both
        // ends of the square's diagonal.
        QTest::newRow("target, far corner") << 2 << 20 << QPoint(74, 74) << CBoardPainter::TargetColour;
        QTest::newRow("capture") << 3 << 31 << QPoint(74, 5) << CBoardPainter::CaptureColour;
        QTest::newRow("hint") << 4 << 5 << QPoint(9, 30) << CBoardPainter::HintColour;
        // Two rows below the protected centre, which ends at y = 59, so the tab keeps off the
        // piece too.
        QTest::newRow("hint value") << 5 << 5 << QPoint(40, 62) << CBoardPainter::HintColour;
    }
    // Composes the same board twice, without and with one mark, so that a difference between the
    // two frames can come only from the mark.
    void marksShowEachKindAndKeepOffThePieces()
    {
        QFETCH(int, kind);
        QFETCH(int, square);
        QFETCH(QPoint, offset);
        QFETCH(QRgb, colour);
        BoardScene scene;
        for (int r = 0; r < BoardRows; ++r)
            for (int c = 0; c < BoardCols; ++c)
                scene.board[r][c] = BoardCell{0, FaceUp};
        scene.board[3][7] = BoardCell{7, FaceUp};   // square 31: a piece to take
        const QImage plain = m_painter.Compose(scene);
        switch (kind) {
        case 0: scene.marks.lastTo = square; break;
        case 1: scene.marks.lifted = square; break;
        case 2:
        // targets holds one bit per square. Kinds 2 and 3 set it the same way; the painter has to
        // tell them apart by the board, where square 20 is empty and square 31 holds a pawn. The
        // unsigned 1 matters, as bit 31 is the sign bit of an int.
        case 3: scene.marks.targets = 1u << square; break;
        default:
            scene.marks.hintTo = square;
            // A value has to be set as well for the tab that kind 5 looks at; kind 4 reads the
            // ring from the same scene.
            scene.marks.hintValue = -25;
            break;
        }
        const QImage marked = m_painter.Compose(scene);
        const QPoint corner(SquareCornerX(square % BoardCols), SquareCornerY(square / BoardCols));
        QCOMPARE(marked.pixel(corner + offset), colour);
        for (int y = 20; y < 60; ++y)
            for (int x = 20; x < 60; ++x)
                QCOMPARE(marked.pixel(corner + QPoint(x, y)), plain.pixel(corner + QPoint(x, y)));
        // Other squares are untouched.
        for (int other = 0; other < BoardRows * BoardCols; ++other) {
            if (other == square)
                continue;
            // One pixel in from the left edge at mid height, where the outermost ring would show
            // if it were drawn on the wrong square.
            const QPoint at(SquareCornerX(other % BoardCols) + 1, SquareCornerY(other / BoardCols) + 40);
            QCOMPARE(marked.pixel(at), plain.pixel(at));
        }
    }

    // The origin of the last action is dashed, its end solid, both blue;
    // the hint's origin dashed in its own colour.
    void movesMarkTheirOriginDashed()
    {
        BoardScene scene;
        scene.marks.lastFrom = 0;
        scene.marks.lastTo = 1;
        scene.marks.hintFrom = 16;
        scene.marks.hintTo = 17;
        const QImage frame = m_painter.Compose(scene);
        // Counts the pixels of one colour down the left side of a ring that starts inset pixels
        // in. The scan runs from y = 8 to 71 of the square, 64 pixels, and leaves out the ends,
        // where the top and bottom sides of the ring meet it.
        const auto band = [&frame](int square, int inset, QRgb colour) {
            int count = 0;
            const int x0 = SquareCornerX(square % BoardCols) + inset + 1, y0 = SquareCornerY(square / BoardCols);
            for (int y = y0 + 8; y < y0 + 72; ++y)
                count += frame.pixel(x0, y) == colour;
            return count;
        };
        const int dashed = band(0, 0, CBoardPainter::LastActionColour);
        const int solid = band(1, 0, CBoardPainter::LastActionColour);
        QCOMPARE(solid, 64);
        // The bounds are loose on purpose of the check: more than 10 pixels show that the line
        // exists, fewer than 60 that it has gaps, whatever the length of a dash.
        QVERIFY2(dashed > 10 && dashed < 60, qPrintable(QString::number(dashed)));
        const int hintDashed = band(16, 8, CBoardPainter::HintColour);
        QCOMPARE(band(17, 8, CBoardPainter::HintColour), 64);
        QVERIFY2(hintDashed > 10 && hintDashed < 60, qPrintable(QString::number(hintDashed)));
    }

    // A hint on a square the lifted piece may take leaves the red corners
    // (4 to 7 pixels in) whole: the hint's ring starts 8 pixels in.
    void hintLeavesTheCaptureCornersVisible()
    {
        BoardScene scene;
        scene.board[3][7] = BoardCell{7, FaceUp};
        scene.marks.targets = 1u << 31;
        scene.marks.hintTo = 31;
        // With a value the tab is drawn as well, so the corners must survive both the ring and the
        // tab.
        scene.marks.hintValue = 5;
        const QImage frame = m_painter.Compose(scene);
        const QPoint corner(SquareCornerX(7), SquareCornerY(3));
        for (int along = 4; along < 20; ++along)
            for (int across = 4; across < 8; ++across) {
                // The first two checks cover the two arms of the top left corner mark, the third
                // the lower arm of the bottom right one: (4, 4) is mirrored to (75, 75).
                QCOMPARE(frame.pixel(corner + QPoint(along, across)), CBoardPainter::CaptureColour);
                QCOMPARE(frame.pixel(corner + QPoint(across, along)), CBoardPainter::CaptureColour);
                QCOMPARE(frame.pixel(corner + QPoint(79 - along, 79 - across)), CBoardPainter::CaptureColour);
            }
        QCOMPARE(frame.pixel(corner + QPoint(8, 40)), CBoardPainter::HintColour);
        // The ring is symmetrical: 79 - 8 = 71 is its outermost pixel on the right.
        QCOMPARE(frame.pixel(corner + QPoint(71, 40)), CBoardPainter::HintColour);
    }

    void codesOutsideThePiecesDrawNothing()
    {
        BoardScene scene;
        scene.board[0][0] = BoardCell{15, FaceUp};
        scene.lifted = PieceAt{250, 100, 100};
        // Whole frames are compared, so a stray pixel anywhere counts, not just one on the squares
        // used.
        QCOMPARE(m_painter.Compose(scene), m_painter.Compose(BoardScene{}));
        // No cell comes back for 0 or 15, just outside the piece codes 1 to 14. A caller may
        // dereference the result only for a code within that range.
        QVERIFY(!CBoardPainter::SpriteCell(0, false));
        QVERIFY(!CBoardPainter::SpriteCell(15, true));
    }

    // drawn lists the pictures that must not come from a file, by their Picture number.
    void missingPicturesAreDrawnAndKeepTheMaskRule_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QList<int>>("drawn");
        QTest::newRow("none") << QStringList{} << QList<int>{0, 1, 2, 3};
        // A sprite sheet without its masks is not used alone.
        QTest::newRow("sprites without masks")
            << QStringList{"chessplate.bmp", "chess.bmp", "fire.bmp"} << QList<int>{1, 2};
        QTest::newRow("only the board missing")
            << QStringList{"chess.bmp", "xpat.bmp", "fire.bmp"} << QList<int>{0};
    }
    void missingPicturesAreDrawnAndKeepTheMaskRule()
    {
        QFETCH(QStringList, present);
        QFETCH(QList<int>, drawn);
        QTemporaryDir dir;
        const auto full = std::filesystem::path(dir.path().toStdString()) / "full";
        const auto partial = std::filesystem::path(dir.path().toStdString()) / "pic";
        WriteFixturePictures(full);
        // Made even for the row that copies nothing, so that row tests an empty directory rather
        // than an absent one.
        std::filesystem::create_directories(partial);
        for (const QString& name : present)
            std::filesystem::copy_file(full / name.toStdString(), partial / name.toStdString());

        CBoardPainter painter;
        painter.LoadPictures(partial);
        // The flag must be right in both directions: true for a file that was used, false for a
        // file that is there but was passed over, like chess.bmp without xpat.bmp.
        for (int i = 0; i < CBoardPainter::PictureCount; ++i)
            QCOMPARE(painter.IsLoadedFromFile(static_cast<CBoardPainter::Picture>(i)), !drawn.contains(i));
        // Compose works in fixed coordinates, so the sizes must be the same wherever a picture
        // came from.
        QCOMPARE(painter.Image(CBoardPainter::BoardPicture).size(), QSize(660, 340));
        QCOMPARE(painter.Image(CBoardPainter::PiecePicture).size(), QSize(560, 400));
        QCOMPARE(painter.Image(CBoardPainter::MaskPicture).size(), QSize(560, 400));
        QCOMPARE(painter.Image(CBoardPainter::FirePicture).size(), QSize(100, 20));

        // OR must not disturb the board where the mask lets it through.
        const QImage& sprites = painter.Image(CBoardPainter::PiecePicture);
        // A mask pixel with a grey above 127 counts as white here.
        const QImage& masks = painter.Image(CBoardPainter::MaskPicture);
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 560; ++x)
                if (qGray(masks.pixel(x, y)) > 127 && sprites.pixel(x, y) != qRgb(0, 0, 0))
                    QFAIL(qPrintable(QStringLiteral("sprite not black outside its mask at %1,%2").arg(x).arg(y)));
        // The four sparks fill x = 0 to 79 and share one mask at 80 to 99. For x = 47, the third
        // spark, the mask pixel is 80 + 47 % 20 = 87.
        const QImage& fire = painter.Image(CBoardPainter::FirePicture);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 80; ++x)
                if (qGray(fire.pixel(80 + x % 20, y)) > 127 && fire.pixel(x, y) != qRgb(0, 0, 0))
                    QFAIL(qPrintable(QStringLiteral("spark not black outside its mask at %1,%2").arg(x).arg(y)));
    }

    void drawnPicturesGiveAPlayableBoard()
    {
        CBoardPainter painter;
        // A directory that does not exist makes the painter draw all the pictures itself.
        painter.LoadPictures("/nonexistent/pic");
        BoardScene scene;
        scene.board[0][0] = BoardCell{1, FaceUp};
        scene.board[0][1] = BoardCell{8, FaceUp};
        scene.board[0][2] = BoardCell{1, FaceDown};
        const QImage frame = painter.Compose(scene);
        // Cuts out one square of row 0. Column 3 is left as the scene's default and serves as the
        // empty cell.
        auto cellImage = [&frame](int col) { return frame.copy(10 + 80 * col, 10, 80, 80); };
        // Every kind of cell looks different from the others.
        const QImage cells[] = {cellImage(0), cellImage(1), cellImage(2), cellImage(3)};
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                QVERIFY2(cells[i] != cells[j], qPrintable(QStringLiteral("cells %1 and %2 look alike").arg(i).arg(j)));
        // The grid line between two empty cells is darker than the wood.
        QVERIFY(qGray(frame.pixel(330, 290)) < qGray(frame.pixel(300, 290)) - 40);
        // The two picture sets differ.
        BoardScene second = scene;
        second.secondSet = true;
        // Square (0, 0) holds the same king in both scenes, so only the picture set can make the
        // cells differ.
        QVERIFY(painter.Compose(second).copy(10, 10, 80, 80) != cells[0]);
    }

    void picturesOfAnotherSizeAreScaled()
    {
        QTemporaryDir dir;
        const auto pic = std::filesystem::path(dir.path().toStdString()) / "pic";
        WriteFixturePictures(pic);
        // Half the board picture's size in each direction and of one colour, so that scaling
        // cannot blend in another one.
        QImage small(330, 170, QImage::Format_RGB32);
        small.fill(qRgb(1, 2, 3));
        // Replaces the fixture's board picture; the other files stay valid.
        QVERIFY(small.save(QString::fromStdString((pic / "chessplate.bmp").string()), "BMP"));
        CBoardPainter painter;
        painter.LoadPictures(pic);
        QCOMPARE(painter.Image(CBoardPainter::BoardPicture).size(), QSize(660, 340));
        // The last pixel shows that the picture was stretched over the whole area, not put in a
        // corner of it.
        QCOMPARE(painter.Image(CBoardPainter::BoardPicture).pixel(659, 339), qRgb(1, 2, 3));
    }
};

UI_TEST_CLASS(CBoardPainterTest);
#include "boardpainter_test.moc"
