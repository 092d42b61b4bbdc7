/*
 * Shows one of two HTML pages from the resources, chosen with a pair of radio buttons. The
 * constructor, a click on a button and outside callers all go through ShowLanguage, which keeps
 * m_language, the checked button and the page in step.
 */
#include "helpdlg.h"

#include "language.h"
#include "uitext.h"

#include <QButtonGroup>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QVBoxLayout>

CHelpDlg::CHelpDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("help"));
    uitext::SetTitle(this, "CHelpDlg", QT_TRANSLATE_NOOP("CHelpDlg", "帮助文档"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpText"));
    m_browser->setOpenExternalLinks(false);
    m_chinese = new QRadioButton(QStringLiteral("中文"), this);
    m_chinese->setObjectName(QStringLiteral("chinese"));
    m_english = new QRadioButton(QStringLiteral("English"), this);
    m_english->setObjectName(QStringLiteral("english"));
    auto* languages = new QButtonGroup(this);
    // The enum value serves as the button's id, so the idClicked handler can cast the id straight
    // back to a Language.
    languages->addButton(m_chinese, Chinese);
    languages->addButton(m_english, English);
    auto* close = new QPushButton(this);
    uitext::SetText(close, "CHelpDlg", QT_TRANSLATE_NOOP("CHelpDlg", "关闭"));
    close->setObjectName(QStringLiteral("close"));
    // A dialog's push button is auto-default otherwise, and Return would close the help.
    close->setAutoDefault(false);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_chinese);
    bottom->addWidget(m_english);
    bottom->addStretch();
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser, 1);
    layout->addLayout(bottom);
    resize(620, 560);

    // idClicked fires only on a user's click. The setChecked call in ShowLanguage does not raise
    // it, so the two cannot call each other in a loop.
    connect(languages, &QButtonGroup::idClicked, this, [this](int id) { ShowLanguage(Language(id)); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // The page of the game's language; the switch shows the other.
    ShowLanguage(CLanguage::Current() == CLanguage::English ? English : Chinese);
}

QString CHelpDlg::PagePath(Language language)
{
    return language == English ? QStringLiteral(":/help/rules_en.html") : QStringLiteral(":/help/rules_zh.html");
}

void CHelpDlg::ShowLanguage(Language language)
{
    m_language = language;
    (language == English ? m_english : m_chinese)->setChecked(true);
    QFile page(PagePath(language));
    QString html = page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
    // A page that cannot be opened and a page with no content both end here, so the browser never
    // stays blank.
    if (html.isEmpty())
        html = QStringLiteral("<p>%1</p>").arg(uitext::Tr("CHelpDlg", QT_TRANSLATE_NOOP("CHelpDlg", "帮助文件缺失 (help page missing)")));
    m_browser->setHtml(html);
}
