#pragma once
// CLanguage: the language of the game's texts, Chinese (the texts as
// written) or English (duvora_en.qm). Qt's own texts (file dialogs, Yes/No)
// follow. The choice holds for the whole program.

#include <QString>

#include <filesystem>
#include <string>
#include <vector>

class QTranslator;

class CLanguage {
public:
    enum Code { Chinese, English };

    virtual ~CLanguage() = default;

    // Chinese for a zh* locale, English for any other.
    static Code OfLocale(const QString& localeName);
    static Code OfSystem();
    // "zh" and "en" as the settings keep them; nothing for another word.
    static QString Name(Code language);
    static bool FromName(const QString& name, Code& language);

    // Installs the language's translations (replacing the last ones) and
    // sets the default locale to it. The windows write their texts again
    // when told (CDuvoraDlg::SetLanguage).
    // False when the game's translation file for English cannot be loaded:
    // the texts stay Chinese, and so does Current().
    static bool Apply(Code language);
    static Code Current();
    // Qt's own texts are in the language (always so in English).
    static bool HasQtTranslation();

    // Where duvora_en.qm is looked for: the given folder first (tests), then
    // translations/ beside the program (the build tree), then the installed
    // data folder.
    static void SetFolderForTest(const std::filesystem::path& folder);
    static std::vector<std::filesystem::path> Folders();

    // The translator the game's core uses (gametext::Translator).
    static std::string TranslateForGame(const char* context, const char* text);
};
