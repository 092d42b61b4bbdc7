/*
 * Prepares the application object and carries one window session from loading the settings to
 * saving them. The constructor sets the name, icon and font; Run picks the language, builds the
 * window, restores its settings and then blocks in its modal loop. One settings store serves both
 * ends of the session.
 */
#include "duvoraapp.h"

#include "assetlocator.h"
#include "duvoradlg.h"
#include "language.h"
#include "settingsstore.h"
#include "userfiles.h"

#include <QDebug>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QTimer>

CDuvoraApp::CDuvoraApp(int& argc, char** argv) : m_app(argc, argv)
{
    QApplication::setApplicationName(QStringLiteral("Duvora"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/duvora.png")));
    InstallFont();
}

bool CDuvoraApp::InstallTranslations()
{
    CLanguage::Apply(CLanguage::Chinese);
    return CLanguage::HasQtTranslation();
}

void CDuvoraApp::InstallFont()
{
    static const char* const candidates[] = {
        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    };
    QString family;
    for (const char* file : candidates) {
        if (!QFile::exists(QString::fromUtf8(file)))
            continue;
        // A font that fails to load yields no families, so the next candidate is tried. If none
        // loads, the default family stays and only the size changes.
        const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(file));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty()) {
            family = families.front();
            break;
        }
    }
    QFont font = QApplication::font();
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPixelSize(12);
    QApplication::setFont(font);
}

std::filesystem::path CDuvoraApp::DataDir() { return CAssetLocator::FindDataDir(CAssetLocator::Candidates()); }

int CDuvoraApp::Run(const std::function<void(CDuvoraDlg&)>& whileShown)
{
    CUserFiles::UseKeyFile();
    CSettingsStore store;
    // The window is made in its language; Chinese when English is missing.
    CLanguage::Code language = CLanguage::OfSystem();
    // The system's language is the starting value, which a remembered name can replace.
    CLanguage::FromName(store.Load().language, language);
    if (!CLanguage::Apply(language))
        CLanguage::Apply(CLanguage::Chinese);
    CDuvoraDlg window(DataDir());
    store.Restore(window);
    window.show();
    // The question about an unfinished game waits over the window; what
    // drives the window comes after its answer.
    QTimer::singleShot(0, &window, [&window, &whileShown] {
        // This runs inside the loop of exec() below, while the captured locals are still alive.
        window.OfferUnfinishedGame(CUserFiles::UnfinishedGameFile());
        if (whileShown)
            whileShown(window);
    });
    window.exec();
    // The window is gone; the old settings file is still whole.
    if (!store.Remember(window))
        qWarning("The settings could not be saved to %s", qPrintable(store.FileName()));
    // Failing to save the settings only warns; the exit code stays 0.
    return 0;
}
