/*
 * Checks that the English and Japanese texts match in their placeholders, that counted texts take
 * the right form, and that the system language follows the locale variables. The chosen language
 * is state shared by the whole process: Text and CountText answer in whatever UseLanguage set
 * last. The tests that switch it therefore end by setting Japanese again. The locale test works on
 * environment variables instead, which LocaleVariables clears and puts back around each case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/TextCatalog.h"
#include "translations/Translation.h"

namespace {

// Counts the ids from 0 up to DisplayUnreachable. This holds while that is the last id and the
// values have no gaps; a text added behind it would not be visited.
constexpr int kTexts = static_cast<int>(TextId::DisplayUnreachable) + 1;

// The %1 to %9 and %n a text holds.
std::set<std::string> Placeholders(const std::string& text) {
    std::set<std::string> found;
    // The test on at + 1 passes over a % at the very end, which has no character after it.
    for (size_t at = text.find('%'); at != std::string::npos && at + 1 < text.size(); at = text.find('%', at + 1)) {
        // A set ignores order and repetition, so a translation may move a placeholder or use it
        // twice.
        if ((text[at + 1] >= '1' && text[at + 1] <= '9') || text[at + 1] == 'n') found.insert(text.substr(at, 2));
    }
    return found;
}

// Sets the locale's variables for one test, and puts back what was there.
class LocaleVariables {
public:
    LocaleVariables() {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // Keeps "not set" apart from "set but empty", so the destructor can restore either one
            // exactly.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    ~LocaleVariables() {
        for (size_t i = 0; i < std::size(kNames); ++i) {
            if (saved_[i]) setenv(kNames[i], saved_[i]->c_str(), 1);
            else unsetenv(kNames[i]);
        }
    }
    // The locale test fills its values by index, so this order must match the order of its
    // columns.
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};

private:
    std::vector<std::optional<std::string>> saved_;
};

bool HasJapanese(const std::string& text) {
    // Takes any byte outside ASCII as Japanese, so an accented letter or a typographic quote in an
    // English text fails too. The cast is needed where char is signed, as no such char reaches
    // 0x80.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

TEST(Translation, EveryTextHasItsEnglishWithTheSamePlaceholders) {
    for (int i = 0; i < kTexts; ++i) {
        const auto id = static_cast<TextId>(i);
        UseLanguage(Language::Japanese);
        // Keeps a copy, because the language changes before the two texts are compared.
        const std::string japanese = Text(id);
        UseLanguage(Language::English);
        const std::string english = Text(id);
        EXPECT_FALSE(HasJapanese(english)) << i << ": " << english;
        EXPECT_EQ(Placeholders(english), Placeholders(japanese)) << i << ": " << english;
    }
    UseLanguage(Language::English);
    EXPECT_EQ(Text(TextId::ExitButton), "Exit");
    EXPECT_EQ(Text(TextId::FinishedCaption), "Done") << "texts alike in Japanese are told apart";
    EXPECT_EQ(Text(TextId::JobNames, {"a", "b"}), "(a -> b)") << "the .ts file's XML escapes are undone";
    EXPECT_EQ(Text(TextId::StoppedFragmentKept, {"x"}), "Stopped; the fragment was kept as x");
    UseLanguage(Language::Japanese);
}

// English uses the singular for exactly 1: 0 and 100 are plural, and so is 21 although it ends in
// 1. Japanese has one form for every count.
TEST(Translation, ACountedTextTakesTheFormOfItsCount) {
    const struct {
        Language language;
        TextId id;
        int64_t count;
        std::string text;
    } cases[] = {
        {Language::English, TextId::LoopCount, 0, "0 loops"},
        {Language::English, TextId::LoopCount, 1, "1 loop"},
        {Language::English, TextId::LoopCount, 100, "100 loops"},
        {Language::English, TextId::LoopsFound, 1, "1 loop candidate"},
        {Language::English, TextId::LoopsFound, 21, "21 loop candidates"},
        {Language::Japanese, TextId::LoopCount, 1, "1回ループ"},
        {Language::Japanese, TextId::LoopsFound, 3, "ループ候補 3 個"},
    };
    for (const auto& c : cases) {
        UseLanguage(c.language);
        EXPECT_EQ(CountText(c.id, c.count), c.text);
    }
    UseLanguage(Language::Japanese);
}

TEST(Translation, TheSystemLanguageIsEnglishWhereTheLocaleSaysSo) {
    // The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty decides, so an empty
    // LC_ALL gives way to en_GB. The code en or eng counts in either case, with or without a
    // region, but the word english does not. With LANGUAGE, "de:en" stays Japanese because the
    // later en is not considered.
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
        Language expected;
    } cases[] = {
        {nullptr, nullptr, "en_US.UTF-8", nullptr, Language::English},
        {nullptr, nullptr, "EN_gb@euro", nullptr, Language::English},
        {nullptr, nullptr, "eng", nullptr, Language::English},
        {nullptr, nullptr, "ja_JP.UTF-8", nullptr, Language::Japanese},
        {nullptr, nullptr, "english", nullptr, Language::Japanese},
        {nullptr, nullptr, nullptr, nullptr, Language::Japanese},
        {nullptr, nullptr, "C.UTF-8", nullptr, Language::Japanese},
        {"en_US", nullptr, "ja_JP", nullptr, Language::English},
        {"ja_JP", "en_US", "en_US", nullptr, Language::Japanese},
        {"", "en_GB", "ja_JP", nullptr, Language::English},
        {nullptr, "ja_JP", "en_US", nullptr, Language::Japanese},
        // LANGUAGE's first entry wins, but not over the C locale.
        {nullptr, nullptr, "ja_JP.UTF-8", "en:ja", Language::English},
        {nullptr, nullptr, "en_US.UTF-8", "de:en", Language::Japanese},
        {nullptr, nullptr, "ja_JP.UTF-8", ":en", Language::Japanese},
        {nullptr, nullptr, "C", "en", Language::Japanese},
        {nullptr, nullptr, "POSIX", "en", Language::Japanese},
        {nullptr, nullptr, "C.UTF-8", "en", Language::English},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so nothing set for one case reaches the next.
        const LocaleVariables variables;
        const char* values[] = {c.lcAll, c.lcMessages, c.lang, c.language};
        for (size_t i = 0; i < std::size(values); ++i) {
            // A null pointer leaves the variable unset, while "" sets it to an empty value; the
            // table has cases for both.
            if (values[i]) setenv(LocaleVariables::kNames[i], values[i], 1);
        }
        EXPECT_EQ(SystemLanguage(), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-") << " " << (c.language ? c.language : "-");
    }
}
