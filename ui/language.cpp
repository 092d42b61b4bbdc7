/*
 * Switches the whole program between the two languages and remembers the choice in file-level
 * variables. Apply does the work: it finds the translation through Folders, drops the old
 * translators, sets the default locale and installs the new one. The application object must exist
 * before Apply runs, since both the folder search and the installation depend on it.
 */
#include "language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

CLanguage::Code g_current = CLanguage::Chinese;
// After Apply at most one of the two translators is set: g_game for English, g_qt for Chinese.
QTranslator* g_game = nullptr;
QTranslator* g_qt = nullptr;
std::filesystem::path g_testFolder;

// Taking the pointer by reference lets it be cleared here, so a second call does nothing.
void Remove(QTranslator*& translator)
{
    if (!translator)
        return;
    QCoreApplication::removeTranslator(translator);
    delete translator;
    translator = nullptr;
}

// The first folder with a loadable file wins. The caller owns the result, which is null when no
// folder has one.
QTranslator* LoadGameTranslation()
{
    auto translator = std::make_unique<QTranslator>();
    for (const std::filesystem::path& folder : CLanguage::Folders())
        if (translator->load(QStringLiteral("duvora_en"), QString::fromStdString(folder.string())))
            return translator.release();
    return nullptr;
}

} // namespace

CLanguage::Code CLanguage::OfLocale(const QString& localeName)
{
    // Only the prefix counts: zh_TW and zh-Hans are Chinese, and an empty name is English.
    return localeName.startsWith(QLatin1String("zh")) ? Chinese : English;
}

CLanguage::Code CLanguage::OfSystem()
{
    // The first language the user reads (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
    const QStringList languages = QLocale::system().uiLanguages();
    return OfLocale(languages.isEmpty() ? QLocale::system().name() : languages.front());
}

QString CLanguage::Name(Code language) { return language == English ? QStringLiteral("en") : QStringLiteral("zh"); }

// An unknown word leaves the caller's language untouched.
bool CLanguage::FromName(const QString& name, Code& language)
{
    if (name == QLatin1String("zh"))
        language = Chinese;
    else if (name == QLatin1String("en"))
        language = English;
    else
        return false;
    return true;
}

bool CLanguage::Apply(Code language)
{
    // Loading comes before anything is removed, so a failure returns with the old translators,
    // locale and g_current still in place.
    QTranslator* game = nullptr;
    if (language == English) {
        game = LoadGameTranslation();
        if (!game)
            return false;
    }
    Remove(g_game);
    Remove(g_qt);
    g_current = language;
    const QLocale locale = language == English ? QLocale(QLocale::English, QLocale::UnitedStates)
                                               : QLocale(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(locale);
    if (language == Chinese) {
        // Qt's own texts in Chinese (file dialogs, Yes/No); English is built in.
        auto* qt = new QTranslator;
        // Qt tries the full locale name first, then shorter ones, such as qtbase_zh_CN before
        // qtbase_zh. A failure here does not fail Apply; g_qt stays null and HasQtTranslation
        // reports it.
        if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            g_qt = qt;
            QCoreApplication::installTranslator(g_qt);
        } else {
            delete qt;
        }
    } else {
        g_game = game;
        QCoreApplication::installTranslator(g_game);
    }
    return true;
}

CLanguage::Code CLanguage::Current() { return g_current; }

bool CLanguage::HasQtTranslation() { return g_current == English || g_qt != nullptr; }

void CLanguage::SetFolderForTest(const std::filesystem::path& folder) { g_testFolder = folder; }

std::vector<std::filesystem::path> CLanguage::Folders()
{
    std::vector<std::filesystem::path> folders;
    if (!g_testFolder.empty())
        folders.push_back(g_testFolder);
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (!exeDir.isEmpty()) {
        // With the program in /opt/bin the second folder becomes /opt/share/duvora/translations;
        // the path is worked out as text, without touching the disk.
        const std::filesystem::path dir = exeDir.toStdString();
        folders.push_back(dir / "translations");
        // An installed tree moved to another prefix (bin/ beside share/).
        folders.push_back((dir / ".." / "share" / "duvora" / "translations").lexically_normal());
    }
#ifdef DUVORA_DATA_DIR
    folders.push_back(std::filesystem::path(DUVORA_DATA_DIR) / "translations");
#endif
    return folders;
}

// With no translation installed for the text, Qt returns the text itself, which is how Chinese
// works.
std::string CLanguage::TranslateForGame(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text).toStdString();
}
