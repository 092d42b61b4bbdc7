// The settings dialog: what it shows for given values, what OK reads back,
// the independence of its two radio groups, Cancel, the depth spin box that
// holds only the base depths 1..10, and the thinking-time list.

#include "setdialog.h"
#include "uitestsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <iterator>

using namespace uitest;

namespace {

// Drives the dialog through its child widgets and compares what they show with what ReadValues
// returns. Widgets are looked up by object name, which is the control id in decimal, so renaming
// one makes findChild return null. Most tests are tables: a slot ending in _data fills the rows,
// and the slot of the same name runs once per row on a fresh dialog, with ShowValues putting
// values in and ReadValues taking them out. The OK and Cancel test goes through the modal Edit
// instead, with a callback set up beforehand to work the open dialog.
QRadioButton* Radio(const QDialog& dialog, int id) { return dialog.findChild<QRadioButton*>(QString::number(id)); }

}  // namespace

class CSetDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Typed text: what the box then holds and what OK reads. Text that is
    // not a depth of 1..10 cannot get in, so nothing becomes a depth
    // without a word.
    void depthTakesOnlyTheBaseDepths_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("depth");
        QTest::newRow("plain") << "7" << 7;
        QTest::newRow("ten") << "10" << 10;
        // The letters are refused, so the 5 shown before typing stays. In the next row the 7 is
        // taken and only the letters after it are dropped.
        QTest::newRow("letters") << "abc" << 5;
        QTest::newRow("digit then letters") << "7abc" << 7;
        // Keys are judged one at a time: the 1 is a valid depth, then the 2 would make 12 and is
        // refused, which leaves 1.
        QTest::newRow("beyond ten") << "12" << 1;
        // A typed zero falls back to the depth shown before, 5. It is not moved to the nearest
        // bound, as a zero given to ShowValues is.
        QTest::newRow("zero") << "0" << 5;
        // The minus sign is refused, so the 3 that follows replaces the selected text and counts
        // as a plain 3.
        QTest::newRow("negative") << "-3" << 3;
    }
    void depthTakesOnlyTheBaseDepths()
    {
        QFETCH(QString, typed);
        QFETCH(int, depth);
        CSetDialog dialog;
        dialog.ShowValues(GameSettingsValues{});
        dialog.show();
        auto* spin = dialog.findChild<QSpinBox*>("1012");
        QVERIFY(spin);
        QCOMPARE(spin->minimum(), 1);
        QCOMPARE(spin->maximum(), 10);
        QLineEdit* edit = spin->findChild<QLineEdit*>();
        // With the old number selected, the first accepted key replaces it. Without this the typed
        // digits would join the digits already there.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        // Makes the spin box settle the typed text as Enter or leaving the box would, so that
        // unfinished text is resolved before the depth is read.
        spin->interpretText();
        QCOMPARE(dialog.ReadValues().m_searchDepth, depth);
    }

    // Values set by the program are clamped to the nearest bound, unlike typed text: 0 and -4 give
    // 1, and 11 gives 10.
    void depthOutsideTheRangeShowsTheNearest_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("shown");
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("negative") << -4 << 1;
        QTest::newRow("eleven") << 11 << 10;
        QTest::newRow("inside") << 3 << 3;
    }
    void depthOutsideTheRangeShowsTheNearest()
    {
        QFETCH(int, given);
        QFETCH(int, shown);
        CSetDialog dialog;
        GameSettingsValues values;
        values.m_searchDepth = given;
        dialog.ShowValues(values);
        QCOMPARE(dialog.findChild<QSpinBox*>("1012")->value(), shown);
        // The clamped depth is also what is read back, so a stored value outside 1..10 does not
        // survive a trip through the dialog.
        QCOMPARE(dialog.ReadValues().m_searchDepth, shown);
    }

    // The ids do not run in step with the indices, because mode button 1006 sits among the engine
    // buttons. Engines 0 to 2 are 1003 to 1005, but engine 3 is 1007 and engine 6 is 1010. Each of
    // the seven engines has at least one row here.
    void showsAndReadsBackTheValues_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("engine");
        QTest::addColumn<int>("modeButton");
        QTest::addColumn<int>("engineButton");
        QTest::newRow("defaults") << 0 << 5 << 1001 << 1009;
        QTest::newRow("two humans, minimax") << 1 << 0 << 1002 << 1003;
        QTest::newRow("melee, hash table") << 2 << 4 << 1006 << 1008;
        QTest::newRow("alpha-beta") << 0 << 1 << 1001 << 1004;
        QTest::newRow("history") << 1 << 2 << 1002 << 1005;
        QTest::newRow("aspiration") << 2 << 3 << 1006 << 1007;
        QTest::newRow("chance") << 0 << 6 << 1001 << 1010;
        QTest::newRow("unknown mode shows melee") << 7 << 5 << 1006 << 1009;
    }
    void showsAndReadsBackTheValues()
    {
        QFETCH(int, mode);
        QFETCH(int, engine);
        QFETCH(int, modeButton);
        QFETCH(int, engineButton);
        CSetDialog dialog;
        // The initializer order is depth, engine, mode; the members after these keep their
        // defaults. Reordering the struct would silently change what this line sets.
        dialog.ShowValues(GameSettingsValues{6, engine, mode});
        QCOMPARE(dialog.findChild<QSpinBox*>("1012")->value(), 6);
        QVERIFY(Radio(dialog, modeButton)->isChecked());
        QVERIFY(Radio(dialog, engineButton)->isChecked());
        const GameSettingsValues read = dialog.ReadValues();
        // An unknown mode is not kept: 7 checks button 1006 and is read back as 2, the mode that
        // button stands for.
        QCOMPARE(read.m_gameMode, mode > 2 ? 2 : mode);
        QCOMPARE(read.m_engineIndex, engine);
        QCOMPARE(read.m_searchDepth, 6);
    }

    // A limit that is not in the list moves up to the next choice, not to the nearest one: 5
    // becomes 10 although 3 is closer. A limit above the last choice becomes that choice, so 99
    // gives 30.
    void timeLimitListShowsAndReadsBack_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("read");
        QTest::newRow("none") << 0 << QStringLiteral("无") << 0;
        QTest::newRow("one second") << 1 << QStringLiteral("1秒") << 1;
        // The input comes from the struct but the expected text and number are written out, so a
        // changed default time limit fails here.
        QTest::newRow("default") << GameSettingsValues{}.m_timeLimit << QStringLiteral("3秒") << 3;
        QTest::newRow("ten") << 10 << QStringLiteral("10秒") << 10;
        QTest::newRow("thirty") << 30 << QStringLiteral("30秒") << 30;
        QTest::newRow("between choices") << 5 << QStringLiteral("10秒") << 10;
        QTest::newRow("beyond the list") << 99 << QStringLiteral("30秒") << 30;
    }
    void timeLimitListShowsAndReadsBack()
    {
        QFETCH(int, limit);
        QFETCH(QString, shown);
        QFETCH(int, read);
        CSetDialog dialog;
        GameSettingsValues values;
        values.m_timeLimit = limit;
        dialog.ShowValues(values);
        auto* box = dialog.findChild<QComboBox*>(QString::number(CSetDialog::LimitBox));
        QVERIFY(box);
        QCOMPARE(box->count(), 5);
        QCOMPARE(box->currentText(), shown);
        QCOMPARE(dialog.ReadValues().m_timeLimit, read);
    }

    // A ply count that is not offered switches the rule off, unlike the time limit, which moves to
    // another choice: 77 gives 0, not 60 or 180. The repetition flag varies along with the plies
    // to show that it is carried separately.
    void drawRulesShowAndReadBack_data()
    {
        QTest::addColumn<int>("plies");
        QTest::addColumn<bool>("repetition");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("read");
        QTest::newRow("default") << 60 << true << QStringLiteral("60步") << 60;
        QTest::newRow("off") << 0 << false << QStringLiteral("无") << 0;
        QTest::newRow("longest") << 180 << true << QStringLiteral("180步") << 180;
        QTest::newRow("not offered") << 77 << false << QStringLiteral("无") << 0;
    }
    void drawRulesShowAndReadBack()
    {
        QFETCH(int, plies);
        QFETCH(bool, repetition);
        QFETCH(QString, shown);
        QFETCH(int, read);
        CSetDialog dialog;
        GameSettingsValues values;
        values.m_drawPlies = plies;
        values.m_repetition = repetition;
        dialog.ShowValues(values);
        auto* box = dialog.findChild<QComboBox*>(QString::number(CSetDialog::DrawPliesBox));
        auto* check = dialog.findChild<QCheckBox*>(QString::number(CSetDialog::RepetitionCheck));
        // Both pointers are checked before use, so a missing widget is a test failure and not a
        // crash.
        QVERIFY(box && check);
        QCOMPARE(box->count(), 5);
        QCOMPARE(box->currentText(), shown);
        QCOMPARE(check->isChecked(), repetition);
        QCOMPARE(dialog.ReadValues().m_drawPlies, read);
        QCOMPARE(dialog.ReadValues().m_repetition, repetition);
    }

    // The chance engine's table: a spin box of whole MiB within 1..1024.
    void hashSizeShowsAndReadsBack_data()
    {
        // Sizes outside the range are clamped as the depth is: 0 gives 1 and 5000 gives 1024. The
        // first row also pins the default size at 64.
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("shown");
        QTest::newRow("default") << GameSettingsValues{}.m_hashMiB << 64;
        QTest::newRow("smallest") << 1 << 1;
        QTest::newRow("largest") << 1024 << 1024;
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("beyond") << 5000 << 1024;
    }
    void hashSizeShowsAndReadsBack()
    {
        QFETCH(int, given);
        QFETCH(int, shown);
        CSetDialog dialog;
        GameSettingsValues values;
        values.m_hashMiB = given;
        dialog.ShowValues(values);
        auto* spin = dialog.findChild<QSpinBox*>(QString::number(CSetDialog::HashBox));
        QVERIFY(spin);
        QCOMPARE(spin->minimum(), 1);
        QCOMPARE(spin->maximum(), 1024);
        QCOMPARE(spin->value(), shown);
        QCOMPARE(dialog.ReadValues().m_hashMiB, shown);
    }

    void rulesShowAndReadBack()
    {
        CSetDialog dialog;
        auto* box = dialog.findChild<QComboBox*>(QString::number(CSetDialog::RulesBox));
        QVERIFY(box);
        QCOMPARE(box->count(), 2);
        GameSettingsValues values;
        // The order matters: the loop ends on Duvora, so the selection made after it is a real
        // change. Ending on Tcga would let the last check pass even if the selection did nothing.
        for (const RuleSet rules : {RuleSet::Tcga, RuleSet::Duvora}) {
            values.m_rules = rules;
            dialog.ShowValues(values);
            QCOMPARE(box->currentText(), rules == RuleSet::Tcga ? QStringLiteral("台湾规则") : QStringLiteral("本游戏规则"));
            QCOMPARE(dialog.ReadValues().m_rules, rules);
        }
        // Picks an entry as a user would, without ShowValues. This also pins the order of the
        // list: Tcga is the second entry.
        box->setCurrentIndex(1);
        QCOMPARE(dialog.ReadValues().m_rules, RuleSet::Tcga);
    }

    // Radio buttons exclude each other within a group. If modes and engines shared one group, a
    // click on an engine would clear the mode and the other way round, so each loop clicks through
    // one set and watches the checked button of the other.
    void theTwoGroupsAreIndependent()
    {
        CSetDialog dialog;
        dialog.ShowValues(GameSettingsValues{});
        for (int id : CSetDialog::EngineButtons) {
            Radio(dialog, id)->click();
            QVERIFY(Radio(dialog, 1001)->isChecked());
        }
        // The last element of the array is the engine that the loop above left checked, so it must
        // stay checked through the mode clicks.
        const int lastEngine = std::end(CSetDialog::EngineButtons)[-1];
        for (int id : CSetDialog::ModeButtons) {
            Radio(dialog, id)->click();
            QVERIFY(Radio(dialog, lastEngine)->isChecked());
        }
        // The last button clicked decides, so this holds only while the button for mode 2 stands
        // last in ModeButtons.
        QCOMPARE(dialog.ReadValues().m_gameMode, 2);
    }

    void okWritesTheChoicesAndCancelKeepsTheValues_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }
    void okWritesTheChoicesAndCancelKeepsTheValues()
    {
        QFETCH(bool, ok);
        CSetDialog dialog;
        // Depth 5, engine 5, mode 0. The callback below changes each of them, so a Cancel that
        // wrote anything back would show.
        GameSettingsValues values{5, 5, 0};
        // Must be set up before Edit is called, because Edit does not return until the dialog has
        // been closed, and the callback is what closes it. The flag is captured by value.
        OnNextModal<CSetDialog>([ok](CSetDialog* shown) {
            Radio(*shown, 1006)->click();
            Radio(*shown, 1008)->click();
            shown->findChild<QSpinBox*>("1012")->setValue(8);
            shown->findChild<QComboBox*>(QString::number(CSetDialog::LimitBox))->setCurrentIndex(0);
            shown->findChild<QSpinBox*>(QString::number(CSetDialog::HashBox))->setValue(128);
            // The OK button is named 1 and the Cancel button 2.
            shown->findChild<QPushButton*>(ok ? "1" : "2")->click();
        });
        // Edit returns true for OK and false for Cancel, and writes to its argument only in the
        // first case.
        QCOMPARE(dialog.Edit(values), ok);
        QCOMPARE(values.m_gameMode, ok ? 2 : 0);
        QCOMPARE(values.m_engineIndex, ok ? 4 : 5);
        QCOMPARE(values.m_searchDepth, ok ? 8 : 5);
        // On Cancel the time limit and the hash size keep the struct's defaults, 3 and 64, since
        // the initializer above did not set them.
        QCOMPARE(values.m_timeLimit, ok ? 0 : 3);
        QCOMPARE(values.m_hashMiB, ok ? 128 : 64);
    }

    void layoutAndCaptions()
    {
        CSetDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("参数设置"));
        const struct {
            int id;
            const char* text;
        } captions[] = {{1001, "人机对弈"}, {1002, "人人对弈"}, {1006, "混战"},     {1003, "极大极小"},
                        {1004, "Alpha-Beta"}, {1005, "历史启发"}, {1007, "渴望搜索"}, {1008, "哈希置换表"},
                        {1009, "历史启发+置换"}, {1010, "机会搜索"}};
        // The captions are held as UTF-8 bytes in plain char strings, so they need fromUtf8 before
        // the comparison.
        for (const auto& c : captions)
            QCOMPARE(Radio(dialog, c.id)->text(), QString::fromUtf8(c.text));
        QCOMPARE(dialog.findChild<QPushButton*>("1")->text(), QStringLiteral("确定"));
        // The default button is the one that Enter presses.
        QVERIFY(dialog.findChild<QPushButton*>("1")->isDefault());
        QCOMPARE(dialog.findChild<QPushButton*>("2")->text(), QStringLiteral("取消"));
    }
};

// The moc include that follows is needed because a Q_OBJECT class defined in a .cpp file has its
// meta-object code compiled into that same file.
UI_TEST_CLASS(CSetDialogTest);
#include "setdialog_test.moc"
