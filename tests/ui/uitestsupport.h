#pragma once
// Shared pieces of the window tests: the registry that main() runs, and
// picture fixtures whose every sprite cell, spark frame and board pixel has
// a colour of its own, so that a pixel of a frame tells where it came from.

#include <QApplication>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <vector>

namespace uitest {

// The main window's controls (their object names) that show the game's texts.
enum GameTextControl : int {
    StatusControl = 1002,
    StatsControl = 1005,
    AnalysisControl = 1013,
    DownBlackControl = 1003,
    DownWhiteControl = 1004,
    UpBlackControl = 1007,
    UpWhiteControl = 1008,
    DebugButton = 1014,
    DemoButton = 1017,
};

std::vector<std::function<QObject*()>>& Registry();
// Runs every registered class, or the one named first ("test_ui
// CDuvoraDlgTest [options]"), in an application set up as the game's:
// its font and a fixed Chinese locale with Qt's own Chinese texts, whatever
// the system's; English when LanguageVariable says "en".
int RunRegisteredTests(int argc, char** argv);
inline constexpr const char* LanguageVariable = "DUVORA_TEST_LANGUAGE";

struct Register {
    explicit Register(std::function<QObject*()> make) { Registry().push_back(std::move(make)); }
};

// Board picture: a colour that changes with x and y.
inline QRgb BoardColour(int x, int y) { return qRgb((x * 7) % 256, (y * 5) % 256, 90); }
// The opaque centre (20..59 of each 80 x 80 cell) of the sprite cell at
// sprite-sheet corner (sx, sy).
inline QRgb SpriteColour(int sx, int sy) { return qRgb(40 + sx / 80 * 30, 40 + sy / 80 * 40, 250 - sx / 80 * 20); }
// The opaque centre (5..14) of spark frame colour c.
inline QRgb SparkColour(int colour) { return qRgb(255, 60 * colour, 30); }

// A 16-bit mono PCM wave file of a sine tone.
void WriteTone(const std::filesystem::path& file, double hertz, double seconds);

// Writes chessplate.bmp, chess.bmp, xpat.bmp and fire.bmp into dir.
void WriteFixturePictures(const std::filesystem::path& dir);

// Runs action on the next modal widget of type T once it shows (polled on
// the event loop the modal runs).
template <typename T>
void OnNextModal(std::function<void(T*)> action)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* widget = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(widget);
        }
    });
    timer->start();
}

}  // namespace uitest

#define UI_TEST_CLASS(Class) static uitest::Register register##Class([] { return new Class; })
