// The game across a crash, with the program's own start (CDuvoraApp) in
// child processes on a fresh home folder: the first plays three rounds
// against the computer, says what it shows and waits to be killed with
// SIGKILL; the second answers yes to the question about the unfinished game,
// finds the same board, turn and move list, plays on and leaves the game,
// which takes the kept game away.

#include "settingsrun.h"

#include "boardwidget.h"
#include "duvoraapp.h"
#include "duvoradlg.h"
#include "movelistwindow.h"
#include "uitestsupport.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

constexpr int PhaseTimeoutMs = 120000;
constexpr int TurnTimeoutMs = 30000;

int g_failures = 0;

void Expect(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "game across a crash: %s\n", what);
        ++g_failures;
    }
}

QString KeptGame() { return QDir::home().filePath(QStringLiteral(".local/share/Duvora/unfinished.dvg")); }
// What the first start showed when it was killed.
QString ShownFile() { return QDir::home().filePath(QStringLiteral("shown.txt")); }

QAbstractButton* Control(CDuvoraDlg& window, int id) { return window.findChild<QAbstractButton*>(QString::number(id)); }

// The board, the side to move and the move list as the window shows them.
QString Shown(CDuvoraDlg& window)
{
    const CGameController& game = window.Controller();
    QString text;
    for (int r = 0; r < BoardRows; ++r) {
        for (int c = 0; c < BoardCols; ++c) {
            const BoardCell& cell = game.State().board[r][c];
            text += QStringLiteral("%1/%2 ").arg(cell.piece).arg(cell.cover);
        }
        text += QLatin1Char('\n');
    }
    text += QStringLiteral("to move: %1\n").arg(game.SideToMove());
    window.ShowMoveList();
    const QListWidget* list = window.MoveList()->List();
    for (int i = 0; i < list->count(); ++i)
        text += list->item(i)->text() + QLatin1Char('\n');
    return text;
}

// The human flips the first face-down square with a click on the board;
// then the computer's answer lands.
bool PlayRound(CDuvoraDlg& window)
{
    const CGameController& game = window.Controller();
    const std::size_t before = game.GameLog().Entries().size();
    for (int r = 0; r < BoardRows; ++r)
        for (int c = 0; c < BoardCols; ++c)
            if (game.State().board[r][c].cover == FaceDown) {
                const QPointF at = window.BoardWidget()->WidgetAt(QPoint(50 + 80 * c, 50 + 80 * r));
                QTest::mouseClick(window.BoardWidget(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
                return QTest::qWaitFor(
                    [&game, before] {
                        return game.GameLog().Entries().size() == before + 2 && game.State().humanToMove
                               && !game.State().computerThinking && !game.InFlight();
                    },
                    TurnTimeoutMs);
            }
    return false;
}

// The kept game is the game on the board.
bool Kept(CDuvoraDlg& window)
{
    window.KeepUnfinishedGame();
    QFile file(KeptGame());
    const CGameController& game = window.Controller();
    return file.open(QIODevice::ReadOnly)
           && file.readAll().toStdString() == FormatGameFile(game.FileSettings(), game.GameLog());
}

void PlayUntilKilled(CDuvoraDlg& window)
{
    Expect(!QFile::exists(KeptGame()), "a fresh home has a kept game");
    Control(window, 1018)->click();   // easy: quick answers
    for (int round = 0; round < 3; ++round)
        if (!PlayRound(window)) {
            // Leaving would ask about the game: the phase ends here.
            std::fprintf(stderr, "game across a crash: a round was not played\n");
            std::fflush(stderr);
            std::_Exit(1);
        }
    Expect(Kept(window), "the kept game is not the game on the board");
    QSaveFile shown(ShownFile());
    shown.open(QIODevice::WriteOnly);
    shown.write(Shown(window).toUtf8());
    shown.commit();
    // The parent kills the program now; a minute later it gives up.
    QTest::qWait(60000);
    Expect(false, "not killed");
}

void ResumeAndLeave(CDuvoraDlg& window, const QString& asked)
{
    // By the box's name: the question is in the system's language.
    Expect(asked == QStringLiteral("unfinishedGame"), "the unfinished game was not offered");
    QFile before(ShownFile());
    Expect(before.open(QIODevice::ReadOnly) && Shown(window) == QString::fromUtf8(before.readAll()),
           "the board, the side to move or the move list differ from those before the crash");
    Expect(window.Controller().GameLog().HasPlayedActions(), "the resumed game is not at stake");
    Expect(PlayRound(window), "the resumed game does not play on");
    Expect(Kept(window), "the game played on is not kept");
    bool leavingAsked = false;
    uitest::OnNextModal<QMessageBox>([&leavingAsked](QMessageBox* box) {
        leavingAsked = true;
        box->button(QMessageBox::Yes)->click();
    });
    window.OnExit();
    Expect(leavingAsked, "leaving the resumed game does not ask first");
    Expect(!QFile::exists(KeptGame()), "the given-up game is still kept");
}

}  // namespace

int RunCrashPhase(int argc, char** argv)
{
    CDuvoraApp app(argc, argv);
    if (qgetenv(CrashPhaseVariable) == "play") {
        app.Run(PlayUntilKilled);
    } else {
        QString asked;
        uitest::OnNextModal<QMessageBox>([&asked](QMessageBox* box) {
            asked = box->objectName();
            box->button(QMessageBox::Yes)->click();
        });
        app.Run([&asked](CDuvoraDlg& window) { ResumeAndLeave(window, asked); });
    }
    return g_failures == 0 ? 0 : 1;
}

int CheckGameAcrossACrash(int display)
{
    QTemporaryDir root;
    const QString home = root.filePath(QStringLiteral("home"));
    const QString work = root.filePath(QStringLiteral("work"));
    QDir().mkpath(home);
    QDir().mkpath(work);
    int failed = 0;
    for (const char* phase : {"play", "resume"}) {
        QProcess child;
        PreparePhase(child, home, work, display, CrashPhaseVariable, phase);
        std::fprintf(stderr, "== game across a crash: %s\n", phase);
        child.start(QCoreApplication::applicationFilePath(), {});
        const bool play = std::string_view(phase) == "play";
        const QString shown = home + QStringLiteral("/shown.txt");
        QElapsedTimer clock;
        clock.start();
        while (child.state() != QProcess::NotRunning && clock.elapsed() < PhaseTimeoutMs
               && !(play && QFile::exists(shown)))
            child.waitForFinished(100);
        if (play && QFile::exists(shown)) {
            child.kill();   // SIGKILL: nothing of the program's shutdown runs
            child.waitForFinished(5000);
            if (child.exitStatus() != QProcess::CrashExit) {
                std::fprintf(stderr, "game across a crash: the first start was not killed\n");
                ++failed;
            }
            continue;
        }
        if (child.state() != QProcess::NotRunning) {
            std::fprintf(stderr, "crash phase %s: no end within %d s\n", phase, PhaseTimeoutMs / 1000);
            child.kill();
            child.waitForFinished(5000);
            ++failed;
            break;
        }
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            ++failed;
            break;
        }
    }
    return failed;
}
