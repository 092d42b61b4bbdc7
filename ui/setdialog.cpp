/*
 * Builds the settings dialog and carries a GameSettingsValues through it. The constructor creates
 * the controls once, and Edit then shows the given values, runs the dialog and reads the controls
 * back only on acceptance. Button group ids and list item data hold the setting values themselves,
 * so the visible texts can be rewritten in another language without touching the choice. Values
 * the controls cannot show are replaced by ones they can, and those are what an accepted dialog
 * returns.
 */
#include "setdialog.h"

#include "uitext.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Must equal the context spelled out in the QT_TRANSLATE_NOOP calls below: the texts are collected
// under that one and looked up under this one.
constexpr const char* Context = "CSetDialog";

// Sets the number as the object name, by which findChild can find the control, and hands the same
// pointer back so that creation and naming fit in one expression.
template <typename T>
T* Named(T* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

}  // namespace

CSetDialog::CSetDialog(QWidget* parent) : QDialog(parent)
{
    uitext::SetTitle(this, Context, QT_TRANSLATE_NOOP("CSetDialog", "参数设置"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // The position in this table, not the id, is the value of m_gameMode: the third entry, named
    // 1006, is mode 2. Reordering the rows would change what a stored mode means.
    const struct {
        int id;
        const char* text;
    } modes[] = {{1001, QT_TRANSLATE_NOOP("CSetDialog", "人机对弈")}, {1002, QT_TRANSLATE_NOOP("CSetDialog", "人人对弈")}, {1006, QT_TRANSLATE_NOOP("CSetDialog", "混战")}};
    const struct {
        int id;
        const char* text;
    } engines[] = {
        {1003, QT_TRANSLATE_NOOP("CSetDialog", "极大极小")}, {1004, QT_TRANSLATE_NOOP("CSetDialog", "Alpha-Beta")},
        {1005, QT_TRANSLATE_NOOP("CSetDialog", "历史启发")}, {1007, QT_TRANSLATE_NOOP("CSetDialog", "渴望搜索")},
        {1008, QT_TRANSLATE_NOOP("CSetDialog", "哈希置换表")}, {1009, QT_TRANSLATE_NOOP("CSetDialog", "历史启发+置换")},
        {1010, QT_TRANSLATE_NOOP("CSetDialog", "机会搜索")},
    };

    // Layouts place every control from its own size, so no caption reaches
    // a frame or a neighbour whatever the font and the scale.
    QList<QWidget*> tabOrder;
    auto* modeBox = new QGroupBox(this);
    uitext::SetText(modeBox, Context, QT_TRANSLATE_NOOP("CSetDialog", "对弈设置"));
    auto* modeLayout = new QVBoxLayout(modeBox);
    m_modeGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        auto* button = Named(new QRadioButton(modeBox), modes[i].id);
        uitext::SetText(button, Context, modes[i].text);
        m_modeGroup->addButton(button, i);
        modeLayout->addWidget(button);
        tabOrder << button;
    }
    modeLayout->addStretch();
    auto* engineBox = new QGroupBox(this);
    uitext::SetText(engineBox, Context, QT_TRANSLATE_NOOP("CSetDialog", "搜索引擎"));
    auto* engineLayout = new QVBoxLayout(engineBox);
    m_engineGroup = new QButtonGroup(this);
    // As with the modes, the row number is the setting, here m_engineIndex from 0 to 6. A new
    // engine needs a row, this count and the range check in ShowValues changed together.
    for (int i = 0; i < 7; ++i) {
        auto* button = Named(new QRadioButton(engineBox), engines[i].id);
        uitext::SetText(button, Context, engines[i].text);
        m_engineGroup->addButton(button, i);
        engineLayout->addWidget(button);
        tabOrder << button;
    }
    auto* groups = new QHBoxLayout;
    groups->addWidget(modeBox);
    groups->addWidget(engineBox);

    m_depthEdit = Named(new QSpinBox(this), 1012);
    m_depthEdit->setRange(MinDepth, MaxDepth);
    m_limitBox = Named(new QComboBox(this), LimitBox);
    // The number is kept as item data and the text left empty; FillLists writes it, now and after
    // each change of language.
    for (int seconds : GameSettingsValues::TimeLimitChoices)
        m_limitBox->addItem(QString(), seconds);
    m_drawPliesBox = Named(new QComboBox(this), DrawPliesBox);
    for (int plies : DrawPlyChoices)
        m_drawPliesBox->addItem(QString(), plies);
    m_repetitionCheck = Named(new QCheckBox(this), RepetitionCheck);
    uitext::SetText(m_repetitionCheck, Context, QT_TRANSLATE_NOOP("CSetDialog", "三次重复判和"));
    m_rulesBox = Named(new QComboBox(this), RulesBox);
    // FillLists names these two entries by position, so their order here must match its indexes 0
    // and 1.
    m_rulesBox->addItem(QString(), static_cast<int>(RuleSet::Duvora));
    m_rulesBox->addItem(QString(), static_cast<int>(RuleSet::Tcga));
    uitext::SetToolTip(m_rulesBox, Context, QT_TRANSLATE_NOOP("CSetDialog", "下一局起生效"));
    m_hashEdit = Named(new QSpinBox(this), HashBox);
    m_hashEdit->setRange(GameSettingsValues::MinHashMiB, GameSettingsValues::MaxHashMiB);
    uitext::SetToolTip(m_hashEdit, Context, QT_TRANSLATE_NOOP("CSetDialog", "机会搜索的置换表大小"));
    // Has to follow the filling of all three lists, since it only writes texts to entries that
    // exist.
    FillLists();
    auto* form = new QGridLayout;
    auto label = [this](const char* text, QWidget* buddy) {
        auto* l = new QLabel(this);
        uitext::SetText(l, Context, text);
        l->setBuddy(buddy);
        return l;
    };
    form->addWidget(label(QT_TRANSLATE_NOOP("CSetDialog", "搜索深度："), m_depthEdit), 0, 0);
    form->addWidget(m_depthEdit, 0, 1);
    form->addWidget(label(QT_TRANSLATE_NOOP("CSetDialog", "思考限时："), m_limitBox), 0, 2);
    form->addWidget(m_limitBox, 0, 3);
    form->addWidget(label(QT_TRANSLATE_NOOP("CSetDialog", "和棋步数："), m_drawPliesBox), 1, 0);
    form->addWidget(m_drawPliesBox, 1, 1);
    // Spans one row and two columns, as the check box carries its own caption and needs no label.
    form->addWidget(m_repetitionCheck, 1, 2, 1, 2);
    form->addWidget(label(QT_TRANSLATE_NOOP("CSetDialog", "规则："), m_rulesBox), 2, 0);
    form->addWidget(m_rulesBox, 2, 1);
    form->addWidget(label(QT_TRANSLATE_NOOP("CSetDialog", "置换表（MB）："), m_hashEdit), 2, 2);
    form->addWidget(m_hashEdit, 2, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    auto* cancel = Named(new QPushButton(this), 2);
    uitext::SetText(cancel, Context, QT_TRANSLATE_NOOP("CSetDialog", "取消"));
    auto* ok = Named(new QPushButton(this), 1);
    uitext::SetText(ok, Context, QT_TRANSLATE_NOOP("CSetDialog", "确定"));
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The dialog keeps exactly the size its layout asks for: the user cannot resize it, and it
    // follows when translated texts get longer or shorter.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The radio buttons are already in the list in the order they were made. The loop links each
    // control to the next, so all must exist by now.
    tabOrder << ok << cancel << m_depthEdit << m_limitBox << m_drawPliesBox << m_repetitionCheck << m_rulesBox
             << m_hashEdit;
    for (int i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Writes the entry texts from the item data, leaving the data and the current selection alone.
// Zero reads as none, while 10 in the limit list gives "10秒".
void CSetDialog::FillLists()
{
    for (int i = 0; i < m_limitBox->count(); ++i) {
        const int seconds = m_limitBox->itemData(i).toInt();
        m_limitBox->setItemText(i, seconds == 0 ? uitext::Tr(Context, QT_TRANSLATE_NOOP("CSetDialog", "无"))
                                                : uitext::Tr(Context, QT_TRANSLATE_NOOP("CSetDialog", "%1秒")).arg(seconds));
    }
    for (int i = 0; i < m_drawPliesBox->count(); ++i) {
        const int plies = m_drawPliesBox->itemData(i).toInt();
        // Calls translate directly because %n needs the count, which also lets a translation
        // choose between singular and plural.
        m_drawPliesBox->setItemText(i, plies == 0 ? uitext::Tr(Context, QT_TRANSLATE_NOOP("CSetDialog", "无"))
                                                  : QCoreApplication::translate("CSetDialog", "%n步", nullptr, plies));
    }
    m_rulesBox->setItemText(0, uitext::Tr(Context, QT_TRANSLATE_NOOP("CSetDialog", "本游戏规则")));
    m_rulesBox->setItemText(1, uitext::Tr(Context, QT_TRANSLATE_NOOP("CSetDialog", "台湾规则")));
}

// The list entries hold plain translated strings, so they are written again separately.
void CSetDialog::Retranslate()
{
    uitext::Retranslate(this);
    FillLists();
}

// Brings every control to a valid state whatever the values are, so that ReadValues always finds a
// choice.
void CSetDialog::ShowValues(const GameSettingsValues& values)
{
    // A depth outside the range shows as the nearest one offered.
    m_depthEdit->setValue(values.m_searchDepth);
    // A mode other than 0 or 1 shows as the third button.
    const int mode = values.m_gameMode == 0 ? 0 : values.m_gameMode == 1 ? 1 : 2;
    m_modeGroup->button(mode)->setChecked(true);
    // An index outside 0 to 6 falls back to 5, the same fallback ReadValues uses.
    const int engine = values.m_engineIndex >= 0 && values.m_engineIndex <= 6 ? values.m_engineIndex : 5;
    m_engineGroup->button(engine)->setChecked(true);
    // A limit the list does not offer shows as the nearest longer one.
    int index = m_limitBox->count() - 1;
    // Walks from the last entry to the first and keeps the latest match, which in an ascending
    // list is the shortest limit that is long enough. With 0, 1, 3, 10 and 30 offered, 5 ends at
    // 10; a limit above them all keeps the last entry.
    for (int i = m_limitBox->count() - 1; i >= 0; --i)
        if (m_limitBox->itemData(i).toInt() >= values.m_timeLimit)
            index = i;
    m_limitBox->setCurrentIndex(index);
    const int plies = m_drawPliesBox->findData(values.m_drawPlies);
    // findData gives -1 for a number not offered, and the first entry is then chosen.
    m_drawPliesBox->setCurrentIndex(plies >= 0 ? plies : 0);
    m_repetitionCheck->setChecked(values.m_repetition);
    m_rulesBox->setCurrentIndex(std::max(0, m_rulesBox->findData(static_cast<int>(values.m_rules))));
    m_hashEdit->setValue(values.m_hashMiB);
}

// Starts from default values, not from those passed to Edit: a field added to GameSettingsValues
// comes back at its default unless it is read from a control here.
GameSettingsValues CSetDialog::ReadValues() const
{
    GameSettingsValues values;
    values.m_gameMode = m_modeGroup->button(0)->isChecked() ? 0 : m_modeGroup->button(1)->isChecked() ? 1 : 2;
    // checkedId is -1 when no button is checked.
    values.m_engineIndex = m_engineGroup->checkedId() >= 0 ? m_engineGroup->checkedId() : 5;
    values.m_searchDepth = m_depthEdit->value();
    values.m_timeLimit = m_limitBox->currentData().toInt();
    values.m_drawPlies = m_drawPliesBox->currentData().toInt();
    values.m_repetition = m_repetitionCheck->isChecked();
    values.m_rules = static_cast<RuleSet>(m_rulesBox->currentData().toInt());
    values.m_hashMiB = m_hashEdit->value();
    return values;
}

// Returns true when accepted, even if nothing was changed. On cancel values is untouched, and the
// next call shows its own values over whatever was left in the controls.
bool CSetDialog::Edit(GameSettingsValues& values)
{
    ShowValues(values);
    m_depthEdit->setFocus();
    // The depth is selected so that typing replaces it at once.
    m_depthEdit->selectAll();
    if (exec() != QDialog::Accepted)
        return false;
    // Replaces the whole structure, including values adjusted for display: a limit of 5 shown as
    // 10 comes back as 10.
    values = ReadValues();
    return true;
}
