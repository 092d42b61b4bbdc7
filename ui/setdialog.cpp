#include "setdialog.h"

#include "dialogunits.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <climits>

namespace {

template <typename T>
T* Place(T* widget, int id, QRect rect)
{
    widget->setObjectName(QString::number(id));
    widget->setGeometry(rect);
    return widget;
}

}  // namespace

CSetDialog::CSetDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Dialog"));
    setFixedSize(DuToPx(213), DuToPx(173));

    auto* modeBox = new QGroupBox(QStringLiteral("对弈设置"), this);
    modeBox->setGeometry(DuRect(7, 7, 75, 107));
    const struct {
        int id;
        const char* text;
        QRect rect;
    } modes[] = {
        {1001, "人机对弈", DuRect(16, 18, 61, 15)},
        {1002, "人人对弈", DuRect(16, 45, 61, 15)},
        {1006, "混战", DuRect(16, 70, 63, 20)},
    };
    auto* engineBox = new QGroupBox(QStringLiteral("搜索引擎"), this);
    engineBox->setGeometry(DuRect(108, 7, 75, 107));
    const struct {
        int id;
        const char* text;
        QRect rect;
    } engines[] = {
        {1003, "极大极小", DuRect(114, 17, 61, 15)},  {1004, "Alpha-Beta", DuRect(114, 30, 61, 15)},
        {1005, "历史启发", DuRect(114, 43, 61, 15)},  {1007, "渴望搜索", DuRect(115, 59, 61, 15)},
        {1008, "哈希置换表", DuRect(115, 74, 61, 15)}, {1009, "历史启发+置换", DuRect(116, 89, 61, 15)},
    };

    // The buttons are siblings of their boxes, so the boxes alone would not
    // separate the groups: each group gets its own QButtonGroup.
    QList<QWidget*> tabOrder;
    m_modeGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        auto* button = Place(new QRadioButton(QString::fromUtf8(modes[i].text), this), modes[i].id, modes[i].rect);
        m_modeGroup->addButton(button, i);
        tabOrder << button;
    }
    m_engineGroup = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        auto* button =
            Place(new QRadioButton(QString::fromUtf8(engines[i].text), this), engines[i].id, engines[i].rect);
        m_engineGroup->addButton(button, i);
        tabOrder << button;
    }
    // A caption wider than its converted box for this font keeps its place
    // and grows to the right; the frame around it grows with it.
    for (QAbstractButton* button : m_engineGroup->buttons())
        button->resize(std::max(button->width(), button->sizeHint().width()), button->height());
    for (QAbstractButton* button : m_engineGroup->buttons())
        engineBox->resize(std::max(engineBox->width(), button->geometry().right() + 6 - engineBox->x()),
                          engineBox->height());
    auto* ok = Place(new QPushButton(QStringLiteral("OK"), this), 1, DuRect(153, 153, 50, 14));
    ok->setDefault(true);
    auto* cancel = Place(new QPushButton(QStringLiteral("Cancel"), this), 2, DuRect(102, 153, 50, 14));
    m_depthEdit = Place(new QLineEdit(this), 1012, DuRect(55, 117, 28, 13));
    auto* label = new QLabel(QStringLiteral("搜索深度："), this);
    label->setGeometry(DuRect(16, 118, 41, 13));
    label->lower();
    m_limitBox = Place(new QComboBox(this), LimitBox, DuRect(143, 116, 40, 14));
    for (int seconds : GameSettingsValues::TimeLimitChoices)
        m_limitBox->addItem(seconds == 0 ? QStringLiteral("无") : QStringLiteral("%1秒").arg(seconds), seconds);
    auto* limitLabel = new QLabel(QStringLiteral("思考限时："), this);
    limitLabel->setGeometry(DuRect(102, 118, 41, 13));
    limitLabel->lower();
    m_drawPliesBox = Place(new QComboBox(this), DrawPliesBox, DuRect(55, 133, 40, 14));
    for (int plies : DrawPlyChoices)
        m_drawPliesBox->addItem(plies == 0 ? QStringLiteral("无") : QStringLiteral("%1步").arg(plies), plies);
    auto* drawLabel = new QLabel(QStringLiteral("和棋步数："), this);
    drawLabel->setGeometry(DuRect(16, 135, 41, 13));
    drawLabel->lower();
    m_repetitionCheck =
        Place(new QCheckBox(QStringLiteral("三次重复判和"), this), RepetitionCheck, DuRect(102, 134, 81, 13));
    tabOrder << ok << cancel << m_depthEdit << m_limitBox << m_drawPliesBox << m_repetitionCheck;
    for (int i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CSetDialog::ShowValues(const GameSettingsValues& values)
{
    m_depthEdit->setText(QString::number(values.m_searchDepth));
    const int mode = values.m_gameMode == 0 ? 0 : values.m_gameMode == 1 ? 1 : 2;
    m_modeGroup->button(mode)->setChecked(true);
    const int engine = values.m_engineIndex >= 0 && values.m_engineIndex <= 5 ? values.m_engineIndex : 5;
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
}

GameSettingsValues CSetDialog::ReadValues() const
{
    GameSettingsValues values;
    values.m_gameMode = m_modeGroup->button(0)->isChecked() ? 0 : m_modeGroup->button(1)->isChecked() ? 1 : 2;
    values.m_engineIndex = m_engineGroup->checkedId() >= 0 ? m_engineGroup->checkedId() : 5;
    values.m_searchDepth = ReadDepth(m_depthEdit->text());
    values.m_timeLimit = m_limitBox->currentData().toInt();
    values.m_drawPlies = m_drawPliesBox->currentData().toInt();
    values.m_repetition = m_repetitionCheck->isChecked();
    return values;
}

bool CSetDialog::Edit(GameSettingsValues& values)
{
    ShowValues(values);
    m_depthEdit->setFocus();
    if (exec() != QDialog::Accepted)
        return false;
    values = ReadValues();
    return true;
}

int CSetDialog::ReadDepth(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const char* s = bytes.constData();
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\v' || *s == '\f' || *s == '\r')
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';
    long long value = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        value = value * 10 + (*s - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}
