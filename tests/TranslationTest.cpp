#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "ui/TextCatalog.h"
#include "translations/Translation.h"

namespace {

constexpr int kTexts = static_cast<int>(TextId::DisplayUnreachable) + 1;

// The %1 to %9 a text holds.
std::set<std::string> Placeholders(const std::string& text) {
    std::set<std::string> found;
    for (size_t at = text.find('%'); at != std::string::npos && at + 1 < text.size(); at = text.find('%', at + 1)) {
        if (text[at + 1] >= '1' && text[at + 1] <= '9') found.insert(text.substr(at, 2));
    }
    return found;
}

bool HasJapanese(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

TEST(Translation, EveryTextHasItsEnglishWithTheSamePlaceholders) {
    for (int i = 0; i < kTexts; ++i) {
        const auto id = static_cast<TextId>(i);
        UseLanguage(Language::Japanese);
        const std::string japanese = Text(id);
        UseLanguage(Language::English);
        const std::string english = Text(id);
        EXPECT_FALSE(HasJapanese(english)) << i << ": " << english;
        EXPECT_EQ(Placeholders(english), Placeholders(japanese)) << i << ": " << english;
    }
    UseLanguage(Language::English);
    EXPECT_EQ(Text(TextId::ExitButton), "Exit");
    EXPECT_EQ(Text(TextId::FinishedCaption), "Done") << "texts alike in Japanese are told apart";
    EXPECT_EQ(Text(TextId::LoopCount, {"3"}), "3 loops");
    UseLanguage(Language::Japanese);
    EXPECT_EQ(Text(TextId::LoopCount, {"3"}), "3回ループ");
}
