#pragma once
// CSettingsStore: the window's settings between sessions, kept with
// QSettings in the user's configuration folder (~/.config/Duvora/duvora.conf).
// A value that is missing or cannot be read keeps its default, without a
// word. Only the program's own start uses it; a window made without it (the
// tests) starts from the defaults every time and remembers nothing.

#include "game/gamesettings.h"

#include <QByteArray>
#include <QString>

#include <memory>

class CDuvoraDlg;
class QSettings;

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
    void Save(const StoredSettings& values);

    // The stored settings put into the window and its game (a new game
    // starts with them), and the window's settings stored.
    void Restore(CDuvoraDlg& window) const;
    void Remember(const CDuvoraDlg& window);

    QString FileName() const;

private:
    std::unique_ptr<QSettings> m_settings;
};
