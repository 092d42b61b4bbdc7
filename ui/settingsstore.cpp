/*
 * Moves settings between a QSettings file, a plain StoredSettings value and the live window. Load
 * checks the numbers, flags and names one by one, so a bad entry costs only itself and the others
 * are still used. Restore runs Load and hands the result to the game controller, the check boxes,
 * the window geometry and the dialog folder; Remember collects the same values back and ends in
 * Save. The key strings in Load and Save must stay equal, or a value is written and never found
 * again.
 */
#include "settingsstore.h"

#include "duvoradlg.h"
#include "language.h"
#include "userfiles.h"

#include <QCheckBox>
#include <QSettings>

#include <algorithm>
#include <iterator>

namespace {

// Version of the layout below; a later one may read older files.
constexpr int Format = 1;

// Goes through text because an INI file gives its values back as strings. A missing key becomes an
// empty string, which toInt refuses, so it takes the fallback too. Both bounds are allowed, and a
// value outside is replaced, not clamped: depth 11 in 1..10 gives the fallback, not 10.
int ReadInt(const QSettings& settings, const char* key, int fallback, int low, int high)
{
    bool ok = false;
    const int value = settings.value(QLatin1String(key)).toString().toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

// For values that come from a list instead of a range: a number between two choices is refused,
// not rounded. N is deduced from the array, so a list can grow without a change here.
template <std::size_t N>
int ReadChoice(const QSettings& settings, const char* key, int fallback, const int (&choices)[N])
{
    bool ok = false;
    const int value = settings.value(QLatin1String(key)).toString().toInt(&ok);
    return ok && std::find(std::begin(choices), std::end(choices), value) != std::end(choices) ? value : fallback;
}

// Takes just the two words a stored bool turns into. QVariant::toBool would read nearly any other
// non-empty text as true; here "yes" or "1" gives the fallback.
bool ReadBool(const QSettings& settings, const char* key, bool fallback)
{
    const QString text = settings.value(QLatin1String(key)).toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return fallback;
}

// Controls are found by their number, kept as the object name. The result is null when the window
// has no such check box, so callers test it.
QCheckBox* Check(const CDuvoraDlg& window, int id)
{
    return window.findChild<QCheckBox*>(QString::number(id));
}

}  // namespace

CSettingsStore::CSettingsStore()
    : m_settings(std::make_unique<QSettings>(QStringLiteral("Duvora"), QStringLiteral("duvora")))
{
}

CSettingsStore::CSettingsStore(const QString& file)
    : m_settings(std::make_unique<QSettings>(file, QSettings::IniFormat))
{
}

// Defined here, where QSettings is a complete type; the header only declares it, and unique_ptr
// could not delete it there.
CSettingsStore::~CSettingsStore() = default;

QString CSettingsStore::FileName() const { return m_settings->fileName(); }

StoredSettings CSettingsStore::Load() const
{
    const QSettings& s = *m_settings;
    StoredSettings values;
    GameSettingsValues& game = values.game;
    const GameSettingsValues defaults;
    // The upper bounds follow the dialog: three mode buttons, seven engine buttons, depths 1..10.
    // A new mode or engine needs its bound raised here, or the stored choice is dropped at the
    // next load.
    game.m_gameMode = ReadInt(s, "game/mode", defaults.m_gameMode, 0, 2);
    game.m_engineIndex = ReadInt(s, "game/engine", defaults.m_engineIndex, 0, 6);
    game.m_searchDepth = ReadInt(s, "game/depth", defaults.m_searchDepth, 1, 10);
    // The fallback is the member's own initial value, read before the assignment; the window flags
    // below do the same.
    values.difficulty = ReadInt(s, "game/difficulty", values.difficulty, 0, 2);
    game.m_timeLimit = ReadChoice(s, "game/timeLimit", defaults.m_timeLimit, GameSettingsValues::TimeLimitChoices);
    game.m_drawPlies = ReadChoice(s, "game/drawPlies", defaults.m_drawPlies, DrawPlyChoices);
    game.m_repetition = ReadBool(s, "game/repetition", defaults.m_repetition);
    game.m_rules = ParseRuleSet(s.value(QStringLiteral("game/rules")).toString().toStdString()).value_or(defaults.m_rules);
    game.m_hashMiB = ReadInt(s, "game/hash", defaults.m_hashMiB, GameSettingsValues::MinHashMiB,
                             GameSettingsValues::MaxHashMiB);
    values.sound = ReadBool(s, "window/sound", values.sound);
    values.secondPictures = ReadBool(s, "window/secondPictures", values.secondPictures);
    values.geometry = s.value(QStringLiteral("window/geometry")).toByteArray();
    values.dialogFolder = s.value(QStringLiteral("window/dialogFolder")).toString();
    // Only receives the parsed code. What is kept is the name, and only if FromName accepts it;
    // otherwise values.language stays empty.
    CLanguage::Code language = CLanguage::Chinese;
    const QString languageName = s.value(QStringLiteral("window/language")).toString();
    if (CLanguage::FromName(languageName, language))
        values.language = languageName;
    return values;
}

void CSettingsStore::Save(const StoredSettings& values)
{
    QSettings& s = *m_settings;
    s.setValue(QStringLiteral("format"), Format);
    s.setValue(QStringLiteral("game/mode"), values.game.m_gameMode);
    s.setValue(QStringLiteral("game/engine"), values.game.m_engineIndex);
    s.setValue(QStringLiteral("game/depth"), values.game.m_searchDepth);
    s.setValue(QStringLiteral("game/difficulty"), values.difficulty);
    s.setValue(QStringLiteral("game/timeLimit"), values.game.m_timeLimit);
    s.setValue(QStringLiteral("game/drawPlies"), values.game.m_drawPlies);
    s.setValue(QStringLiteral("game/repetition"), values.game.m_repetition);
    // Stored as a name, so the file does not depend on the numbers behind the rule sets.
    s.setValue(QStringLiteral("game/rules"), QString::fromLatin1(RuleSetName(values.game.m_rules)));
    s.setValue(QStringLiteral("game/hash"), values.game.m_hashMiB);
    s.setValue(QStringLiteral("window/sound"), values.sound);
    s.setValue(QStringLiteral("window/secondPictures"), values.secondPictures);
    s.setValue(QStringLiteral("window/geometry"), values.geometry);
    // An empty folder or language is not written, so an entry already in the file stays as it was.
    if (!values.dialogFolder.isEmpty())
        s.setValue(QStringLiteral("window/dialogFolder"), values.dialogFolder);
    if (!values.language.isEmpty())
        s.setValue(QStringLiteral("window/language"), values.language);
    s.sync();
}

void CSettingsStore::Restore(CDuvoraDlg& window) const
{
    // Load fills every field even when no file exists yet, so a first run passes through the same
    // steps.
    const StoredSettings values = Load();
    window.Controller().RestoreSettings(values.game, values.difficulty);
    window.SyncDifficulty();
    // setChecked emits toggled when the state changes, so slots connected to the box run here as
    // well.
    if (QCheckBox* sound = Check(window, 1025))
        sound->setChecked(values.sound);
    if (QCheckBox* pictures = Check(window, 1027))
        pictures->setChecked(values.secondPictures);
    if (!values.geometry.isEmpty())
        window.restoreGeometry(values.geometry);
    CUserFiles::SetDialogFolder(values.dialogFolder);
    window.Repaint();
}

void CSettingsStore::Remember(const CDuvoraDlg& window)
{
    StoredSettings values;
    const CGameController& game = window.Controller();
    const GameState& state = game.State();
    values.game = game.Settings();
    // Settings() is the base; the fields the running game holds itself are then laid over it.
    // Engine, rule set and table size stay as Settings() gave them.
    values.game.m_gameMode = state.mode;
    values.game.m_searchDepth = state.baseDepth;
    values.game.m_timeLimit = state.timeLimit;
    values.game.m_drawPlies = game.GetDrawRules().noProgressPlies;
    values.game.m_repetition = game.GetDrawRules().repetition;
    values.difficulty = state.difficulty;
    values.sound = window.IsSoundChecked();
    if (const QCheckBox* pictures = Check(window, 1027))
        values.secondPictures = pictures->isChecked();
    values.geometry = window.saveGeometry();
    // Without the default, so the documents folder is not stored as if the user had chosen it.
    values.dialogFolder = CUserFiles::DialogFolder(false);
    values.language = CLanguage::Name(CLanguage::Current());
    Save(values);
}
