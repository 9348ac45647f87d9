#pragma once

#include <span>
#include <string_view>

// One translation of the text catalog, found by the catalog's Japanese source and its key.
// A counted text has its singular in Text and its plural in Plural; any other text has no
// Plural.
struct TranslatedText {
    std::string_view Source;
    std::string_view Key;
    std::string_view Text;
    std::string_view Plural;
};

// The English translation, generated at build time from dravolin_en.ts.
std::span<const TranslatedText> EnglishTexts();
