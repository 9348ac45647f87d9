#include "translations/Translation.h"

#include <string>

#include <QLocale>
#include <QTranslator>

#include "ui/TextCatalog.h"

void UseLanguage(Language language) {
    static QTranslator english;  // the translator outlives every text it gives
    if (language == Language::Japanese || (english.isEmpty() && !english.load(QStringLiteral(":/i18n/dravolin_en.qm")))) {
        SetTextTranslator(nullptr);
        return;
    }
    SetTextTranslator([](std::string_view source, std::string_view key) {
        const QString text = english.translate("Dravolin", std::string(source).c_str(), std::string(key).c_str());
        return text.isEmpty() ? std::string(source) : text.toStdString();
    });
}

Language SystemLanguage() {
    return QLocale::system().language() == QLocale::English ? Language::English : Language::Japanese;
}
