// The window's memory with the chance engine at the hard level: the
// computer plays both sides (a swap after every action, a new deal when a
// game ends) for a number of plies, then the peak resident memory (VmHWM)
// is printed. Offscreen unless QT_QPA_PLATFORM says otherwise.
//
//   duvora-memcheck [--plies N] [--limit SECONDS] [--hash MIB]
//
// --plies 100 (a 50-move game) by default; --limit is the thinking-time
// limit (0, 1, 3, 10 or 30; 3 by default, 0 gives 10 s a turn); --hash the
// table size (64 MiB by default).

#include "duvoradlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// A field of /proc/self/status in KiB, -1 when missing.
long StatusKiB(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::atol(line.c_str() + n + 1);
    return -1;
}

int Usage()
{
    std::fprintf(stderr, "usage: duvora-memcheck [--plies N] [--limit 0|1|3|10|30] [--hash 1..1024]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Duvora"));
    int plies = 100;
    GameSettingsValues values;
    values.m_engineIndex = 6;
    values.m_searchDepth = 7;
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc)
            return Usage();
        const std::string option = argv[i];
        char* end = nullptr;
        const long value = std::strtol(argv[i + 1], &end, 10);
        if (*end != '\0' || value < 0)
            return Usage();
        if (option == "--plies" && value > 0)
            plies = static_cast<int>(value);
        else if (option == "--limit" && value <= 30)
            values.m_timeLimit = static_cast<int>(value);
        else if (option == "--hash" && value >= GameSettingsValues::MinHashMiB && value <= GameSettingsValues::MaxHashMiB)
            values.m_hashMiB = static_cast<int>(value);
        else
            return Usage();
    }

    CDuvoraDlg window(QCoreApplication::applicationDirPath().toStdString());
    if (auto* sound = window.findChild<QCheckBox*>(QStringLiteral("1025")))
        sound->setChecked(false);
    CGameController& game = window.Controller();
    game.RestoreSettings(values, 2);
    window.SyncDifficulty();
    window.show();

    int played = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        // The end of a game asks for nothing but an OK.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->accept();
            return;
        }
        const GameState& s = game.State();
        if (game.InFlight() && !s.computerThinking) {
            game.OnMoveLanded();
            window.Repaint();
            return;
        }
        if (!s.humanToMove || s.computerThinking || s.celebrating || game.InFlight())
            return;
        if (played >= plies) {
            driver.stop();
            QCoreApplication::exit(0);   // without closing the window, which would ask to leave the game
            return;
        }
        game.OnSwapSides();
        if (game.State().computerThinking)
            ++played;
    });
    driver.start(20);
    QApplication::exec();

    std::printf("{\"plies\": %d, \"engine\": \"chance\", \"difficulty\": \"hard\", "
                "\"time_limit_s\": %d, \"hash_mib\": %d, \"vm_hwm_mib\": %.1f, \"vm_rss_mib\": %.1f}\n",
                played, values.m_timeLimit, values.m_hashMiB, static_cast<double>(StatusKiB("VmHWM")) / 1024.0,
                static_cast<double>(StatusKiB("VmRSS")) / 1024.0);
    return 0;
}
