// The settings file: what is saved comes back, and a value that cannot be
// read (missing, not a number, out of range, not offered, garbled) gives
// that setting's default while the others keep theirs.

#include "settingsstore.h"
#include "uitestsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Checks the settings file from both sides: values written by one CSettingsStore are read by a
// second one on the same path, and hand-written INI text is loaded to see which values are
// refused. Each test has its own temporary folder, so no state passes between them. Game settings
// are compared here field by field, so a field added to GameSettingsValues must be added to this
// function too, or a loss of it goes unnoticed.
bool SameGame(const GameSettingsValues& a, const GameSettingsValues& b)
{
    return a.m_gameMode == b.m_gameMode && a.m_engineIndex == b.m_engineIndex && a.m_searchDepth == b.m_searchDepth
           && a.m_drawPlies == b.m_drawPlies && a.m_repetition == b.m_repetition && a.m_timeLimit == b.m_timeLimit
           && a.m_rules == b.m_rules && a.m_hashMiB == b.m_hashMiB;
}

}  // namespace

class CSettingsStoreTest : public QObject {
    Q_OBJECT
private slots:
    void savedValuesComeBack()
    {
        QTemporaryDir dir;
        // Values are chosen to differ from the defaults, such as a hash size of 256 against 64, so
        // that a setting that was not saved shows up as a mismatch. Zero and false are used as
        // well, because they are real values and must not be taken for missing ones.
        StoredSettings saved;
        saved.game.m_gameMode = 2;
        saved.game.m_engineIndex = 0;
        saved.game.m_searchDepth = 10;
        saved.game.m_drawPlies = 0;
        saved.game.m_repetition = false;
        saved.game.m_timeLimit = 0;
        saved.game.m_rules = RuleSet::Tcga;
        saved.game.m_hashMiB = 256;
        saved.difficulty = 0;
        saved.sound = false;
        saved.secondPictures = true;
        // The length is given because the third byte is zero: without it the array would end after
        // two bytes. The geometry is binary and has to survive a text file.
        saved.geometry = QByteArray("\x01\x02\x00\x03", 4);
        saved.dialogFolder = QStringLiteral("/some/where");
        saved.language = QStringLiteral("en");
        CSettingsStore(dir.filePath(QStringLiteral("s.conf"))).Save(saved);

        // A new store object reads the file, so the values must have come from the file and not
        // from the memory of the object that saved them.
        const StoredSettings loaded = CSettingsStore(dir.filePath(QStringLiteral("s.conf"))).Load();
        QVERIFY(SameGame(loaded.game, saved.game));
        QCOMPARE(loaded.difficulty, 0);
        QCOMPARE(loaded.sound, false);
        QCOMPARE(loaded.secondPictures, true);
        QCOMPARE(loaded.geometry, saved.geometry);
        QCOMPARE(loaded.dialogFolder, saved.dialogFolder);
        QCOMPARE(loaded.language, saved.language);
    }

    // Each row but the first is the whole content of a settings file, and the expected result is
    // the same for them all: every setting at its default. A row therefore needs its section
    // header, or the key would not be found and the test would pass for the wrong reason.
    void anUnreadableValueGivesItsDefault_data()
    {
        QTest::addColumn<QString>("line");   // under [game] or [window]
        // A null string, as opposed to an empty one, tells the test not to create the file.
        QTest::newRow("no file at all") << QString();
        QTest::newRow("mode out of range") << QStringLiteral("[game]\nmode=3");
        QTest::newRow("mode negative") << QStringLiteral("[game]\nmode=-1");
        QTest::newRow("engine not a number") << QStringLiteral("[game]\nengine=hash");
        // The first index past the end: 6 is the highest engine.
        QTest::newRow("engine past the table") << QStringLiteral("[game]\nengine=7");
        QTest::newRow("depth zero") << QStringLiteral("[game]\ndepth=0");
        QTest::newRow("depth too deep") << QStringLiteral("[game]\ndepth=11");
        // The whole text has to be a number. The leading 7 is not picked out, although it would be
        // a valid depth.
        QTest::newRow("depth with letters") << QStringLiteral("[game]\ndepth=7x");
        QTest::newRow("difficulty out of range") << QStringLiteral("[game]\ndifficulty=3");
        // Within the span of the list but not one of its choices, so the default is used. The
        // dialog, given the same 5, would show 10.
        QTest::newRow("time limit not offered") << QStringLiteral("[game]\ntimeLimit=5");
        QTest::newRow("draw plies not offered") << QStringLiteral("[game]\ndrawPlies=61");
        QTest::newRow("repetition not a truth") << QStringLiteral("[game]\nrepetition=maybe");
        QTest::newRow("rules unknown") << QStringLiteral("[game]\nrules=TCGA");
        QTest::newRow("hash zero") << QStringLiteral("[game]\nhash=0");
        QTest::newRow("hash too large") << QStringLiteral("[game]\nhash=2048");
        QTest::newRow("hash with a unit") << QStringLiteral("[game]\nhash=64MB");
        QTest::newRow("sound not a truth") << QStringLiteral("[window]\nsound=1");
        QTest::newRow("pictures empty") << QStringLiteral("[window]\nsecondPictures=");
        QTest::newRow("language unknown") << QStringLiteral("[window]\nlanguage=fr");
        // Case counts: EN is not taken for en, so the language stays empty.
        QTest::newRow("language in capitals") << QStringLiteral("[window]\nlanguage=EN");
        QTest::newRow("garbage") << QStringLiteral("\x01\x02[[[=\n=\nmode");
    }
    void anUnreadableValueGivesItsDefault()
    {
        QFETCH(QString, line);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("s.conf"));
        if (!line.isNull()) {
            // The file object lives only in this block. Its destructor closes the file, so the
            // text is on disk before Load opens it.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(line.toUtf8() + "\n");
        }
        const StoredSettings loaded = CSettingsStore(file).Load();
        // Expected values come from a default-constructed object, so a changed default needs no
        // edit here.
        const StoredSettings defaults;
        QVERIFY(SameGame(loaded.game, defaults.game));
        QCOMPARE(loaded.difficulty, defaults.difficulty);
        QCOMPARE(loaded.sound, defaults.sound);
        QCOMPARE(loaded.secondPictures, defaults.secondPictures);
        QVERIFY(loaded.geometry.isEmpty());
        // No language: the system's.
        QVERIFY(loaded.language.isEmpty());
    }

    // Takes the highest engine index and the smallest table size through the file. An off-by-one
    // in the range checks of Load would turn either into its default.
    void theChanceEngineAndItsTableComeBack()
    {
        QTemporaryDir dir;
        StoredSettings saved;
        saved.game.m_engineIndex = 6;
        saved.game.m_hashMiB = 1;
        CSettingsStore(dir.filePath(QStringLiteral("s.conf"))).Save(saved);
        const StoredSettings loaded = CSettingsStore(dir.filePath(QStringLiteral("s.conf"))).Load();
        QCOMPARE(loaded.game.m_engineIndex, 6);
        QCOMPARE(loaded.game.m_hashMiB, 1);
    }

    // One bad value spoils only its own setting.
    void aBadValueLeavesTheOthers()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("s.conf"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Only engine=9 is out of range. Valid settings stand before it, after it in the same
        // section and in the next section, so a loader that stopped at the bad line or dropped its
        // section would fail.
        out.write("[game]\nmode=1\nengine=9\ndepth=9\ntimeLimit=30\n[window]\nsound=false\n");
        // The file object is still in scope when Load runs, so it is closed here to get the text
        // out of its buffer.
        out.close();
        const StoredSettings loaded = CSettingsStore(file).Load();
        QCOMPARE(loaded.game.m_gameMode, 1);
        // The bad engine falls back to its default while the mode before it and the depth after it
        // keep the values from the file.
        QCOMPARE(loaded.game.m_engineIndex, GameSettingsValues().m_engineIndex);
        QCOMPARE(loaded.game.m_searchDepth, 9);
        QCOMPARE(loaded.game.m_timeLimit, 30);
        QCOMPARE(loaded.sound, false);
    }
};

UI_TEST_CLASS(CSettingsStoreTest);
#include "settingsstore_test.moc"
