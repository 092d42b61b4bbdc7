// A file named on the command line: opened at the start without a question,
// a bad one refused with its reason over a fresh game, and the unfinished
// game of the last session left as it was for the next start.

#include "boardwidget.h"
#include "duvoradlg.h"
#include "startfile.h"
#include "uitestsupport.h"

#include "records/gamefile.h"
#include "records/gamerecord.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <memory>

using namespace uitest;

namespace {

// The column gives x and the row y: row 3, column 7 is the point (610, 290).
QPoint CellCentre(int row, int col) { return {50 + 80 * col, 50 + 80 * row}; }

// Answers every message box with OK, keeping its text.
struct CBoxCounter {
    // A message box blocks its caller in an event loop of its own, but timers still fire there;
    // every 10 ms this one looks for an open box. The counter must exist before the call that may
    // raise a box.
    CBoxCounter()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                m_texts << box->text();
                box->buttons().front()->click();
            }
        });
        m_timer.start();
    }
    QTimer m_timer;
    QStringList m_texts;
};

// Two Cars stepping aside and back, Black first, between two people.
std::string CarsGame(std::size_t actions)
{
    CGameLog log;
    GameDeal deal;
    deal.board[0][0] = BoardCell{WhiteCar, FaceUp};
    deal.board[3][7] = BoardCell{BlackCar, FaceUp};
    deal.humanSide = Black;
    deal.sideUndecided = false;
    log.Reset(deal);
    for (std::size_t i = 0; i < actions; ++i) {
        // i % 2 picks the side and i % 4 the direction: 0 is Black 7 to 6, 1 White 0 to 1, 2 Black
        // 6 to 7, 3 White 1 to 0. After four actions both Cars are back where they were dealt and
        // Black is to move; three leave White's Car in column 1.
        const bool black = i % 2 == 0, out = i % 4 < 2;
        LoggedAction a;
        a.kind = LoggedAction::Move;
        a.piece = black ? BlackCar : WhiteCar;
        a.fromRow = a.toRow = black ? 3 : 0;
        a.fromCol = black ? (out ? 7 : 6) : (out ? 0 : 1);
        a.toCol = black ? (out ? 6 : 7) : (out ? 1 : 0);
        a.ringSide = black ? Black : White;
        log.Add(a);
    }
    GameFileSettings settings;
    settings.mode = HumanVsHuman;
    settings.drawRules = DrawRules{0, false};
    return FormatGameFile(settings, log);
}

std::string ReadAll(const std::filesystem::path& file)
{
    QFile in(QString::fromStdString(file.string()));
    return in.open(QIODevice::ReadOnly) ? in.readAll().toStdString() : std::string();
}

void WriteAll(const std::filesystem::path& file, const std::string& text)
{
    // The stream is a temporary and closes at the end of the statement, so the file is complete on
    // return. Binary mode keeps the line ends as given.
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace

// The window tests first write their files, then call Show() and after it OpenAtStart(), so the
// window already has its own game when the named file arrives. The data folder is shared between
// the tests; the window and the unfinished game are not.
class CStartFileTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::filesystem::path m_data;
    std::filesystem::path m_unfinished;
    std::unique_ptr<CDuvoraDlg> m_dlg;

    CGameController& Game() { return m_dlg->Controller(); }
    void Show()
    {
        m_dlg = std::make_unique<CDuvoraDlg>(m_data);
        m_dlg->findChild<QCheckBox*>(QStringLiteral("1025"))->setChecked(false);
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
    }
    void Click(int row, int col)
    {
        QTest::mouseClick(m_dlg->BoardWidget(), Qt::LeftButton, Qt::NoModifier, CellCentre(row, col));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_data = std::filesystem::path(m_dir.path().toStdString());
        WriteFixturePictures(m_data / "pic");
        // An output stream creates no folders, so this one has to exist before WriteAll() can put
        // the unfinished game in it.
        std::filesystem::create_directories(m_data / "kept");
        m_unfinished = m_data / "kept" / "unfinished.dvg";
    }
    void cleanup()
    {
        // The window goes first, so a file it may still write while closing is removed as well.
        m_dlg.reset();
        std::filesystem::remove(m_unfinished);
    }

    void theFileIsTheFirstArgumentThatIsNoOption_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        // The first entry is the program's own name and is passed over.
        QTest::newRow("none") << QStringList{"duvora"} << QString();
        QTest::newRow("a game") << QStringList{"duvora", "game.dvg"} << "game.dvg";
        QTest::newRow("after an option") << QStringList{"duvora", "--verbose", "a b.cm", "c.dvg"} << "a b.cm";
        // Behind -- a leading dash no longer marks an option.
        QTest::newRow("after --") << QStringList{"duvora", "--", "-odd.dvg"} << "-odd.dvg";
        QTest::newRow("options only") << QStringList{"duvora", "-x", ""} << QString();
    }
    void theFileIsTheFirstArgumentThatIsNoOption()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        const std::optional<std::filesystem::path> found = FileToOpen(arguments);
        QCOMPARE(found.has_value(), !file.isEmpty());
        if (found)
            QCOMPARE(QString::fromStdString(found->string()), file);
    }

    // Opened with nothing asked; the unfinished game is neither offered nor
    // touched, not even when the opened game is played on and the window closes.
    void aGameFileOpensAndTheUnfinishedGameStays()
    {
        // Three actions here and four in the named file, so the entry count tells which of the two
        // games was opened.
        const std::string unfinished = CarsGame(3);
        WriteAll(m_unfinished, unfinished);
        const auto named = m_data / "named.dvg";
        WriteAll(named, CarsGame(4));
        Show();
        CBoxCounter boxes;
        OpenAtStart(*m_dlg, named, m_unfinished);
        QCOMPARE(Game().GameLog().Entries().size(), 4u);
        QCOMPARE(Game().State().mode, int(HumanVsHuman));
        // With four actions played both Cars are home and it is Black's turn; the first click
        // takes the Car up, the second sets it down as the fifth action.
        Click(3, 7);   // Black's Car steps aside
        Click(3, 6);
        QCOMPARE(Game().GameLog().Entries().size(), 5u);
        m_dlg->KeepUnfinishedGame();
        // Time for about five rounds of the 10 ms timer, so a box that comes up late is still
        // seen.
        QTest::qWait(50);
        QVERIFY2(boxes.m_texts.isEmpty(), qPrintable(boxes.m_texts.join('\n')));
        QCOMPARE(ReadAll(m_unfinished), unfinished);
    }

    // With no unfinished game waiting, the opened game is kept as usual.
    void withoutAnUnfinishedGameTheOpenedOneIsKept()
    {
        const auto named = m_data / "named.dvg";
        WriteAll(named, CarsGame(4));
        Show();
        OpenAtStart(*m_dlg, named, m_unfinished);
        QVERIFY(!std::filesystem::exists(m_unfinished));   // not played on: nothing at stake
        Click(3, 7);
        Click(3, 6);
        QCOMPARE(Game().GameLog().Entries().size(), 5u);
        // The file may appear some time after the click, so both checks are retried until they
        // hold or time out.
        QTRY_VERIFY(std::filesystem::exists(m_unfinished));
        QTRY_COMPARE(ReadAll(m_unfinished), FormatGameFile(Game().FileSettings(), Game().GameLog()));
    }

    void aRecordOpensWithItsBoard()
    {
        Board board = {};
        // One piece face up and one face down: the comparison of whole boards below also covers
        // the hidden piece and the empty squares.
        board[1][2] = BoardCell{WhiteHorse, FaceUp};
        board[2][5] = BoardCell{BlackPawn, FaceDown};
        const auto named = m_data / "named.cm";
        WriteAll(named, FormatGameRecord(White, board));
        Show();
        OpenAtStart(*m_dlg, named, m_unfinished);
        QVERIFY(Game().State().board == board);
        QCOMPARE(Game().State().humanSide, White);
    }

    // A bad or missing file: its error with the line and the reason, over
    // the game that starts as usual.
    void aBadFileShowsItsErrorAndTheGameStartsAsUsual_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");   // none: the file is missing
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "gone.dvg" << QString() << "打开文件出错：文件不存在";
        // The faulty line is the second one in this file and in the next, and the messages name
        // it: an unknown Mode here, 4 numbers where 16 are due there.
        QTest::newRow("bad game") << "bad.dvg" << "Duvora-Game: 1\nMode: chess\n" << "棋谱文件第2行有误：Mode 的值无效：chess";
        QTest::newRow("bad record") << "bad.cm" << "0\n1 0 2 0\n" << "棋谱有误：第2行应有16个数，这里有4个";
    }
    void aBadFileShowsItsErrorAndTheGameStartsAsUsual()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, message);
        const std::string unfinished = CarsGame(3);
        WriteAll(m_unfinished, unfinished);
        const auto named = m_data / name.toStdString();
        // The folder outlives the single row, so a file of that name from before would spoil the
        // missing case.
        std::filesystem::remove(named);
        if (!text.isNull())
            WriteAll(named, text.toStdString());
        Show();
        // Taken after the window has started and before the file is tried, to prove that a refused
        // file leaves the board as dealt.
        const Board dealt = Game().State().board;
        CBoxCounter boxes;
        OpenAtStart(*m_dlg, named, m_unfinished);
        QTRY_COMPARE(boxes.m_texts, QStringList{message});
        QVERIFY(Game().State().board == dealt);
        QCOMPARE(Game().GameLog().Entries().size(), 0u);
        QCOMPARE(ReadAll(m_unfinished), unfinished);
    }
};

UI_TEST_CLASS(CStartFileTest);
#include "startfile_test.moc"
