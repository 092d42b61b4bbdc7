// The English of the game: the translation file keeps every text's format
// arguments, the seeded session's view calls have an English twin of the
// pinned Chinese transcript, and the menu 语言 switches the whole window at
// once, back and forth.

#include "duvoradlg.h"
#include "helpdlg.h"
#include "language.h"
#include "layoutcheck.h"
#include "movelistwindow.h"
#include "setdialog.h"
#include "uitestsupport.h"

#include "game/transcriptsession.h"
#include "records/gamerecord.h"
#include "records/gametexts.h"
#include "records/rulefault.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace uitest;

namespace {

// The format arguments of a text in order: printf conversions and %1-style
// places. "%%" is a plain percent sign: "%% chance" holds no "% c".
QStringList Arguments(const QString& text)
{
    static const QRegularExpression argument(
        QStringLiteral("%%|%(?:[-+ #0]*\\d*(?:\\.\\d+)?(?:ll|l|h)?[dsfcu]|\\d+)"));
    QStringList found;
    for (auto it = argument.globalMatch(text); it.hasNext();)
        if (const QString match = it.next().captured(); match != QLatin1String("%%"))
            found << match;
    return found;
}

// Puts the program back in Chinese whatever a test did.
struct ChineseAfterwards {
    ~ChineseAfterwards()
    {
        CLanguage::Apply(CLanguage::Chinese);
        gametext::SetTranslator(nullptr);
    }
};

} // namespace

class CTranslationTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        WriteFixturePictures(std::filesystem::path(m_dir.path().toStdString()) / "pic");
        CLanguage::SetFolderForTest(DUVORA_QM_DIR);
    }

    // A translation with other arguments than its source would print
    // rubbish or read past the arguments given.
    void everyTranslationKeepsItsArguments()
    {
        QFile file(QStringLiteral(DUVORA_TS_FILE));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QString source;
        int messages = 0;
        QStringList faults;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                // A plural text holds its forms as child elements.
                const QString translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                ++messages;
                if (Arguments(source) != Arguments(translation))
                    faults << source + QStringLiteral(" -> ") + translation;
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(messages > 100);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // A count of plies reads "1 ply" in English, the Chinese the same for
    // every count.
    void aCountOfOnePlyIsSingular_data()
    {
        QTest::addColumn<int>("plies");
        QTest::addColumn<QString>("countdown");
        QTest::addColumn<QString>("draw");
        QTest::addColumn<QString>("choice");
        QTest::newRow("one") << 1 << ", 1 ply to a draw" << "Draw: 1 ply without a flip or a capture" << "1 ply";
        QTest::newRow("two") << 2 << ", 2 plies to a draw" << "Draw: 2 plies without a flip or a capture"
                             << "2 plies";
        QTest::newRow("sixty") << 60 << ", 60 plies to a draw" << "Draw: 60 plies without a flip or a capture"
                               << "60 plies";
    }
    void aCountOfOnePlyIsSingular()
    {
        QFETCH(int, plies);
        QFETCH(QString, countdown);
        QFETCH(QString, draw);
        QFETCH(QString, choice);
        ChineseAfterwards restore;
        const QString n = QString::number(plies);
        QCOMPARE(QString::fromStdString(gametext::DrawCountdownText(plies)), QStringLiteral("，距和棋还有%1步").arg(n));
        QCOMPARE(QString::fromStdString(gametext::DrawByPliesText(plies)),
                 QStringLiteral("和棋：连续%1步未翻子、未吃子").arg(n));
        QCOMPARE(QCoreApplication::translate("CSetDialog", "%n步", nullptr, plies), n + QStringLiteral("步"));
        QVERIFY(CLanguage::Apply(CLanguage::English));
        gametext::SetTranslator(CDuvoraDlg::GameTranslator());
        QCOMPARE(QString::fromStdString(gametext::DrawCountdownText(plies)), countdown);
        QCOMPARE(QString::fromStdString(gametext::DrawByPliesText(plies)), draw);
        QCOMPARE(QCoreApplication::translate("CSetDialog", "%n步", nullptr, plies), choice);
    }

    // A file's faults read in English as the rule or the layout they break.
    void fileFaultsSayWhatWasExpected()
    {
        ChineseAfterwards restore;
        QVERIFY(CLanguage::Apply(CLanguage::English));
        gametext::SetTranslator(CDuvoraDlg::GameTranslator());
        Board board = {};
        board[1][2] = BoardCell{WhiteElephant, FaceUp};
        QCOMPARE(QString::fromStdString(RuleFaultOfMove(board, 2, 1, 2, 3, RuleSet::Duvora)),
                 QStringLiteral("an Elephant steps one square along its row or column"));
        GameRecord record;
        std::string error;
        QVERIFY(!ParseGameRecord("0\n0 0 0 0\n", record, error));
        QCOMPARE(QString::fromStdString(error), QStringLiteral("line 2: expected 16 numbers, found 4"));
    }

    // The Chinese transcript's session in English, word for word pinned in
    // transcript_game_en.txt (DUVORA_UPDATE_TRANSCRIPT=1 writes it).
    void transcriptHasItsEnglishTwin()
    {
        ChineseAfterwards restore;
        QVERIFY(CLanguage::Apply(CLanguage::English));
        gametext::SetTranslator(CDuvoraDlg::GameTranslator());
        const std::vector<std::string> calls = PlayScriptedSession();
        const std::string difference
            = TranscriptDifference(calls, std::filesystem::path(DUVORA_TEST_DATA_DIR) / "transcript_game_en.txt");
        QVERIFY2(difference.empty(), difference.c_str());
        // English all through: no Chinese character is left in any call.
        static const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}\\x{3000}-\\x{303f}\\x{ff00}-\\x{ffef}]"));
        for (const std::string& call : calls)
            QVERIFY2(!QString::fromStdString(call).contains(chinese), call.c_str());
    }

    // The menu switches every text at once: the window's, the game's, the
    // open dialogs' and the move list's; and back to the Chinese exactly.
    void languageMenuSwitchesTheWholeWindow()
    {
        ChineseAfterwards restore;
        CDuvoraDlg dlg(std::filesystem::path(m_dir.path().toStdString()));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        CGameController& game = dlg.Controller();
        game.SetMode(HumanVsHuman);
        game.StartDealAs(Black);
        game.OnBoardClick(SquarePos{0, 0});   // a flip: one line in the move list
        dlg.ShowMoveList();
        dlg.OnHelp();
        auto texts = [&dlg] {
            QStringList all{dlg.windowTitle()};
            for (QAction* top : dlg.MenuBar()->actions()) {
                all << top->text();
                for (QAction* item : top->menu()->actions())
                    all << item->text();
            }
            for (QWidget* widget : dlg.findChildren<QWidget*>()) {
                if (auto* label = qobject_cast<QLabel*>(widget))
                    all << label->text();
                else if (auto* button = qobject_cast<QAbstractButton*>(widget))
                    all << button->text();
                else if (auto* box = qobject_cast<QComboBox*>(widget))
                    for (int i = 0; i < box->count(); ++i)
                        all << box->itemText(i);
                all << widget->accessibleName() << widget->toolTip();
                if (widget->isWindow())
                    all << widget->windowTitle();
            }
            all << dlg.MoveList()->List()->item(0)->text();
            // Widgets made on demand (a list's popup) move the others.
            all.sort();
            return all;
        };
        const QStringList chinese = texts();
        auto* status = dlg.findChild<QLabel*>(QString::number(StatusControl));
        QVERIFY2(status->text().startsWith(QStringLiteral("  轮到")), qPrintable(status->text()));
        // A refused hint leaves its Chinese in the statistics line: it must
        // not stay there in the English window.
        game.OnHint();
        QVERIFY(!dlg.findChild<QLabel*>(QString::number(StatsControl))->text().isEmpty());

        QAction* english = dlg.MenuBar()->findChild<QAction*>(QStringLiteral("language_en"));
        QVERIFY(english);
        english->trigger();
        QCOMPARE(CLanguage::Current(), CLanguage::English);
        QVERIFY(english->isChecked());
        const QStringList inEnglish = texts();
        static const QRegularExpression han(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
        for (const QString& text : inEnglish)
            // The language menu names Chinese in Chinese.
            QVERIFY2(!text.contains(han) || text == QStringLiteral("中文"), qPrintable(text));
        QVERIFY(inEnglish.contains(QStringLiteral("Duvora: Two Players")));
        QVERIFY2(status->text().endsWith(QStringLiteral(" to move")), qPrintable(status->text()));
        QCOMPARE(dlg.HelpDialog()->Shown(), CHelpDlg::English);
        // The longer English texts still fit, once the layouts have run.
        QTRY_VERIFY2_WITH_TIMEOUT(LayoutFaults(&dlg).isEmpty(), qPrintable(LayoutFaults(&dlg).join('\n')), 2000);

        dlg.MenuBar()->findChild<QAction*>(QStringLiteral("language_zh"))->trigger();
        QCOMPARE(CLanguage::Current(), CLanguage::Chinese);
        QCOMPARE(texts(), chinese);
        QCOMPARE(dlg.HelpDialog()->Shown(), CHelpDlg::Chinese);
    }

    // The language follows the locale's: Chinese for zh*, else English.
    void languageOfALocale()
    {
        const struct {
            const char* locale;
            CLanguage::Code language;
        } cases[] = {{"zh_CN", CLanguage::Chinese}, {"zh_TW", CLanguage::Chinese}, {"zh", CLanguage::Chinese},
                     {"en_US", CLanguage::English}, {"de_DE", CLanguage::English}, {"C", CLanguage::English}};
        for (const auto& c : cases)
            QCOMPARE(CLanguage::OfLocale(QString::fromLatin1(c.locale)), c.language);
    }
};

UI_TEST_CLASS(CTranslationTest);
#include "translation_test.moc"
