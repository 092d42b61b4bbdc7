// Checks the committed pictures, icons and sounds: the layouts the window relies on,
// the black/white rules that make masked drawing leave no halo, and wave
// files that any player accepts and that are neither silent nor clipped.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Root of the committed assets, fixed at compile time by the build's DUVORA_ASSETS_DIR. The paths
// below append "/pic/", "/icons/" or "/sound/" to it, so it works with or without a trailing
// slash.
const std::string Dir = DUVORA_ASSETS_DIR;

// Reads the whole file with no newline translation. A file that cannot be opened gives an empty
// vector rather than an error, so callers must assert a minimum size before they index the result.
std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Reads an unsigned little-endian number of up to 4 bytes. It starts at the highest byte and
// shifts down: the bytes 94 02 00 00 become 0x294, which is 660. at() throws when a read runs past
// the end, so a truncated file fails the test instead of yielding garbage.
std::uint32_t Le(const std::vector<unsigned char>& b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | b.at(at + i);
    return v;
}

// Converts to RGB32 so that pixel reads and comparisons do not depend on the stored format. A file
// that fails to load stays a null image of size 0 x 0, which callers have to check for. The
// conversion drops alpha, which is why the icon test loads its files directly.
QImage LoadPicture(const std::string& name)
{
    return QImage(QString::fromStdString(Dir + "/pic/" + name)).convertToFormat(QImage::Format_RGB32);
}

// The alpha byte is masked off, because RGB32 pixels read back with alpha 0xff and would never
// equal plain 0.
bool IsBlack(QRgb p) { return (p & 0xffffff) == 0; }
bool IsWhite(QRgb p) { return (p & 0xffffff) == 0xffffff; }

// Every mask pixel is black or white, and the sprite is black under white.
void ExpectMaskRules(const QImage& sprite, const QImage& mask, const std::string& what)
{
    // Bad pixels are counted and reported once per picture; an expectation for each pixel could
    // print thousands of failures. The loops follow the mask's size, so the sprite must be at
    // least as large.
    int bad = 0;
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            const QRgb m = mask.pixel(x, y);
            if (!IsBlack(m) && !IsWhite(m))
                ++bad;
            else if (IsWhite(m) && !IsBlack(sprite.pixel(x, y)))
                ++bad;
        }
    }
    EXPECT_EQ(bad, 0) << what << ": pixels that would leave a halo";
}

TEST(AssetPictures, AreUncompressed24BitBmpsOfTheirSizes)
{
    // The two piece sheets are 7 x 5 cells of 80 pixels, giving 560 x 400, and the spark strip is
    // 5 tiles of 20.
    struct Case {
        const char* name;
        int width;
        int height;
    };
    const Case cases[] = {
        {"chessplate.bmp", 660, 340},
        {"chess.bmp", 560, 400},
        {"xpat.bmp", 560, 400},
        {"fire.bmp", 100, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> b = ReadBytes(Dir + "/pic/" + c.name);
        // 54 bytes are the 14-byte file header plus the 40-byte info header, so the fixed offsets
        // below are all present. A failed ASSERT leaves the whole test, so later pictures are then
        // not checked.
        ASSERT_GE(b.size(), 54u);
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(Le(b, 18, 4), static_cast<std::uint32_t>(c.width));
        // Bottom-up rows: a positive height.
        EXPECT_EQ(Le(b, 22, 4), static_cast<std::uint32_t>(c.height));
        // Offset 28 holds the bits per pixel and offset 30 the compression, where 0 means plain
        // uncompressed rows.
        EXPECT_EQ(Le(b, 28, 2), 24u);
        EXPECT_EQ(Le(b, 30, 4), 0u);
        const QImage image = LoadPicture(c.name);
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), c.height);
    }
}

TEST(AssetPictures, PieceSheetObeysTheMaskRules)
{
    const QImage sprite = LoadPicture("chess.bmp");
    const QImage mask = LoadPicture("xpat.bmp");
    // A null mask would have no pixels to loop over and would pass the rules without testing
    // anything.
    ASSERT_FALSE(sprite.isNull());
    ASSERT_FALSE(mask.isNull());
    ExpectMaskRules(sprite, mask, "chess.bmp / xpat.bmp");
}

TEST(AssetPictures, EveryPieceIsACentredDiscInsideItsCellAndUnusedCellsAreEmpty)
{
    const QImage mask = LoadPicture("xpat.bmp");
    ASSERT_FALSE(mask.isNull());
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 7; ++col) {
            SCOPED_TRACE("cell col " + std::to_string(col) + " row " + std::to_string(row));
            // The box starts inside out, so the first black pixel sets all four sides. A cell with
            // no black pixel keeps right at -1, which is how an empty cell is recognised below.
            int left = 80, right = -1, top = 80, bottom = -1;
            for (int y = 0; y < 80; ++y) {
                for (int x = 0; x < 80; ++x) {
                    if (IsBlack(mask.pixel(col * 80 + x, row * 80 + y))) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            }
            // Rows 0 to 3 hold seven kinds each; row 4 holds just the face-down back in column 0,
            // so its other six cells must be blank.
            const bool used = row < 4 || col == 0;
            if (!used) {
                EXPECT_EQ(right, -1) << "unused cell has opaque pixels";
                continue;
            }
            ASSERT_GE(right, 0) << "empty piece cell";
            // Both ends are inclusive, hence the + 1: columns 4 to 75 make a width of 72, and
            // their midpoint is 39.5, the exact centre of pixels 0 to 79.
            const int width = right - left + 1;
            const int height = bottom - top + 1;
            EXPECT_GE(width, 70);
            EXPECT_LE(width, 77);
            EXPECT_GE(height, 70);
            EXPECT_LE(height, 77);
            // Centred, with a margin, so neighbouring pieces never touch.
            EXPECT_NEAR((left + right) / 2.0, 39.5, 2.0);
            EXPECT_NEAR((top + bottom) / 2.0, 39.5, 2.0);
            EXPECT_GE(left, 1);
            EXPECT_GE(top, 1);
            EXPECT_LE(right, 78);
            EXPECT_LE(bottom, 78);
            // A disc, not a square: the corners of its box stay clear.
            EXPECT_FALSE(IsBlack(mask.pixel(col * 80 + left, row * 80 + top)));
            EXPECT_FALSE(IsBlack(mask.pixel(col * 80 + right, row * 80 + bottom)));
        }
    }
}

TEST(AssetPictures, AllPieceCellsDiffer)
{
    // Catches a piece drawn into the wrong cell or a set that repeats another.
    const QImage sprite = LoadPicture("chess.bmp");
    ASSERT_FALSE(sprite.isNull());
    std::vector<std::pair<std::string, QImage>> cells;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 7; ++col)
            cells.emplace_back(std::to_string(col) + "," + std::to_string(row), sprite.copy(col * 80, row * 80, 80, 80));
    cells.emplace_back("back", sprite.copy(0, 320, 80, 80));
    // Compares each pair once, 29 cells giving 406 comparisons, and names both cells as "col,row"
    // on failure.
    for (std::size_t i = 0; i < cells.size(); ++i)
        for (std::size_t j = i + 1; j < cells.size(); ++j)
            EXPECT_NE(cells[i].second, cells[j].second) << cells[i].first << " equals " << cells[j].first;
}

TEST(AssetPictures, SparkStripHasOneSharedMaskAndFourVisibleColours)
{
    const QImage strip = LoadPicture("fire.bmp");
    // Also catches a file that did not load, and keeps the tile copies below inside the picture.
    ASSERT_EQ(strip.size(), QSize(100, 20));
    // The fifth tile is the mask for the four colour tiles before it. Its black area must lie
    // between 21 and 299 of the 400 pixels, which rules out both a blank and a nearly solid mask.
    const QImage mask = strip.copy(80, 0, 20, 20);
    int opaque = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            opaque += IsBlack(mask.pixel(x, y)) ? 1 : 0;
    EXPECT_GT(opaque, 20);
    EXPECT_LT(opaque, 300);
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE("spark colour " + std::to_string(frame));
        const QImage colour = strip.copy(frame * 20, 0, 20, 20);
        ExpectMaskRules(colour, mask, "fire.bmp");
        // Bright wherever the mask lets it through: no black holes in a spark.
        int dark = 0;
        // qGray weights green most and blue least, so a pure blue of 255 comes out as 39 and
        // counts as dark. Spark colours need enough red or green to reach 60.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                if (IsBlack(mask.pixel(x, y)) && qGray(colour.pixel(x, y)) < 60)
                    ++dark;
        EXPECT_EQ(dark, 0);
    }
}

// The desktop shows the icon on any background at every theme size: each is
// square at its size, clear outside the disc and opaque at its heart.
TEST(AssetIcons, AreDiscsOnClearGroundAtEverySize)
{
    for (const int size : {48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage icon(QString::fromStdString(Dir + "/icons/duvora-" + std::to_string(size) + ".png"));
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.width(), size);
        EXPECT_EQ(icon.height(), size);
        ASSERT_TRUE(icon.hasAlphaChannel());
        for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            EXPECT_EQ(qAlpha(icon.pixel(x, y)), 0);
        // This point is an eighth of the way down the middle column, (24, 6) at size 48, so the
        // disc must reach close to the top edge and not just cover the centre.
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 8)), 255);
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255);
    }
}

TEST(AssetSounds, AreShortMono16BitPcmWithoutClicksOrClipping)
{
    const char* names[] = {"king.wav", "bishop.wav", "elephant.wav", "horse.wav", "car.wav", "canon.wav",
                           "pawn.wav", "move.wav",   "win.wav",      "fail.wav",  "click.wav", "fire.wav", "draw.wav"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::vector<unsigned char> b = ReadBytes(Dir + "/sound/" + name);
        // 44 header bytes plus at least one 16-bit sample. Together with the data length check
        // below, this keeps count at 1 or more, so count - 1 cannot wrap around.
        ASSERT_GE(b.size(), 46u);
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        // The RIFF length leaves out its own 8 bytes of tag and size.
        EXPECT_EQ(Le(b, 4, 4), b.size() - 8);
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(Le(b, 16, 4), 16u);
        EXPECT_EQ(Le(b, 20, 2), 1u) << "PCM";
        EXPECT_EQ(Le(b, 22, 2), 1u) << "mono";
        const std::uint32_t rate = Le(b, 24, 4);
        EXPECT_TRUE(rate == 22050 || rate == 44100) << rate;
        // Bytes per second: one channel of 2 bytes per sample.
        EXPECT_EQ(Le(b, 28, 4), rate * 2);
        EXPECT_EQ(Le(b, 32, 2), 2u);
        EXPECT_EQ(Le(b, 34, 2), 16u);
        EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
        const std::uint32_t bytes = Le(b, 40, 4);
        // The data must run exactly to the end of the file, with no trailing chunk, or the sample
        // loop would not match the file.
        ASSERT_EQ(bytes, b.size() - 44);

        const std::size_t count = bytes / 2;
        const double seconds = static_cast<double>(count) / rate;
        EXPECT_GT(seconds, 0.05);
        EXPECT_LT(seconds, 1.0);
        double peak = 0.0;
        // The cast to int16_t restores the sign. Without it a sample of -1 would read as 65535 and
        // give a peak of almost 2.0 instead of nearly 0.
        for (std::size_t i = 0; i < count; ++i)
            peak = std::max(peak, std::abs(static_cast<std::int16_t>(Le(b, 44 + 2 * i, 2)) / 32768.0));
        EXPECT_GT(peak, 0.2) << "too quiet";
        EXPECT_LT(peak, 0.9) << "too loud";
        // Fades at both ends: playback starts and stops without a click.
        const double first = std::abs(static_cast<std::int16_t>(Le(b, 44, 2)) / 32768.0);
        // Below 0.01 of full scale means a sample of at most 327 in either direction.
        const double last = std::abs(static_cast<std::int16_t>(Le(b, 44 + 2 * (count - 1), 2)) / 32768.0);
        EXPECT_LT(first, 0.01);
        EXPECT_LT(last, 0.01);
    }
}

} // namespace
