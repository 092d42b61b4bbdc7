/*
 * Checks that the program's settings survive a restart, by starting the test executable twice as a
 * child on one temporary home folder. In a child, the phase variable picks the function that
 * drives the window: the first changes the settings through a table of rows, the second looks for
 * each row's value. The order matters, since the second start has only what the first left on
 * disk. The parent waits for each child, compares the settings file with one of defaults after the
 * first, and checks at the end where files were written.
 */
#include "settingsrun.h"

#include "duvoraapp.h"
#include "duvoradlg.h"
#include "language.h"
#include "setdialog.h"
#include "settingsstore.h"
#include "uitestsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMap>
#include <QMenuBar>
#include <QProcess>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <string_view>

namespace {

constexpr int PhaseTimeoutMs = 60000;

// Counts failures within one child process. The parent sees only the exit code that
// RunSettingsPhase makes of it.
int g_failures = 0;

// Counts a failure and goes on, so that one run can report several expectations that do not hold.
void Expect(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "settings across starts: %s\n", what);
        ++g_failures;
    }
}

// Looks a control up by its numeric id written as an object name: 1020 finds the child named
// "1020". Callers use the result directly, so both the id and T must match a control of the
// window.
template <typename T>
T* Control(CDuvoraDlg& window, int id)
{
    return window.findChild<T*>(QString::number(id));
}

const QRect ChangedGeometry(137, 81, 900, 760);

// Every remembered setting: how the first start changes it (on the window,
// before the settings dialog, or in the values the dialog is given) and how
// the second start finds it. The completeness checks below fail while a
// remembered setting or a control of the settings dialog has no row here.
struct SettingRow {
    const char* name;
    // Each row sets one of the two change functions and leaves the other null.
    void (*onWindow)(CDuvoraDlg& window);
    void (*inDialog)(GameSettingsValues& values);
    // Asked in the second start for every row, and for the window rows also in the first start,
    // after the settings dialog has closed.
    bool (*found)(CDuvoraDlg& window);
};

const GameState& StateOf(CDuvoraDlg& window) { return window.Controller().State(); }

// The order of the rows does not decide the order of the changes: ChangeEverything goes through
// the table once for the window and then once for the dialog.
const SettingRow Rows[] = {
    {"mode", nullptr, [](GameSettingsValues& v) { v.m_gameMode = HumanVsHuman; },
     [](CDuvoraDlg& w) { return StateOf(w).mode == HumanVsHuman; }},
    {"engine", nullptr, [](GameSettingsValues& v) { v.m_engineIndex = 6; },
     [](CDuvoraDlg& w) { return w.Controller().Settings().m_engineIndex == 6; }},
    // 困难 first: the button sets depth 7, the dialog's depth 8 follows, and
    // depth 8 is no level's depth, so no level button is checked after.
    {"difficulty", [](CDuvoraDlg& w) { Control<QAbstractButton>(w, 1020)->click(); }, nullptr,
     [](CDuvoraDlg& w) {
         return StateOf(w).difficulty == 2 && !Control<QAbstractButton>(w, 1018)->isChecked()
                && !Control<QAbstractButton>(w, 1019)->isChecked() && !Control<QAbstractButton>(w, 1020)->isChecked();
     }},
    {"depth", nullptr, [](GameSettingsValues& v) { v.m_searchDepth = 8; },
     [](CDuvoraDlg& w) { return StateOf(w).baseDepth == 8; }},
    {"thinking-time limit", nullptr, [](GameSettingsValues& v) { v.m_timeLimit = 10; },
     [](CDuvoraDlg& w) { return StateOf(w).timeLimit == 10; }},
    {"draw plies", nullptr, [](GameSettingsValues& v) { v.m_drawPlies = 120; },
     [](CDuvoraDlg& w) { return w.Controller().GetDrawRules().noProgressPlies == 120; }},
    {"repetition", nullptr, [](GameSettingsValues& v) { v.m_repetition = false; },
     [](CDuvoraDlg& w) { return !w.Controller().GetDrawRules().repetition; }},
    {"rule set", nullptr, [](GameSettingsValues& v) { v.m_rules = RuleSet::Tcga; },
     [](CDuvoraDlg& w) { return StateOf(w).rules == RuleSet::Tcga; }},
    {"sound", [](CDuvoraDlg& w) { Control<QCheckBox>(w, 1025)->setChecked(false); }, nullptr,
     [](CDuvoraDlg& w) { return !w.IsSoundChecked(); }},
    {"picture set", [](CDuvoraDlg& w) { Control<QCheckBox>(w, 1027)->setChecked(true); }, nullptr,
     [](CDuvoraDlg& w) { return Control<QCheckBox>(w, 1027)->isChecked(); }},
    {"window size and position", [](CDuvoraDlg& w) { w.setGeometry(ChangedGeometry); }, nullptr,
     [](CDuvoraDlg& w) {
         // The size must match exactly, while the position may be off by 2 pixels in all, x and y
         // differences added: (138, 82) passes, (139, 82) does not.
         return w.geometry().size() == ChangedGeometry.size()
                && (w.geometry().topLeft() - ChangedGeometry.topLeft()).manhattanLength() <= 2;
     }},
    {"table size", nullptr, [](GameSettingsValues& v) { v.m_hashMiB = 128; },
     [](CDuvoraDlg& w) { return w.Controller().Settings().m_hashMiB == 128; }},
    {"language", [](CDuvoraDlg& w) { w.MenuBar()->findChild<QAction*>(QStringLiteral("language_en"))->trigger(); }, nullptr,
     [](CDuvoraDlg& w) {
         return CLanguage::Current() == CLanguage::English && w.windowTitle().startsWith(QStringLiteral("Duvora: "));
     }},
};

// The state of every input of the settings dialog, by its name: a group of
// exclusive buttons counts as one input.
QMap<QString, QString> DialogInputs(const CSetDialog& dialog)
{
    QMap<QString, QString> inputs;
    // A group is entered under the name of its first button, with the id of the checked one as its
    // value, or -1 when none is checked.
    for (const QButtonGroup* group : dialog.findChildren<QButtonGroup*>())
        if (!group->buttons().isEmpty())
            inputs.insert(QStringLiteral("buttons ") + group->buttons().front()->objectName(),
                          QString::number(group->checkedId()));
    // Buttons in a group are passed over, as the group already stands for them. Plain push buttons
    // are not checkable and hold no state to compare.
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->isCheckable() && !button->group())
            inputs.insert(button->objectName(), button->isChecked() ? QStringLiteral("on") : QStringLiteral("off"));
    for (const QSpinBox* box : dialog.findChildren<QSpinBox*>())
        inputs.insert(box->objectName(), QString::number(box->value()));
    for (const QComboBox* box : dialog.findChildren<QComboBox*>())
        inputs.insert(box->objectName(), QString::number(box->currentIndex()));
    for (const QSlider* slider : dialog.findChildren<QSlider*>())
        inputs.insert(slider->objectName(), QString::number(slider->value()));
    // Spin boxes and editable combo boxes contain a line edit of their own. Passing over it keeps
    // one input from being entered twice.
    for (const QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        if (!qobject_cast<const QSpinBox*>(edit->parentWidget()) && !qobject_cast<const QComboBox*>(edit->parentWidget()))
            inputs.insert(edit->objectName(), edit->text());
    return inputs;
}

QString GamesFolder() { return QDir::home().filePath(QStringLiteral("games")); }

// First start: the defaults, then every row's change, a record saved in a
// folder of one's own, and the window closed.
void ChangeEverything(CDuvoraDlg& window)
{
    const GameState& state = window.Controller().State();
    // The rows prove something only if the start differs from what they set, such as depth 5
    // against 8 and time limit 3 against 10.
    Expect(state.mode == 0 && state.baseDepth == 5 && state.difficulty == 1 && state.timeLimit == 3,
           "a fresh home does not start with the default game settings");
    Expect(window.IsSoundChecked(), "sound is off at the first start");
    Expect(CLanguage::Current() == CLanguage::Chinese, "a Chinese locale does not start in Chinese");

    // The window rows go first. In the other order the level button would put the depth back to 7
    // and the depth row would fail in the second start.
    for (const SettingRow& row : Rows)
        if (row.onWindow)
            row.onWindow(window);
    // Starts from the window's current settings, so that a value without a dialog row goes into
    // the dialog as it is.
    GameSettingsValues values = window.Controller().Settings();
    for (const SettingRow& row : Rows)
        if (row.inDialog)
            row.inDialog(values);
    // Set up before the trigger below, which does not return until the dialog is closed: the
    // action runs from a timer in the dialog's own event loop.
    uitest::OnNextModal<CSetDialog>([values](CSetDialog* dialog) {
        dialog->ShowValues(values);
        dialog->accept();
    });
    window.MenuBar()->findChild<QAction*>(QStringLiteral("32775"))->trigger();
    // The window's own rows again: the dialog must not undo them.
    for (const SettingRow& row : Rows)
        if (row.onWindow && !row.found(window)) {
            std::fprintf(stderr, "settings across starts: %s does not hold in the first start\n", row.name);
            ++g_failures;
        }

    // A folder other than Documents, so that the second start can tell the last folder used from
    // the one the first save dialog opens in.
    QDir().mkpath(GamesFolder());
    const QString record = QDir(GamesFolder()).filePath(QStringLiteral("saved.cm"));
    QString startedIn;
    uitest::OnNextModal<QFileDialog>([&startedIn, record](QFileDialog* dialog) {
        startedIn = dialog->directory().absolutePath();
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(record);
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    Control<QAbstractButton>(window, 1023)->click();
    Expect(startedIn == QDir::home().filePath(QStringLiteral("Documents")),
           "the first save dialog does not open in the documents folder");
    Expect(QFile::exists(record), "the record was not saved");
    // Ends this phase. The parent reads the settings file only after the process has finished.
    window.OnExit();
}

// Second start: every row as the first start left it, and every input of
// the settings dialog away from what it shows on defaults.
void FindEverything(CDuvoraDlg& window)
{
    // Comes before anything in the window is touched, so the rows see what the start itself
    // restored.
    for (const SettingRow& row : Rows)
        if (!row.found(window)) {
            std::fprintf(stderr, "settings across starts: the %s is not remembered\n", row.name);
            ++g_failures;
        }

    QMap<QString, QString> shown;
    uitest::OnNextModal<CSetDialog>([&shown](CSetDialog* dialog) {
        // Copied while the dialog is open; the comparison below then works on the copy.
        shown = DialogInputs(*dialog);
        dialog->reject();
    });
    window.MenuBar()->findChild<QAction*>(QStringLiteral("32775"))->trigger();
    // A second dialog that is not opened, filled with default values to compare with.
    CSetDialog fresh;
    fresh.ShowValues(GameSettingsValues{});
    const QMap<QString, QString> defaults = DialogInputs(fresh);
    // With equal key lists the loop below compares the same inputs on both sides. Two empty maps
    // would pass that loop without a single comparison, hence the first condition.
    Expect(!defaults.isEmpty() && shown.keys() == defaults.keys(), "the settings dialog's inputs could not be read");
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        if (shown.value(it.key()) == it.value()) {
            std::fprintf(stderr,
                         "settings across starts: the dialog's input %s shows its default after the restart "
                         "(no row changes it, or it is not remembered)\n",
                         qPrintable(it.key()));
            ++g_failures;
        }

    QString startedIn;
    uitest::OnNextModal<QFileDialog>([&startedIn](QFileDialog* dialog) {
        startedIn = dialog->directory().absolutePath();
        dialog->reject();
    });
    Control<QAbstractButton>(window, 1022)->click();
    Expect(startedIn == GamesFolder(), "the open dialog does not start in the last folder used");
    window.OnExit();
}

// Every value the settings file holds after the first start differs from
// what the defaults write: a remembered setting without a row fails here.
int CheckEveryStoredValueChanged(const QString& stored)
{
    QTemporaryDir dir;
    const QString defaultsFile = dir.filePath(QStringLiteral("defaults.conf"));
    // The store itself writes the defaults, so both files come from the same code, and a setting
    // added to the store is compared without a change here.
    CSettingsStore(defaultsFile).Save(StoredSettings{});
    const QSettings defaults(defaultsFile, QSettings::IniFormat);
    const QSettings changed(stored, QSettings::IniFormat);
    int failed = 0;
    for (const QString& key : defaults.allKeys()) {
        // No row stands for this key, so it is not expected to differ.
        if (key == QStringLiteral("format"))
            continue;
        // A key that the first start did not write at all counts as a failure too.
        if (!changed.contains(key) || changed.value(key) == defaults.value(key)) {
            std::fprintf(stderr, "settings across starts: %s keeps its default (no row changes it)\n", qPrintable(key));
            ++failed;
        }
    }
    return failed;
}

}  // namespace

// Sets up a child for one phase of the settings run or the crash run; the caller starts it
// afterwards, as the environment is taken at the start.
void PreparePhase(QProcess& child, const QString& home, const QString& work, int display, const char* variable,
                  const char* phase)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The XDG folders would take precedence over HOME and lead the child to the user's real files,
    // and LANGUAGE can override LC_ALL for texts. Both phase variables go, so that the child has
    // just the one set below; main() would otherwise pick the settings phase whenever both are
    // there.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "QT_SCALE_FACTOR",
                             "DUVORA_XUI_SCALE", "LANGUAGE", "LC_MESSAGES", SettingsPhaseVariable, CrashPhaseVariable})
        env.remove(QString::fromLatin1(name));
    // The first start follows the system's language: Chinese here.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("zh_CN.UTF-8"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(display));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QString::fromLatin1(variable), QString::fromLatin1(phase));
    child.setProcessEnvironment(env);
    // Kept apart from the home folder, so that a file written to the working directory can be
    // noticed afterwards.
    child.setWorkingDirectory(work);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
}

int RunSettingsPhase(int argc, char** argv)
{
    CDuvoraApp app(argc, argv);
    // The program looks beside itself and in the installed data folder.
    CLanguage::SetFolderForTest(DUVORA_QM_DIR);
    const QByteArray phase = qgetenv(SettingsPhaseVariable);
    // A value other than "change" runs the second phase; main() comes here only when the variable
    // is set.
    if (phase == "change")
        app.Run(ChangeEverything);
    else
        app.Run(FindEverything);
    return g_failures == 0 ? 0 : 1;
}

int CheckSettingsAcrossStarts(int display)
{
    // Removed with all its contents when this function returns, so each child is waited for, or
    // killed after the timeout, before that.
    QTemporaryDir root;
    const QString home = root.filePath(QStringLiteral("home"));
    const QString work = root.filePath(QStringLiteral("work"));
    QDir().mkpath(home + QStringLiteral("/Documents"));
    QDir().mkpath(work);
    const QString keyFile = home + QStringLiteral("/.local/share/Duvora/randkeys.txt");
    QByteArray keysAfterFirst;
    int failed = 0;
    // Both children get the same home folder. A failed phase ends the loop, because the second has
    // nothing reliable to look for without the first.
    for (const char* phase : {"change", "find"}) {
        QProcess child;
        PreparePhase(child, home, work, display, SettingsPhaseVariable, phase);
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
        // Filled after the first start and then left alone, so that the second pass does not
        // replace the keys to compare with.
        if (keysAfterFirst.isEmpty() && keys.open(QIODevice::ReadOnly))
            keysAfterFirst = keys.readAll();
        // Done before the second child starts and could write the file again.
        if (std::string_view(phase) == "change")
            failed += CheckEveryStoredValueChanged(home + QStringLiteral("/.config/Duvora/duvora.conf"));
    }
    // The game's files are in the home folder's places, none where it started.
    const auto expect = [&failed](bool ok, const char* what) {
        // Adds to the parent's own count; g_failures belongs to the phases in the children.
        if (!ok) {
            std::fprintf(stderr, "settings across starts: %s\n", what);
            ++failed;
        }
    };
    expect(QFile::exists(home + QStringLiteral("/.config/Duvora/duvora.conf")), "no settings file in ~/.config/Duvora");
    QFile keys(keyFile);
    // Expects exactly 30720 bytes. Asking for the size does not move the read position, so
    // readAll() below still gets the whole file.
    expect(keys.open(QIODevice::ReadOnly) && keys.size() == 512 * 60, "no key file in ~/.local/share/Duvora");
    // Written by the first start, read by the second.
    expect(keys.readAll() == keysAfterFirst, "the second start wrote other keys");
    // Hidden makes a dot file count as well, and NoDotAndDotDot keeps the entries . and .. from
    // making the folder look used.
    expect(QDir(work).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
           "the game wrote into the folder it was started from");
    return failed;
}
