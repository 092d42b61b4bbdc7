// The game that survives a crash: the window keeps the game in progress in
// a game file after every action and removes it when nothing is at stake;
// at the next start the file is offered, restored or dropped; a file it
// cannot read is kept aside and named, and a write that fails leaves the old
// file and is said once in the status line.

#include "autosave.h"
#include "boardwidget.h"
#include "duvoradlg.h"
#include "setdialog.h"
#include "uitestsupport.h"

#include "common/longgame.h"
#include "records/movenotation.h"
#include "records/safefile.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <functional>
#include <memory>

using namespace uitest;

namespace {

QPoint CellCentre(int row, int col) { return {50 + 80 * col, 50 + 80 * row}; }

// Clicks the given button of every message box while it lives, counting them.
struct CBoxAnswerer {
    explicit CBoxAnswerer(QMessageBox::StandardButton answer)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            ++m_asked;
            m_texts << box->text();
            if (m_beforeAnswer) {
                m_timer.stop();
                m_beforeAnswer();
                m_timer.start();
            }
            m_yesIsDefault = box->defaultButton() == box->button(QMessageBox::Yes);
            QAbstractButton* button = box->button(answer) ? box->button(answer) : box->buttons().front();
            button->click();
        });
        m_timer.start();
    }
    QTimer m_timer;
    int m_asked = 0;
    QStringList m_texts;
    bool m_yesIsDefault = false;
    std::function<void()> m_beforeAnswer;   // runs while the box waits
};

std::string ReadAll(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll().toStdString() : std::string();
}

const QString AutosaveFailed = QStringLiteral("对局无法自动保存");

// A long two-player game with the draw rules off.
GameFile LongTwoPlayerGame(std::size_t actions)
{
    GameFile file;
    file.settings.mode = HumanVsHuman;
    file.settings.drawRules = DrawRules{0, false};
    file.log = LongGame(actions);
    return file;
}

}  // namespace

class CAutosaveTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::filesystem::path m_data;
    QString m_file;   // the kept game
    std::unique_ptr<CDuvoraDlg> m_dlg;

    CGameController& Game() { return m_dlg->Controller(); }

    // A window as the program starts it, keeping its game in m_file.
    void Start()
    {
        m_dlg = std::make_unique<CDuvoraDlg>(m_data);
        m_dlg->findChild<QCheckBox*>(QStringLiteral("1025"))->setChecked(false);
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
        m_dlg->OfferUnfinishedGame(m_file.toStdString());
    }
    QString Status() const { return m_dlg->findChild<QLabel*>(QString::number(StatusControl))->text(); }
    QStringList FilesKept() const { return QDir(QFileInfo(m_file).path()).entryList(QDir::Files | QDir::Hidden); }
    void Click(int row, int col) { QTest::mouseClick(m_dlg->BoardWidget(), Qt::LeftButton, Qt::NoModifier, CellCentre(row, col)); }
    void MovePiece(int fromRow, int fromCol, int toRow, int toCol)
    {
        Click(fromRow, fromCol);
        QMouseEvent move(QEvent::MouseMove, QPointF(CellCentre(toRow, toCol)),
                         m_dlg->BoardWidget()->mapToGlobal(QPointF(CellCentre(toRow, toCol))), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(m_dlg->BoardWidget(), &move);
        Click(toRow, toCol);
    }
    void ChooseTwoHumans()
    {
        OnNextModal<CSetDialog>([](CSetDialog* dialog) {
            dialog->findChild<QRadioButton*>("1002")->click();
            dialog->findChild<QPushButton*>("1")->click();
        });
        for (QAction* action : m_dlg->MenuBar()->findChildren<QAction*>())
            if (action->objectName() == QStringLiteral("32775"))
                action->trigger();
        QCOMPARE(Game().State().mode, int(HumanVsHuman));
    }
    // The file holds the game as the window shows it.
    void VerifyKept() { VerifyKeptBeside(QString()); }
    void VerifyKeptBeside(const QString& other)
    {
        QTRY_VERIFY(QFile::exists(m_file));
        QTRY_COMPARE(ReadAll(m_file), FormatGameFile(Game().FileSettings(), Game().GameLog()));
        // Written beside and renamed: nothing else is left in the folder.
        QStringList expected{QStringLiteral("unfinished.dvg")};
        if (!other.isEmpty())
            expected.prepend(other);
        expected.sort();
        QCOMPARE(FilesKept(), expected);
    }
    // A game file of the given text where the window looks for its game.
    void WriteKept(const std::string& text)
    {
        std::ofstream(m_file.toStdString(), std::ios::binary) << text;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_data = std::filesystem::path(m_dir.path().toStdString());
        WriteFixturePictures(m_data / "pic");
        QDir().mkpath(m_dir.filePath(QStringLiteral("kept")));
        m_file = m_dir.filePath(QStringLiteral("kept/unfinished.dvg"));
    }
    void cleanup()
    {
        m_dlg.reset();
        for (const QString& name : FilesKept())
            QFile::remove(QFileInfo(m_file).dir().filePath(name));
    }

    // Kept after every action, in every state of the game; gone with the
    // ways a game stops being at stake, kept where the player stays.
    void keptAfterEveryActionUntilNothingIsAtStake_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("kept");
        QTest::newRow("new deal, yes") << "new deal" << false;
        QTest::newRow("new deal, no") << "new deal no" << true;
        QTest::newRow("closed, yes") << "close" << false;
        QTest::newRow("closed, no") << "close no" << true;
        QTest::newRow("taken back to the deal") << "take back" << false;
        QTest::newRow("game won") << "game end" << false;
    }
    void keptAfterEveryActionUntilNothingIsAtStake()
    {
        QFETCH(QString, end);
        QFETCH(bool, kept);
        Start();
        ChooseTwoHumans();
        Board board = {};
        board[0][0] = BoardCell{WhiteCar, FaceUp};
        board[0][1] = BoardCell{BlackPawn, FaceUp};
        board[2][3] = BoardCell{BlackPawn, FaceUp};
        Game().StartGameOn(board, White);
        QTest::qWait(150);
        QVERIFY(!QFile::exists(m_file));

        MovePiece(0, 0, 0, 1);   // White takes a Pawn
        VerifyKept();
        MovePiece(2, 3, 2, 2);   // Black steps aside
        VerifyKept();
        MovePiece(0, 1, 1, 1);   // White comes closer
        VerifyKept();
        QCOMPARE(Game().GameLog().Entries().size(), std::size_t(3));

        CBoxAnswerer answer(end.endsWith(QStringLiteral(" no")) ? QMessageBox::No : QMessageBox::Yes);
        if (end.startsWith(QStringLiteral("new deal"))) {
            m_dlg->findChild<QPushButton*>(QStringLiteral("1016"))->click();
        } else if (end.startsWith(QStringLiteral("close"))) {
            m_dlg->findChild<QPushButton*>(QStringLiteral("1024"))->click();
            QCOMPARE(m_dlg->isVisible(), kept);
        } else if (end == QStringLiteral("take back")) {
            // Two actions a take-back: the fourth action, then two.
            MovePiece(2, 2, 2, 3);
            m_dlg->findChild<QPushButton*>(QStringLiteral("1015"))->click();
            VerifyKept();
            QCOMPARE(Game().GameLog().Entries().size(), std::size_t(2));
            m_dlg->findChild<QPushButton*>(QStringLiteral("1015"))->click();
        } else {
            MovePiece(2, 2, 2, 1);   // Black's last piece steps under the Car
            QVERIFY(QFile::exists(m_file));
            MovePiece(1, 1, 2, 1);   // and is taken
            QCOMPARE(answer.m_asked, 1);
        }
        if (end.startsWith(QStringLiteral("new deal")) || end.startsWith(QStringLiteral("close")))
            QCOMPARE(answer.m_asked, 1);
        if (kept) {
            VerifyKept();
            QCOMPARE(Game().GameLog().Entries().size(), std::size_t(3));
        } else {
            QTRY_VERIFY(!QFile::exists(m_file));
        }
    }

    // The next start offers what the file holds: yes brings the same board,
    // turn and move list back, still at stake; no drops it. Files that hold
    // no action are dropped unasked; a file the game cannot read (broken, or
    // from a later version) is renamed aside, byte for byte, and named.
    void theNextStartOffersTheUnfinishedGame_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("yes");
        QTest::newRow("kept game, yes") << "kept" << true;
        QTest::newRow("kept game, no") << "kept" << false;
        QTest::newRow("broken") << "broken" << true;
        QTest::newRow("newer version") << "newer version" << true;
        QTest::newRow("unknown header key") << "unknown key" << true;
        QTest::newRow("no action") << "no action" << true;
        QTest::newRow("empty") << "empty" << true;
    }
    void theNextStartOffersTheUnfinishedGame()
    {
        QFETCH(QString, file);
        QFETCH(bool, yes);
        // A game of two humans, four flips in.
        Start();
        ChooseTwoHumans();
        m_dlg->findChild<QPushButton*>(QStringLiteral("1016"))->click();
        for (int i = 0; i < 4; ++i)
            Click(i % 4, i * 2);
        VerifyKept();
        const std::string text = ReadAll(m_file);
        const Board board = Game().State().board;
        const Side toMove = Game().SideToMove();
        const std::vector<std::string> moves = MoveListLines(Game().GameLog());
        // The crash: the window goes without closing.
        m_dlg.reset();

        std::string unreadable;
        if (file == QStringLiteral("broken"))
            unreadable = text.substr(0, text.size() - 3) + "z9\n";
        else if (file == QStringLiteral("newer version"))
            unreadable = "Duvora-Game: 2\n" + text.substr(text.find('\n') + 1);
        else if (file == QStringLiteral("unknown key"))
            unreadable = text.substr(0, text.find("\n\n")) + "\nClock: 5+3" + text.substr(text.find("\n\n"));
        if (!unreadable.empty())
            WriteKept(unreadable);
        else if (file == QStringLiteral("no action"))
            WriteKept(text.substr(0, text.find("\n\n", text.find("\n\n") + 2) + 2));
        else if (file == QStringLiteral("empty"))
            WriteKept("");
        const bool offered = file == QStringLiteral("kept");

        CBoxAnswerer answer(yes ? QMessageBox::Yes : QMessageBox::No);
        // The window's timer runs under the question; the file waits for the answer.
        bool keptWhileAsked = false;
        answer.m_beforeAnswer = [this, &keptWhileAsked, &text] {
            QTest::qWait(300);
            keptWhileAsked = ReadAll(m_file) == text;
        };
        Start();
        if (!unreadable.empty()) {
            QCOMPARE(answer.m_asked, 1);
            const QStringList files = FilesKept();
            QCOMPARE(files.size(), 1);
            QVERIFY2(files[0].startsWith(QStringLiteral("unfinished.dvg.unreadable-")), qPrintable(files[0]));
            QCOMPARE(ReadAll(QFileInfo(m_file).dir().filePath(files[0])), unreadable);
            QVERIFY(answer.m_texts[0].startsWith(QStringLiteral("上次未完成的棋局无法读取")));
            QVERIFY(answer.m_texts[0].endsWith(files[0]));
            QVERIFY(!Game().GameLog().HasPlayedActions());
            // The new game is kept in the usual file, beside the one put aside.
            Click(0, 0);
            VerifyKeptBeside(files[0]);
            return;
        }
        QCOMPARE(answer.m_asked, offered ? 1 : 0);
        QCOMPARE(keptWhileAsked, offered);
        if (!offered || !yes) {
            QVERIFY(!QFile::exists(m_file));
            QVERIFY(!Game().GameLog().HasPlayedActions());
            return;
        }
        QCOMPARE(answer.m_texts, QStringList{QStringLiteral("是否继续上次未完成的棋局？")});
        QVERIFY(answer.m_yesIsDefault);
        QVERIFY(Game().State().board == board);
        QCOMPARE(Game().SideToMove(), toMove);
        QCOMPARE(MoveListLines(Game().GameLog()), moves);
        QCOMPARE(Game().State().mode, int(HumanVsHuman));
        QVERIFY(Game().GameLog().HasPlayedActions());
        VerifyKept();
        QCOMPARE(ReadAll(m_file), text);
        // It plays on and is kept on.
        Click(0, 1);
        QCOMPARE(Game().GameLog().Entries().size(), std::size_t(5));
        VerifyKept();
    }

    // A file that cannot be written: no message box, the game goes on, and
    // the status line says so once; the next turn's text covers it.
    void aFailedWriteIsSaidOnceInTheStatusLine()
    {
        m_dlg = std::make_unique<CDuvoraDlg>(m_data);
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
        // Its folder is a file.
        const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
        QFile(blocker).open(QIODevice::WriteOnly);
        m_dlg->OfferUnfinishedGame((blocker + QStringLiteral("/unfinished.dvg")).toStdString());
        ChooseTwoHumans();
        m_dlg->findChild<QPushButton*>(QStringLiteral("1016"))->click();
        QTest::qWait(120);
        QVERIFY(Status() != AutosaveFailed);
        CBoxAnswerer answer(QMessageBox::Ok);
        Click(0, 0);
        QTRY_COMPARE(Status(), AutosaveFailed);
        for (int i = 1; i < 6; ++i) {
            Click(i / 4, i % 4 * 2);
            QTest::qWait(120);
            QVERIFY(Status() != AutosaveFailed);
        }
        QCOMPARE(answer.m_asked, 0);
        QCOMPARE(Game().GameLog().Entries().size(), std::size_t(6));
        QVERIFY(QFileInfo(blocker).isFile());
    }

    // A write failing at any step leaves the last good file byte for byte and
    // nothing beside it, and is said in the status line; the next change
    // that can be written is.
    void aWriteFailingAtAnyStepKeepsTheLastGoodFile_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("open") << int(WriteStep::Open);
        QTest::newRow("write") << int(WriteStep::Write);
        QTest::newRow("flush") << int(WriteStep::Flush);
        QTest::newRow("rename") << int(WriteStep::Rename);
    }
    void aWriteFailingAtAnyStepKeepsTheLastGoodFile()
    {
        QFETCH(int, step);
        Start();
        ChooseTwoHumans();
        m_dlg->findChild<QPushButton*>(QStringLiteral("1016"))->click();
        Click(0, 0);
        Click(1, 2);
        VerifyKept();
        const std::string good = ReadAll(m_file);
        {
            const CInjectedWriteFault fault(static_cast<WriteStep>(step));
            Click(2, 4);
            QTRY_COMPARE(Status(), AutosaveFailed);
            QTest::qWait(50);
        }
        QCOMPARE(ReadAll(m_file), good);
        QCOMPARE(FilesKept(), QStringList{QStringLiteral("unfinished.dvg")});
        Click(3, 6);
        VerifyKept();
        QVERIFY(Status() != AutosaveFailed);
    }

    // The writer takes no game its reader would refuse: one past the size a
    // game file may have is not written (the last good file stays, and the
    // status line says so); one at the limit is written and comes back whole.
    void aGameTooLongToReadBackIsNotWritten()
    {
        const std::size_t base = FormatGameFile(LongTwoPlayerGame(0).settings, LongTwoPlayerGame(0).log).size();
        const std::size_t fits = (MaxGameFileSize - base) / 6;   // "a1-b1\n" each
        const GameFile longest = LongTwoPlayerGame(fits), tooLong = LongTwoPlayerGame(fits + 1);
        QVERIFY(FormatGameFile(longest.settings, longest.log).size() <= MaxGameFileSize);
        QVERIFY(FormatGameFile(tooLong.settings, tooLong.log).size() > MaxGameFileSize);

        Start();
        Game().OpenGameFile(longest, true);
        VerifyKept();
        QCOMPARE(CAutosave(m_file.toStdString()).Read()->log.Entries().size(), fits);

        const std::string good = ReadAll(m_file);
        Game().OpenGameFile(tooLong, true);
        QTRY_COMPARE(Status(), AutosaveFailed);
        QCOMPARE(ReadAll(m_file), good);
        QCOMPARE(FilesKept(), QStringList{QStringLiteral("unfinished.dvg")});
    }
};

UI_TEST_CLASS(CAutosaveTest);
#include "autosave_test.moc"
