/*
 * Turns an INI file into checked values and back, and carries those values between the file and
 * the window. Reading and writing both go through a private scratch copy: Load takes each value
 * from it separately, so one bad entry does not spoil the others, while Save sets its keys in the
 * copy and then writes the copy's text to the real file. Restore begins with Load and hands the
 * result to the controller and the window; Remember gathers the current values and ends in Save.
 * Keys and accepted ranges must therefore stay in step between Load and Save.
 */
#include "settingsstore.h"

#include "duvoradlg.h"
#include "language.h"
#include "userfiles.h"

#include "records/gamerecord.h"
#include "records/safefile.h"

#include <QCheckBox>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

// Version of the layout below; a later one may read older files.
constexpr int Format = 1;

// Both bounds are inclusive. A missing key reads as an empty string, which fails toInt and gives
// the fallback. A value out of range is replaced, not clamped: a depth of 12 with bounds 1 to 10
// gives the default depth, not 10.
int ReadInt(const QSettings& settings, const char* key, int fallback, int low, int high)
{
    bool ok = false;
    const int value = settings.value(QLatin1String(key)).toString().toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

// For settings whose permitted values have gaps: a number lying between two listed choices gives
// the fallback and is not rounded to a neighbour.
template <std::size_t N>
int ReadChoice(const QSettings& settings, const char* key, int fallback, const int (&choices)[N])
{
    bool ok = false;
    const int value = settings.value(QLatin1String(key)).toString().toInt(&ok);
    return ok && std::find(std::begin(choices), std::end(choices), value) != std::end(choices) ? value : fallback;
}

// Only the exact lower-case words count, which is how QSettings writes a bool; "1" or "True" gives
// the fallback.
bool ReadBool(const QSettings& settings, const char* key, bool fallback)
{
    const QString text = settings.value(QLatin1String(key)).toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return fallback;
}

// Looks the box up by object name, the decimal form of its control number, at any depth in the
// window. The result is null when no check box has that name, so callers test it.
QCheckBox* Check(const CDuvoraDlg& window, int id)
{
    return window.findChild<QCheckBox*>(QString::number(id));
}

// QSettings keeps the INI layout; it works on a private copy, so that it never
// opens the user's path itself and the real file is written in one piece.
// The copy sits in a hidden folder beside the file: the game writes nowhere
// but its own folders.
class CScratchSettings {
public:
    // A copy of file's text when it is a regular file of sane size, else empty.
    explicit CScratchSettings(const QString& file)
        : m_dir(QFileInfo(file).absolutePath() + QStringLiteral("/.") + QFileInfo(file).fileName()
                + QStringLiteral(".XXXXXX"))
    {
        // An early return here or below leaves m_settings null, which is how callers learn that
        // the copy could not be set up.
        if (!m_dir.isValid())
            return;
        m_path = m_dir.filePath(QStringLiteral("settings.ini"));
        std::string text, error;
        if (!ReadSmallTextFile(file.toStdString(), MaxSettingsFileSize, text, error)) {
            text.clear();
            // A missing file is not unreadable, so a first Save may create it. The link test is
            // needed because exists() follows links and reports false for a dangling one.
            m_unreadable = QFileInfo::exists(file) || QFileInfo(file).isSymLink();
        }
        QFile copy(m_path);
        if (!copy.open(QIODevice::WriteOnly) || copy.write(text.data(), qint64(text.size())) != qint64(text.size()))
            return;
        // Closing flushes the buffered text to disk before QSettings opens the same path.
        copy.close();
        m_settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
    }
    QSettings* Settings() const { return m_settings.get(); }
    // Something is at the path that is not a settings file (a FIFO, a
    // folder, a huge file): read as empty, never written over.
    bool Unreadable() const { return m_unreadable; }
    // The copy's text after QSettings wrote it; false when that failed.
    bool Text(std::string& text)
    {
        // Needs a non-null Settings(). Values set so far may exist only in memory; sync() puts
        // them into the copy, which is then read back as plain text.
        m_settings->sync();
        if (m_settings->status() != QSettings::NoError)
            return false;
        QFile in(m_path);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        text = in.readAll().toStdString();
        return true;
    }

private:
    // Declared before m_settings so that it is destroyed after it: QSettings may still write to
    // the copy in its destructor, and the folder must exist until then.
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<QSettings> m_settings;
    bool m_unreadable = false;
};

// Qt's window geometry starts with this number, then its version and the
// frame and normal rectangles.
constexpr quint32 GeometryMagic = 0x1D9D0CB;

// A saved geometry whose window would be wider or taller than every screen;
// anything not in Qt's layout is left for restoreGeometry to refuse.
bool LargerThanEveryScreen(const QByteArray& geometry)
{
    QDataStream in(geometry);
    // Qt writes window geometry in this stream version, so the rectangles must be decoded with it.
    in.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0, minor = 0;
    QRect frame, normal;
    in >> magic >> major >> minor >> frame >> normal;
    // An empty or truncated array ends here with a failed stream status and counts as not too
    // large.
    if (in.status() != QDataStream::Ok || magic != GeometryMagic)
        return false;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QSize room = screen->geometry().size();
        // One screen that holds both rectangles is enough. With a single 1920x1080 screen, a
        // 2000x900 frame is too wide and the function returns true.
        if (frame.width() <= room.width() && frame.height() <= room.height() && normal.width() <= room.width()
            && normal.height() <= room.height())
            return false;
    }
    return true;
}

}  // namespace

CSettingsStore::CSettingsStore()
    : m_file(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
             + QStringLiteral("/Duvora/duvora.conf"))
{
}

CSettingsStore::CSettingsStore(const QString& file) : m_file(file) {}

CSettingsStore::~CSettingsStore() = default;

StoredSettings CSettingsStore::Load() const
{
    StoredSettings values;
    // A first start writes nothing.
    if (!QFileInfo::exists(m_file) && !QFileInfo(m_file).isSymLink())
        return values;
    CScratchSettings scratch(m_file);
    // Without a scratch copy the defaults are returned, just as for a missing file.
    if (!scratch.Settings())
        return values;
    const QSettings& s = *scratch.Settings();
    GameSettingsValues& game = values.game;
    const GameSettingsValues defaults;
    game.m_gameMode = ReadInt(s, "game/mode", defaults.m_gameMode, 0, 2);
    game.m_engineIndex = ReadInt(s, "game/engine", defaults.m_engineIndex, 0, 6);
    game.m_searchDepth = ReadInt(s, "game/depth", defaults.m_searchDepth, 1, 10);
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
    if (LargerThanEveryScreen(values.geometry))
        values.geometry.clear();
    values.dialogFolder = s.value(QStringLiteral("window/dialogFolder")).toString();
    // Serves only as the output of FromName; what is kept is the name, and an unknown name leaves
    // values.language empty.
    CLanguage::Code language = CLanguage::Chinese;
    const QString languageName = s.value(QStringLiteral("window/language")).toString();
    if (CLanguage::FromName(languageName, language))
        values.language = languageName;
    return values;
}

bool CSettingsStore::Save(const StoredSettings& values)
{
    // Keys of other versions in the file are kept.
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    // The folder must exist by now, since the scratch folder is created inside it.
    CScratchSettings scratch(m_file);
    if (!scratch.Settings() || scratch.Unreadable())
        return false;
    QSettings& s = *scratch.Settings();
    s.setValue(QStringLiteral("format"), Format);
    s.setValue(QStringLiteral("game/mode"), values.game.m_gameMode);
    s.setValue(QStringLiteral("game/engine"), values.game.m_engineIndex);
    s.setValue(QStringLiteral("game/depth"), values.game.m_searchDepth);
    s.setValue(QStringLiteral("game/difficulty"), values.difficulty);
    s.setValue(QStringLiteral("game/timeLimit"), values.game.m_timeLimit);
    s.setValue(QStringLiteral("game/drawPlies"), values.game.m_drawPlies);
    s.setValue(QStringLiteral("game/repetition"), values.game.m_repetition);
    s.setValue(QStringLiteral("game/rules"), QString::fromLatin1(RuleSetName(values.game.m_rules)));
    s.setValue(QStringLiteral("game/hash"), values.game.m_hashMiB);
    s.setValue(QStringLiteral("window/sound"), values.sound);
    s.setValue(QStringLiteral("window/secondPictures"), values.secondPictures);
    s.setValue(QStringLiteral("window/geometry"), values.geometry);
    // An empty folder or language is not written, so an earlier entry in the file survives.
    if (!values.dialogFolder.isEmpty())
        s.setValue(QStringLiteral("window/dialogFolder"), values.dialogFolder);
    if (!values.language.isEmpty())
        s.setValue(QStringLiteral("window/language"), values.language);
    std::string text, error;
    if (!scratch.Text(text))
        return false;
    return WriteFileSafely(m_file.toStdString(), text, error);
}

void CSettingsStore::Restore(CDuvoraDlg& window) const
{
    const StoredSettings values = Load();
    window.Controller().RestoreSettings(values.game, values.difficulty);
    window.SyncDifficulty();
    // A window without this box is simply skipped.
    if (QCheckBox* sound = Check(window, 1025))
        sound->setChecked(values.sound);
    if (QCheckBox* pictures = Check(window, 1027))
        pictures->setChecked(values.secondPictures);
    if (!values.geometry.isEmpty())
        window.restoreGeometry(values.geometry);
    CUserFiles::SetDialogFolder(values.dialogFolder);
    window.Repaint();
}

bool CSettingsStore::Remember(const CDuvoraDlg& window)
{
    StoredSettings values;
    const CGameController& game = window.Controller();
    const GameState& state = game.State();
    values.game = game.Settings();
    // These fields are taken from the running game's state and draw rules, replacing what
    // Settings() gave; engine index, rule set and table size remain as Settings() returned them.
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
    // Asked without the default, so the documents folder is not recorded as if the user had chosen
    // it.
    values.dialogFolder = CUserFiles::DialogFolder(false);
    values.language = CLanguage::Name(CLanguage::Current());
    return Save(values);
}
