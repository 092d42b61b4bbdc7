#pragma once
// CHelpDlg: the rules of the game as it plays them, a Chinese page with an
// English one beside it (a switch between the two); it opens on the page of
// the game's language. The pages ship in the program's resources.

#include <QDialog>

class QAbstractButton;
class QTextBrowser;

class CHelpDlg : public QDialog {
    Q_OBJECT
public:
    enum Language { Chinese, English };

    explicit CHelpDlg(QWidget* parent = nullptr);

    void ShowLanguage(Language language);
    Language Shown() const { return m_language; }
    QTextBrowser* Browser() const { return m_browser; }

    // The resource of a page.
    static QString PagePath(Language language);

private:
    QTextBrowser* m_browser = nullptr;
    QAbstractButton* m_chinese = nullptr;
    QAbstractButton* m_english = nullptr;
    Language m_language = Chinese;
};
