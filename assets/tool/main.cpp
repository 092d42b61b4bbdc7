// duvora-assets OUTDIR: draws the board, the piece sprites and masks and the
// spark strip into OUTDIR/pic and the program's icons into OUTDIR/icons, and
// synthesises the wave files into OUTDIR/sound. Every run gives byte-identical files.

#include "platepainter.h"
#include "piecepainter.h"
#include "soundbook.h"
#include "sparkpainter.h"
#include "spritesheet.h"
#include "synth.h"
#include "wavwriter.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

namespace {

// Stops at the first failure and leaves the files already written in place. A bad font is found
// only after the board has been saved.
bool MakePictures(const QDir& pic)
{
    if (!CPlatePainter().Paint().save(pic.filePath("chessplate.bmp"), "BMP"))
        return false;

    const CPiecePainter painter(QStringLiteral(DUVORA_CJK_FONT));
    // Checked before any piece is drawn, since a missing glyph gives an empty path and the disc
    // would be saved without its character.
    if (!painter.IsUsable()) {
        std::fprintf(stderr, "duvora-assets: font %s is missing or lacks: %s\n", DUVORA_CJK_FONT,
                     painter.MissingCharacters().toUtf8().constData());
        return false;
    }
    const int cell = CPiecePainter::Cell;
    // Columns are kinds. Rows 0 and 1 are the classic set by side, rows 2 and 3 the flat set, and
    // row 4 the back. The flat piece of kind 6, side 1 lands at x 480, y 240.
    CSpriteSheet pieces(7 * cell, 5 * cell);
    for (int kind = 0; kind < CPiecePainter::Kinds; ++kind) {
        for (int side = 0; side < 2; ++side) {
            pieces.Place(painter.PaintClassic(kind, side), kind * cell, side * cell);
            pieces.Place(painter.PaintFlat(kind, side), kind * cell, (side + 2) * cell);
        }
    }
    pieces.Place(painter.PaintBack(), 0, 4 * cell);
    if (!pieces.Save(pic.filePath("chess.bmp"), pic.filePath("xpat.bmp")))
        return false;

    return CSparkPainter().Paint().save(pic.filePath("fire.bmp"), "BMP");
}

// The desktop's icon sizes; the installed names follow the hicolor theme.
bool MakeIcons(const QDir& icons)
{
    // The font is not checked again here: main reaches this step only after MakePictures has
    // accepted the same file.
    const CPiecePainter painter(QStringLiteral(DUVORA_CJK_FONT));
    for (const int size : {48, 64, 128, 256})
        if (!painter.PaintIcon(size).save(icons.filePath(QStringLiteral("duvora-%1.png").arg(size)), "PNG"))
            return false;
    return true;
}

bool MakeSounds(const QDir& sound)
{
    for (const CSoundBook::Entry& entry : CSoundBook().MakeAll()) {
        const std::string path = sound.filePath(QString::fromStdString(entry.file)).toStdString();
        // Samples are written at CSynth::Rate, the same rate that turns the sample count into
        // seconds in the report below.
        if (!CWavWriter::Write(path, entry.synth.Samples(), CSynth::Rate))
            return false;
        std::printf("%-13s %.3f s  peak %.2f  rms %.3f\n", entry.file.c_str(),
                    static_cast<double>(entry.synth.Samples().size()) / CSynth::Rate,
                    entry.synth.Peak(), entry.synth.Rms());
    }
    return true;
}

} // namespace

// Returns 2 for wrong usage and 1 when a step fails. Steps run in order and the first failure ends
// the run.
int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: duvora-assets OUTDIR\n");
        return 2;
    }
    // Drawing text needs a GUI application, but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt is told of the program name alone, so it does not parse OUTDIR as an option.
    // QGuiApplication keeps a reference to this count, so the variable must outlive app. The
    // platform variable has to be set before app is constructed, because the plugin is chosen
    // there.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath also creates missing parents and succeeds for folders that exist, so the tool can be
    // run again into the same OUTDIR.
    if (!out.mkpath("pic") || !out.mkpath("sound") || !out.mkpath("icons")) {
        std::fprintf(stderr, "duvora-assets: cannot create folders under %s\n", argv[1]);
        return 1;
    }
    if (!MakePictures(QDir(out.filePath("pic")))) {
        std::fprintf(stderr, "duvora-assets: could not write the pictures\n");
        return 1;
    }
    if (!MakeIcons(QDir(out.filePath("icons")))) {
        std::fprintf(stderr, "duvora-assets: could not write the icons\n");
        return 1;
    }
    if (!MakeSounds(QDir(out.filePath("sound")))) {
        std::fprintf(stderr, "duvora-assets: could not write the sounds\n");
        return 1;
    }
    return 0;
}
