#include "duvoraapp.h"

#include "assetlocator.h"
#include "duvoradlg.h"
#include "settingsstore.h"
#include "userfiles.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

CDuvoraApp::CDuvoraApp(int& argc, char** argv) : m_app(argc, argv)
{
    QApplication::setApplicationName(QStringLiteral("Duvora"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/duvora.png")));
    InstallFont();
    InstallTranslations();
}

bool CDuvoraApp::InstallTranslations()
{
    // Every text of the game is Chinese, whatever the system's language.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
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
    CDuvoraDlg window(DataDir());
    store.Restore(window);
    window.show();
    // The question about an unfinished game waits over the window; what
    // drives the window comes after its answer.
    QTimer::singleShot(0, &window, [&window, &whileShown] {
        window.OfferUnfinishedGame(CUserFiles::UnfinishedGameFile());
        if (whileShown)
            whileShown(window);
    });
    window.exec();
    store.Remember(window);
    return 0;
}
