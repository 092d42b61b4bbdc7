// The settings file: what is saved comes back, and a value that cannot be
// read (missing, not a number, out of range, not offered, garbled, a window
// larger than every screen) gives that setting's default while the others
// keep theirs. A path that is not a regular file is not opened; a save that
// fails leaves the old file byte for byte.

#include "duvoradlg.h"
#include "settingsstore.h"
#include "uitestsupport.h"

#include "records/safefile.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// Compares field by field; a setting added to GameSettingsValues has to be added here, or the
// tests below would not notice that it got lost.
bool SameGame(const GameSettingsValues& a, const GameSettingsValues& b)
{
    return a.m_gameMode == b.m_gameMode && a.m_engineIndex == b.m_engineIndex && a.m_searchDepth == b.m_searchDepth
           && a.m_drawPlies == b.m_drawPlies && a.m_repetition == b.m_repetition && a.m_timeLimit == b.m_timeLimit
           && a.m_rules == b.m_rules && a.m_hashMiB == b.m_hashMiB;
}

// A file that cannot be opened reads as empty, so a match with non-empty text also proves that the
// file is still there.
QByteArray ReadAll(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// A real window's saved geometry with its frame and normal rectangles made
// the given size.
QByteArray GeometryOfSize(const QByteArray& real, QSize size)
{
    QDataStream in(real);
    // saveGeometry() writes in the Qt_4_0 stream format, so both streams must use it for the
    // fields to line up.
    in.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0, minor = 0;
    QRect frame, normal;
    in >> magic >> major >> minor >> frame >> normal;
    // The five fields take 4 + 2 + 2 + 16 + 16 = 40 bytes; what follows them is carried over
    // unread, whatever it holds.
    const QByteArray rest = real.mid(int(in.device()->pos()));
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_0);
    // setSize() keeps the top-left corner. Both rectangles get the size, so that it does not
    // matter which of them a check looks at.
    frame.setSize(size);
    normal.setSize(size);
    stream << magic << major << minor << frame << normal;
    return out + rest;
}

}  // namespace

// Every test works in a temporary folder of its own. Values are compared after a trip through the
// file: a store saves them or the test writes the text itself, then Load() reads it back.
class CSettingsStoreTest : public QObject {
    Q_OBJECT
private slots:
    void savedValuesComeBack()
    {
        QTemporaryDir dir;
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
        // two bytes, and the test would not show that zero bytes survive.
        saved.geometry = QByteArray("\x01\x02\x00\x03", 4);
        saved.dialogFolder = QStringLiteral("/some/where");
        saved.language = QStringLiteral("en");
        CSettingsStore(dir.filePath(QStringLiteral("s.conf"))).Save(saved);

        const StoredSettings loaded = CSettingsStore(dir.filePath(QStringLiteral("s.conf"))).Load();
        QVERIFY(SameGame(loaded.game, saved.game));
        QCOMPARE(loaded.difficulty, 0);
        QCOMPARE(loaded.sound, false);
        QCOMPARE(loaded.secondPictures, true);
        QCOMPARE(loaded.geometry, saved.geometry);
        QCOMPARE(loaded.dialogFolder, saved.dialogFolder);
        QCOMPARE(loaded.language, saved.language);
    }

    void anUnreadableValueGivesItsDefault_data()
    {
        QTest::addColumn<QString>("line");   // under [game] or [window]
        // A null string stands for no file; an empty one would still create a file holding a
        // newline.
        QTest::newRow("no file at all") << QString();
        // Several rows sit just past a value that other tests load: mode 2, depth 10 and engine 6
        // come back, while 3, 11 and 7 do not.
        QTest::newRow("mode out of range") << QStringLiteral("[game]\nmode=3");
        QTest::newRow("mode negative") << QStringLiteral("[game]\nmode=-1");
        QTest::newRow("engine not a number") << QStringLiteral("[game]\nengine=hash");
        QTest::newRow("engine past the table") << QStringLiteral("[game]\nengine=7");
        QTest::newRow("depth zero") << QStringLiteral("[game]\ndepth=0");
        QTest::newRow("depth too deep") << QStringLiteral("[game]\ndepth=11");
        // The whole text has to be a number: 7 is a valid depth, but 7x is not cut down to 7.
        QTest::newRow("depth with letters") << QStringLiteral("[game]\ndepth=7x");
        QTest::newRow("difficulty out of range") << QStringLiteral("[game]\ndifficulty=3");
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
        QTest::newRow("language in capitals") << QStringLiteral("[window]\nlanguage=EN");
        QTest::newRow("garbage") << QStringLiteral("\x01\x02[[[=\n=\nmode");
    }
    void anUnreadableValueGivesItsDefault()
    {
        QFETCH(QString, line);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("s.conf"));
        if (!line.isNull()) {
            // out is closed, and so flushed, at the end of this block, before Load() reads the
            // file.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(line.toUtf8() + "\n");
        }
        const StoredSettings loaded = CSettingsStore(file).Load();
        const StoredSettings defaults;
        QVERIFY(SameGame(loaded.game, defaults.game));
        QCOMPARE(loaded.difficulty, defaults.difficulty);
        QCOMPARE(loaded.sound, defaults.sound);
        QCOMPARE(loaded.secondPictures, defaults.secondPictures);
        QVERIFY(loaded.geometry.isEmpty());
        // No language: the system's.
        QVERIFY(loaded.language.isEmpty());
    }

    void theChanceEngineAndItsTableComeBack()
    {
        QTemporaryDir dir;
        StoredSettings saved;
        // The ends of the ranges: engine 7 and hash 0 are refused in the table above, and their
        // neighbours 6 and 1 must load.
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
        // The bad engine stands between good lines, so depth and timeLimit behind it show that
        // reading goes on after a refused value.
        out.write("[game]\nmode=1\nengine=9\ndepth=9\ntimeLimit=30\n[window]\nsound=false\n");
        out.close();
        const StoredSettings loaded = CSettingsStore(file).Load();
        QCOMPARE(loaded.game.m_gameMode, 1);
        QCOMPARE(loaded.game.m_engineIndex, GameSettingsValues().m_engineIndex);
        QCOMPARE(loaded.game.m_searchDepth, 9);
        QCOMPARE(loaded.game.m_timeLimit, 30);
        QCOMPARE(loaded.sound, false);
    }

    // A window as large as the largest screen comes back; one larger than
    // every screen (60000 x 60000) is dropped, the other settings kept.
    void aWindowLargerThanEveryScreenIsDropped()
    {
        QTemporaryDir dir;
        CDuvoraDlg window((std::filesystem::path(dir.path().toStdString())));
        const QByteArray real = window.saveGeometry();
        QSize largest;
        // expandedTo() takes width and height separately: screens of 1920 x 1080 and 1200 x 1600
        // give 1920 x 1600, the size of neither.
        for (const QScreen* screen : QGuiApplication::screens())
            largest = largest.expandedTo(screen->geometry().size());
        StoredSettings saved;
        saved.sound = false;
        const QString file = dir.filePath(QStringLiteral("s.conf"));
        // The last size is too wide by one pixel and has an ordinary height, so being over in one
        // direction is enough to be dropped.
        for (const QSize size : {QSize(300, 200), largest, QSize(60000, 60000), QSize(largest.width() + 1, 200)}) {
            saved.geometry = GeometryOfSize(real, size);
            QVERIFY(CSettingsStore(file).Save(saved));
            const StoredSettings loaded = CSettingsStore(file).Load();
            const bool fits = size.width() <= largest.width() && size.height() <= largest.height();
            QCOMPARE(loaded.geometry, fits ? saved.geometry : QByteArray());
            QCOMPARE(loaded.sound, false);
        }
    }

    // A FIFO, a folder or a file far too large where the file should be: the
    // defaults, at once, and a save that refuses rather than replace it.
    void aPathThatIsNotARegularFileIsNotOpened()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("fifo.conf"));
        // Not every file system can hold a FIFO; the test is then skipped, not failed.
        if (::mkfifo(fifo.toLocal8Bit().constData(), 0600) != 0)
            QSKIP(qPrintable(QStringLiteral("no FIFO here: ") + QString::fromLocal8Bit(std::strerror(errno))));
        StoredSettings saved;
        saved.sound = false;
        const QString huge = dir.filePath(QStringLiteral("huge.conf"));
        // A valid line comes first and the filler alone is as long as MaxSettingsFileSize, so the
        // file is 21 bytes over it. Were it read after all, sound would be false instead of the
        // default true.
        const QByteArray hugeText = "[window]\nsound=false\n" + QByteArray(MaxSettingsFileSize, '#');
        QFile out(huge);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(hugeText) == hugeText.size());
        out.close();
        // An ordinary open of a FIFO for reading waits for a writer, so a Load() that did it would
        // hang here instead of failing.
        for (const QString& path : {fifo, dir.path(), huge}) {
            CSettingsStore store(path);
            QCOMPARE(store.Load().sound, true);
            QVERIFY(!store.Save(saved));
        }
        // A save that renamed a new file over the path would have put a regular file in the FIFO's
        // place.
        QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
        QCOMPARE(ReadAll(huge), hugeText);
    }

    // A save failing at any step of the write leaves the old file byte for
    // byte, with nothing beside it.
    void aFailedSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("open") << int(WriteStep::Open);
        QTest::newRow("write") << int(WriteStep::Write);
        QTest::newRow("flush") << int(WriteStep::Flush);
        QTest::newRow("rename") << int(WriteStep::Rename);
    }
    void aFailedSaveKeepsTheOldFile()
    {
        QFETCH(int, step);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("s.conf"));
        StoredSettings saved;
        saved.game.m_searchDepth = 7;
        QVERIFY(CSettingsStore(file).Save(saved));
        const QByteArray old = ReadAll(file);
        // A value other than the saved 7, so that a save that got through would change the bytes.
        saved.game.m_searchDepth = 3;
        {
            // The fault object lives for this block only, so the checks below run after it is
            // gone.
            const CInjectedWriteFault fault(static_cast<WriteStep>(step));
            QVERIFY(!CSettingsStore(file).Save(saved));
        }
        QCOMPARE(ReadAll(file), old);
        // QDir::Hidden lists names with a leading dot too, so a temporary file left behind under
        // such a name is also noticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("s.conf")});
        QCOMPARE(CSettingsStore(file).Load().game.m_searchDepth, 7);
    }
};

UI_TEST_CLASS(CSettingsStoreTest);
#include "settingsstore_test.moc"
