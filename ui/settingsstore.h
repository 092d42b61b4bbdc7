#pragma once
// CSettingsStore: the window's settings between sessions, an INI file in the
// user's configuration folder (~/.config/Duvora/duvora.conf). A value that is
// missing, cannot be read or is out of bounds (a window larger than every
// screen) keeps its default, without a word; so does every value when the
// path is not a regular file (a FIFO would block the start) or is too large.
// The file is written whole or not at all (WriteFileSafely). Only the
// program's own start uses it; a window made without it (the tests) starts
// from the defaults every time and remembers nothing.

#include "records/gamesettings.h"

#include <QByteArray>
#include <QString>


class CDuvoraDlg;
class QSettings;

// Settings files larger than this are not ours.
constexpr qint64 MaxSettingsFileSize = 64 * 1024;

// What is remembered.
struct StoredSettings {
    GameSettingsValues game;   // mode, engine, base depth, draw rules, time limit, rule set, table size
    int difficulty = 1;        // 0 easy, 1 medium, 2 hard
    bool sound = true;
    bool secondPictures = false;
    QByteArray geometry;       // the window's size and place; empty: the default
    QString dialogFolder;      // where the file dialogs last were; empty: none yet
    QString language;          // "zh" or "en"; empty: the system's
};

class CSettingsStore {
public:
    // The user's settings file.
    CSettingsStore();
    // An INI file of one's own (tests).
    explicit CSettingsStore(const QString& file);
    virtual ~CSettingsStore();

    StoredSettings Load() const;
    // False when the file could not be written; it then keeps what it held.
    bool Save(const StoredSettings& values);

    // The stored settings put into the window and its game (a new game
    // starts with them), and the window's settings stored.
    void Restore(CDuvoraDlg& window) const;
    bool Remember(const CDuvoraDlg& window);

    QString FileName() const { return m_file; }

private:
    QString m_file;
};
