#include "setdialog.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

template <typename T>
T* Named(T* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

}  // namespace

CSetDialog::CSetDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("参数设置"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    const struct {
        int id;
        const char* text;
    } modes[] = {{1001, "人机对弈"}, {1002, "人人对弈"}, {1006, "混战"}};
    const struct {
        int id;
        const char* text;
    } engines[] = {
        {1003, "极大极小"}, {1004, "Alpha-Beta"}, {1005, "历史启发"},
        {1007, "渴望搜索"}, {1008, "哈希置换表"}, {1009, "历史启发+置换"}, {1010, "机会搜索"},
    };

    // Layouts place every control from its own size, so no caption reaches
    // a frame or a neighbour whatever the font and the scale.
    QList<QWidget*> tabOrder;
    auto* modeBox = new QGroupBox(QStringLiteral("对弈设置"), this);
    auto* modeLayout = new QVBoxLayout(modeBox);
    m_modeGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        auto* button = Named(new QRadioButton(QString::fromUtf8(modes[i].text), modeBox), modes[i].id);
        m_modeGroup->addButton(button, i);
        modeLayout->addWidget(button);
        tabOrder << button;
    }
    modeLayout->addStretch();
    auto* engineBox = new QGroupBox(QStringLiteral("搜索引擎"), this);
    auto* engineLayout = new QVBoxLayout(engineBox);
    m_engineGroup = new QButtonGroup(this);
    for (int i = 0; i < 7; ++i) {
        auto* button = Named(new QRadioButton(QString::fromUtf8(engines[i].text), engineBox), engines[i].id);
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
    for (int seconds : GameSettingsValues::TimeLimitChoices)
        m_limitBox->addItem(seconds == 0 ? QStringLiteral("无") : QStringLiteral("%1秒").arg(seconds), seconds);
    m_drawPliesBox = Named(new QComboBox(this), DrawPliesBox);
    for (int plies : DrawPlyChoices)
        m_drawPliesBox->addItem(plies == 0 ? QStringLiteral("无") : QStringLiteral("%1步").arg(plies), plies);
    m_repetitionCheck = Named(new QCheckBox(QStringLiteral("三次重复判和"), this), RepetitionCheck);
    m_rulesBox = Named(new QComboBox(this), RulesBox);
    m_rulesBox->addItem(QStringLiteral("本游戏规则"), static_cast<int>(RuleSet::Duvora));
    m_rulesBox->addItem(QStringLiteral("台湾规则"), static_cast<int>(RuleSet::Tcga));
    m_rulesBox->setToolTip(QStringLiteral("下一局起生效"));
    m_hashEdit = Named(new QSpinBox(this), HashBox);
    m_hashEdit->setRange(GameSettingsValues::MinHashMiB, GameSettingsValues::MaxHashMiB);
    m_hashEdit->setToolTip(QStringLiteral("机会搜索的置换表大小"));
    auto* form = new QGridLayout;
    auto label = [this](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setBuddy(buddy);
        return l;
    };
    form->addWidget(label("搜索深度：", m_depthEdit), 0, 0);
    form->addWidget(m_depthEdit, 0, 1);
    form->addWidget(label("思考限时：", m_limitBox), 0, 2);
    form->addWidget(m_limitBox, 0, 3);
    form->addWidget(label("和棋步数：", m_drawPliesBox), 1, 0);
    form->addWidget(m_drawPliesBox, 1, 1);
    form->addWidget(m_repetitionCheck, 1, 2, 1, 2);
    form->addWidget(label("规则：", m_rulesBox), 2, 0);
    form->addWidget(m_rulesBox, 2, 1);
    form->addWidget(label("置换表（MB）：", m_hashEdit), 2, 2);
    form->addWidget(m_hashEdit, 2, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    auto* cancel = Named(new QPushButton(QStringLiteral("取消"), this), 2);
    auto* ok = Named(new QPushButton(QStringLiteral("确定"), this), 1);
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    tabOrder << ok << cancel << m_depthEdit << m_limitBox << m_drawPliesBox << m_repetitionCheck << m_rulesBox
             << m_hashEdit;
    for (int i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CSetDialog::ShowValues(const GameSettingsValues& values)
{
    // A depth outside the range shows as the nearest one offered.
    m_depthEdit->setValue(values.m_searchDepth);
    const int mode = values.m_gameMode == 0 ? 0 : values.m_gameMode == 1 ? 1 : 2;
    m_modeGroup->button(mode)->setChecked(true);
    const int engine = values.m_engineIndex >= 0 && values.m_engineIndex <= 6 ? values.m_engineIndex : 5;
    m_engineGroup->button(engine)->setChecked(true);
    // A limit the list does not offer shows as the nearest longer one.
    int index = m_limitBox->count() - 1;
    for (int i = m_limitBox->count() - 1; i >= 0; --i)
        if (m_limitBox->itemData(i).toInt() >= values.m_timeLimit)
            index = i;
    m_limitBox->setCurrentIndex(index);
    const int plies = m_drawPliesBox->findData(values.m_drawPlies);
    m_drawPliesBox->setCurrentIndex(plies >= 0 ? plies : 0);
    m_repetitionCheck->setChecked(values.m_repetition);
    m_rulesBox->setCurrentIndex(std::max(0, m_rulesBox->findData(static_cast<int>(values.m_rules))));
    m_hashEdit->setValue(values.m_hashMiB);
}

GameSettingsValues CSetDialog::ReadValues() const
{
    GameSettingsValues values;
    values.m_gameMode = m_modeGroup->button(0)->isChecked() ? 0 : m_modeGroup->button(1)->isChecked() ? 1 : 2;
    values.m_engineIndex = m_engineGroup->checkedId() >= 0 ? m_engineGroup->checkedId() : 5;
    values.m_searchDepth = m_depthEdit->value();
    values.m_timeLimit = m_limitBox->currentData().toInt();
    values.m_drawPlies = m_drawPliesBox->currentData().toInt();
    values.m_repetition = m_repetitionCheck->isChecked();
    values.m_rules = static_cast<RuleSet>(m_rulesBox->currentData().toInt());
    values.m_hashMiB = m_hashEdit->value();
    return values;
}

bool CSetDialog::Edit(GameSettingsValues& values)
{
    ShowValues(values);
    m_depthEdit->setFocus();
    m_depthEdit->selectAll();
    if (exec() != QDialog::Accepted)
        return false;
    values = ReadValues();
    return true;
}
