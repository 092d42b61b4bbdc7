/*
 * Backs the window tests with generated sound and picture files and with the runner for the
 * registered test classes. Test classes add factories to one shared list, and the runner calls
 * these only after the application, its font and its translations are set up. It then runs the
 * objects one after the other and turns the sum of their failures into the exit code.
 */
#include "uitestsupport.h"

#include "duvoraapp.h"
#include "language.h"

#include <QTest>

#include <cmath>
#include <cstdint>
#include <fstream>

namespace uitest {

std::vector<std::function<QObject*()>>& Registry()
{
    // Built on first use, so Register objects in other source files can add to it during static
    // initialisation, whatever the order of those files.
    static std::vector<std::function<QObject*()>> registry;
    return registry;
}

void WriteTone(const std::filesystem::path& file, double hertz, double seconds)
{
    const std::uint32_t rate = 22050;
    const auto samples = static_cast<std::uint32_t>(rate * seconds);
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // 36 is the 4 bytes of WAVE, the 24-byte fmt chunk and the 8-byte data header. With 22050
    // samples the data takes 44100 bytes and this field holds 44136.
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * hertz * i / rate))));
}

void WriteFixturePictures(const std::filesystem::path& dir)
{
    std::filesystem::create_directories(dir);
    QImage board(660, 340, QImage::Format_RGB32);
    for (int y = 0; y < 340; ++y)
        for (int x = 0; x < 660; ++x)
            board.setPixel(x, y, BoardColour(x, y));
    QImage sprites(560, 400, QImage::Format_RGB32);
    sprites.fill(Qt::black);
    QImage masks(560, 400, QImage::Format_RGB32);
    masks.fill(Qt::white);
    for (int sy = 0; sy < 400; sy += 80)
        for (int sx = 0; sx < 560; sx += 80)
            for (int y = 20; y < 60; ++y)
                for (int x = 20; x < 60; ++x) {
                    sprites.setPixel(sx + x, sy + y, SpriteColour(sx, sy));
                    masks.setPixel(sx + x, sy + y, qRgb(0, 0, 0));
                }
    QImage fire(100, 20, QImage::Format_RGB32);
    fire.fill(Qt::black);
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x) {
            // Colours 0 to 3 go to the frames at x 0, 20, 40 and 60. The fifth frame, at x 80, is
            // drawn like xpat.bmp: a black centre in a white border.
            for (int c = 0; c < 4; ++c)
                fire.setPixel(20 * c + x, y, SparkColour(c));
            fire.setPixel(80 + x, y, qRgb(0, 0, 0));
        }
    for (int y = 0; y < 20; ++y)
        for (int x = 80; x < 100; ++x)
            if (x < 85 || x >= 95 || y < 5 || y >= 15)
                fire.setPixel(x, y, qRgb(255, 255, 255));
    const auto save = [&dir](const QImage& image, const char* name) {
        // QVERIFY returns from this lambda only, so after a failed save the next pictures are
        // still written.
        QVERIFY(image.save(QString::fromStdString((dir / name).string()), "BMP"));
    };
    save(board, "chessplate.bmp");
    save(sprites, "chess.bmp");
    save(masks, "xpat.bmp");
    save(fire, "fire.bmp");
}

int RunRegisteredTests(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Duvora"));
    CDuvoraApp::InstallFont();
    // A fixed Chinese locale with Qt's own Chinese texts, as the game runs.
    if (!CDuvoraApp::InstallTranslations())
        qWarning("Qt's Chinese translations are not installed");
    CLanguage::SetFolderForTest(DUVORA_QM_DIR);
    if (qgetenv(LanguageVariable) == "en" && !CLanguage::Apply(CLanguage::English)) {
        qWarning("duvora_en.qm is missing from %s", DUVORA_QM_DIR);
        return 1;
    }
    // "test_ui CDuvoraDlgTest [options]" runs one class; otherwise all run.
    const char* only = argc > 1 && argv[1][0] != '-' && QByteArray(argv[1]).endsWith("Test") ? argv[1] : nullptr;
    if (only) {
        // Drops the class name, so that qExec does not take it for a test function: {test_ui,
        // CDuvoraDlgTest, -v1} becomes {test_ui, -v1}.
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    int failed = 0;
    for (const auto& make : Registry()) {
        QObject* test = make();
        if (!only || QByteArray(test->metaObject()->className()) == only)
            failed += QTest::qExec(test, argc, argv);
        delete test;
    }
    return failed == 0 ? 0 : 1;
}

}  // namespace uitest
