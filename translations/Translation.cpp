#include "translations/Translation.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "translations/TranslatedText.h"
#include "ui/TextCatalog.h"

namespace {

// The English text for a count: the singular for exactly one.
std::string_view EnglishForm(const TranslatedText& text, std::optional<int64_t> count) {
    if (!count || text.Plural.empty()) return text.Text;
    return *count == 1 ? text.Text : text.Plural;
}

std::string_view Variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view() : std::string_view(value);
}

// Whether a locale name (en_US.UTF-8, en, eng@euro, en-GB) names English: its language,
// the letters before the first of _-.@, is en or eng in any case.
bool NamesEnglish(std::string_view locale) {
    std::string language(locale.substr(0, locale.find_first_of("_-.@")));
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return language == "en" || language == "eng";
}

}  // namespace

void UseLanguage(Language language) {
    if (language == Language::Japanese) {
        SetTextTranslator(nullptr);
        return;
    }
    SetTextTranslator([](std::string_view source, std::string_view key, std::optional<int64_t> count) {
        const std::span<const TranslatedText> texts = EnglishTexts();
        const auto found = std::find_if(texts.begin(), texts.end(), [&](const TranslatedText& text) {
            return text.Key == key && text.Source == source;
        });
        const std::string_view english = found == texts.end() ? std::string_view() : EnglishForm(*found, count);
        return std::string(english.empty() ? source : english);
    });
}

// As the window's toolkit reads the locale: the first set of LC_ALL, LC_MESSAGES and LANG;
// unless that is the C locale, the first entry of LANGUAGE, when set, overrides it.
Language SystemLanguage() {
    std::string_view locale = Variable("LC_ALL");
    if (locale.empty()) locale = Variable("LC_MESSAGES");
    if (locale.empty()) locale = Variable("LANG");
    if (locale.empty() || locale == "C" || locale == "POSIX") return Language::Japanese;
    const std::string_view languages = Variable("LANGUAGE");
    const std::string_view preferred = languages.substr(0, languages.find(':'));
    if (!preferred.empty()) locale = preferred;
    return NamesEnglish(locale) ? Language::English : Language::Japanese;
}
