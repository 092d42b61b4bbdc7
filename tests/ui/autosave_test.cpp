// The game that survives a crash: the window keeps the game in progress in
// a game file after every action and removes it when nothing is at stake;
// at the next start the file is offered, restored or dropped; a broken file
// and a file that cannot be written never reach the player.

#include "autosave.h"
#include "boardwidget.h"
#include "duvoradlg.h"
#include "setdialog.h"
#include "uitestsupport.h"

#include "game/movenotation.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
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
    void VerifyKept()
    {
        QTRY_VERIFY(QFile::exists(m_file));
        QTRY_COMPARE(ReadAll(m_file), FormatGameFile(Game().FileSettings(), Game().GameLog()));
        // Written beside and renamed: nothing else is left in the folder.
        QCOMPARE(QDir(QFileInfo(m_file).path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("unfinished.dvg")});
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
        QFile::remove(m_file);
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
    // no unfinished game are dropped unasked.
    void theNextStartOffersTheUnfinishedGame_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("yes");
        QTest::newRow("kept game, yes") << "kept" << true;
        QTest::newRow("kept game, no") << "kept" << false;
        QTest::newRow("broken") << "broken" << true;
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

        if (file == QStringLiteral("broken"))
            WriteKept(text.substr(0, text.size() - 3) + "z9\n");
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

    // A file that cannot be written: no message, the game goes on.
    void aFailedWriteDisturbsNothing()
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
        CBoxAnswerer answer(QMessageBox::Ok);
        for (int i = 0; i < 6; ++i) {
            Click(i / 4, i % 4 * 2);
            QTest::qWait(120);
        }
        QCOMPARE(answer.m_asked, 0);
        QCOMPARE(Game().GameLog().Entries().size(), std::size_t(6));
        QVERIFY(QFileInfo(blocker).isFile());
    }
};

UI_TEST_CLASS(CAutosaveTest);
#include "autosave_test.moc"
