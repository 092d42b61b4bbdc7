#include "settingsrun.h"

#include "duvoraapp.h"
#include "duvoradlg.h"
#include "language.h"
#include "setdialog.h"
#include "uitestsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int PhaseTimeoutMs = 60000;

// Every setting away from its default.
GameSettingsValues ChangedValues()
{
    GameSettingsValues values;
    values.m_gameMode = 1;
    values.m_engineIndex = 2;
    values.m_searchDepth = 8;
    values.m_drawPlies = 120;
    values.m_repetition = false;
    values.m_timeLimit = 10;
    values.m_rules = RuleSet::Tcga;
    return values;
}
const QRect ChangedGeometry(137, 81, 900, 760);

int g_failures = 0;

void Expect(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "settings across starts: %s\n", what);
        ++g_failures;
    }
}

template <typename T>
T* Control(CDuvoraDlg& window, int id)
{
    return window.findChild<T*>(QString::number(id));
}

QString GamesFolder() { return QDir::home().filePath(QStringLiteral("games")); }

// First start: the defaults, then every setting changed through the window,
// a record saved in a folder of one's own, and the window closed.
void ChangeEverything(CDuvoraDlg& window)
{
    const GameState& state = window.Controller().State();
    Expect(state.mode == 0 && state.baseDepth == 5 && state.difficulty == 1 && state.timeLimit == 3,
           "a fresh home does not start with the default game settings");
    Expect(window.IsSoundChecked(), "sound is off at the first start");
    Expect(CLanguage::Current() == CLanguage::Chinese, "a Chinese locale does not start in Chinese");

    Control<QAbstractButton>(window, 1020)->click();   // 困难, depth 7; the dialog's depth follows
    uitest::OnNextModal<CSetDialog>([](CSetDialog* dialog) {
        dialog->ShowValues(ChangedValues());
        dialog->accept();
    });
    window.MenuBar()->findChild<QAction*>(QStringLiteral("32775"))->trigger();
    Control<QCheckBox>(window, 1025)->setChecked(false);
    Control<QCheckBox>(window, 1027)->setChecked(true);
    window.setGeometry(ChangedGeometry);

    QDir().mkpath(GamesFolder());
    const QString record = QDir(GamesFolder()).filePath(QStringLiteral("saved.cm"));
    QString startedIn;
    uitest::OnNextModal<QFileDialog>([&startedIn, record](QFileDialog* dialog) {
        startedIn = dialog->directory().absolutePath();
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(record);
        static_cast<QDialog*>(dialog)->accept();
    });
    Control<QAbstractButton>(window, 1023)->click();
    Expect(startedIn == QDir::home().filePath(QStringLiteral("Documents")),
           "the first save dialog does not open in the documents folder");
    Expect(QFile::exists(record), "the record was not saved");
    window.MenuBar()->findChild<QAction*>(QStringLiteral("language_en"))->trigger();
    window.OnExit();
}

// Second start: everything as the first start left it.
void FindEverything(CDuvoraDlg& window)
{
    const GameSettingsValues want = ChangedValues();
    const CGameController& game = window.Controller();
    const GameState& state = game.State();
    Expect(state.mode == want.m_gameMode, "the mode is not remembered");
    Expect(game.Settings().m_engineIndex == want.m_engineIndex, "the engine is not remembered");
    Expect(state.baseDepth == want.m_searchDepth, "the depth is not remembered");
    Expect(state.difficulty == 2, "the difficulty is not remembered");
    Expect(state.timeLimit == want.m_timeLimit, "the time limit is not remembered");
    Expect(game.GetDrawRules().noProgressPlies == want.m_drawPlies && !game.GetDrawRules().repetition,
           "the draw rules are not remembered");
    Expect(state.rules == want.m_rules, "the rule set is not remembered");
    Expect(!window.IsSoundChecked(), "sound is not remembered");
    Expect(CLanguage::Current() == CLanguage::English && window.windowTitle().startsWith(QStringLiteral("Duvora: ")),
           "the language is not remembered");
    Expect(Control<QCheckBox>(window, 1027)->isChecked(), "the picture set is not remembered");
    Expect(window.geometry().size() == ChangedGeometry.size(), "the window size is not remembered");
    Expect((window.geometry().topLeft() - ChangedGeometry.topLeft()).manhattanLength() <= 2,
           "the window position is not remembered");
    // Depth 8 is no level's depth, so no level is checked.
    Expect(!Control<QAbstractButton>(window, 1018)->isChecked() && !Control<QAbstractButton>(window, 1019)->isChecked()
               && !Control<QAbstractButton>(window, 1020)->isChecked(),
           "a difficulty button is checked although the depth is none of theirs");

    QString startedIn;
    uitest::OnNextModal<QFileDialog>([&startedIn](QFileDialog* dialog) {
        startedIn = dialog->directory().absolutePath();
        dialog->reject();
    });
    Control<QAbstractButton>(window, 1022)->click();
    Expect(startedIn == GamesFolder(), "the open dialog does not start in the last folder used");
    window.OnExit();
}

}  // namespace

int RunSettingsPhase(int argc, char** argv)
{
    CDuvoraApp app(argc, argv);
    // The program looks beside itself and in the installed data folder.
    CLanguage::SetFolderForTest(DUVORA_QM_DIR);
    const QByteArray phase = qgetenv(SettingsPhaseVariable);
    if (phase == "change")
        app.Run(ChangeEverything);
    else
        app.Run(FindEverything);
    return g_failures == 0 ? 0 : 1;
}

int CheckSettingsAcrossStarts(int display)
{
    QTemporaryDir root;
    const QString home = root.filePath(QStringLiteral("home"));
    const QString work = root.filePath(QStringLiteral("work"));
    QDir().mkpath(home + QStringLiteral("/Documents"));
    QDir().mkpath(work);
    const QString keyFile = home + QStringLiteral("/.local/share/Duvora/randkeys.txt");
    QByteArray keysAfterFirst;
    int failed = 0;
    for (const char* phase : {"change", "find"}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                                 "QT_SCALE_FACTOR", "DUVORA_XUI_SCALE", "LANGUAGE", "LC_MESSAGES"})
            env.remove(QString::fromLatin1(name));
        // The first start follows the system's language: Chinese here.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("zh_CN.UTF-8"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(display));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QString::fromLatin1(SettingsPhaseVariable), QString::fromLatin1(phase));
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(work);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        std::fprintf(stderr, "== settings across starts: %s\n", phase);
        child.start(QCoreApplication::applicationFilePath(), {});
        if (!child.waitForFinished(PhaseTimeoutMs)) {
            std::fprintf(stderr, "settings phase %s: no end within %d s\n", phase, PhaseTimeoutMs / 1000);
            child.kill();
            child.waitForFinished(5000);
            ++failed;
            break;
        }
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            ++failed;
            break;
        }
        QFile keys(keyFile);
        if (keysAfterFirst.isEmpty() && keys.open(QIODevice::ReadOnly))
            keysAfterFirst = keys.readAll();
    }
    // The game's files are in the home folder's places, none where it started.
    const auto expect = [&failed](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "settings across starts: %s\n", what);
            ++failed;
        }
    };
    expect(QFile::exists(home + QStringLiteral("/.config/Duvora/duvora.conf")), "no settings file in ~/.config/Duvora");
    QFile keys(keyFile);
    expect(keys.open(QIODevice::ReadOnly) && keys.size() == 512 * 60, "no key file in ~/.local/share/Duvora");
    // Written by the first start, read by the second.
    expect(keys.readAll() == keysAfterFirst, "the second start wrote other keys");
    expect(QDir(work).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
           "the game wrote into the folder it was started from");
    return failed;
}
