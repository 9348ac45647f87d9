#pragma once

enum class Language { Japanese, English };

// Puts every text of the catalog into the language given: Japanese as the catalog holds it,
// or English from the translation built into the program.
void UseLanguage(Language language);

// The language of the system's locale: English where the user's language is English,
// Japanese otherwise.
Language SystemLanguage();
