/*
 * Tests the text layer. Text fills in placeholders, and every language carries every translatable
 * text with the English placeholders and access-letter presence. Unit words keep their surrounding
 * blanks, plural forms follow each language's rule, and the language is chosen from the locale
 * environment or from a Windows-style name. LanguageScope ties a language choice to a block so
 * that each test leaves English current. Placeholders and AccessLetter pull out the parts of a
 * text that must agree across translations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/strings.h"
#include "platform/translations.h"

namespace tessora {
namespace {

// Puts a language in use for one test and English back after it.
class LanguageScope {
 public:
  // EXPECT rather than ASSERT, so an unknown code is reported and the test goes on in English, the
  // fallback SetLanguage takes.
  explicit LanguageScope(std::string_view code) { EXPECT_TRUE(SetLanguage(code)) << code; }
  // Runs even when an ASSERT ends the test early, so a failure never leaks a language into later
  // tests.
  ~LanguageScope() { SetLanguage("en"); }
  // Not copyable, so English is restored exactly once per scope.
  LanguageScope(const LanguageScope&) = delete;
  LanguageScope& operator=(const LanguageScope&) = delete;
};

TEST(Text, IsTheStringWithItsArgumentsPutIn) {
  struct Case {
    const char* name;
    std::string got, want;
  } cases[] = {
      {"no arguments", Text(str::kElapsed), "Elapsed time: %s"},
      {"one argument", Text(str::kElapsed, {"01:02:03"}), "Elapsed time: 01:02:03"},
      {"three arguments", Text(str::kPuzzleSize, {"4", "6", "24"}), "4 x 6 (24 pieces)"},
      {"unknown id", Text(-1, {"x"}), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.want);
  }
}

// The %s and %d of a text, in order.
std::string Placeholders(const std::string& text) {
  std::string out;
  // The i++ skips the letter after a match, and i + 1 < size ignores a lone trailing percent sign.
  // "%s of %d" gives "%s%d", so a translation that swaps the order is caught.
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '%' && (text[i + 1] == 's' || text[i + 1] == 'd')) out += text.substr(i++, 2);
  return out;
}

// The access letter of a caption ("&New game": 'N'), 0 for none; -1 for a malformed one (two
// marks, or a mark before a blank or at the end).
int AccessLetter(const std::string& text) {
  int letter = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') continue;
    // "A&" fails at the end and "& x" fails before a blank. In "&a&b" the second mark fails
    // because letter is already set, and "&&" fails the same way.
    if (letter != 0 || i + 1 == text.size() || text[i + 1] == ' ') return -1;
    // Cast through unsigned char so a UTF-8 byte gives a positive value and can never read as the
    // -1 failure code.
    letter = static_cast<unsigned char>(text[i + 1]);
  }
  return letter;
}

TEST(Translations, EveryLanguageHasEveryTextWithTheEnglishPlaceholdersAndAccessLetter) {
  // The English texts are taken first, while English is still the current language.
  const std::vector<int> ids = TextIds();
  ASSERT_FALSE(ids.empty());
  std::vector<std::string> english;
  for (int id : ids)
    english.push_back(Text(id));
  for (std::string_view code : Languages()) {
    if (code == "en") continue;
    const LanguageScope scope(code);
    // Each source entry's Text is the English the translation was made from, which is checked
    // against today's English below.
    const std::span<const TextEntry> sources = TranslationSources(code);
    for (size_t i = 0; i < ids.size(); ++i) {
      const int id = ids[i];
      SCOPED_TRACE(std::string(code) + " " + std::to_string(id) + " \"" + english[i] + "\"");
      const std::string text = Text(id);
      auto source = std::find_if(sources.begin(), sources.end(),
                                 [id](const TextEntry& e) { return e.Id == id; });
      // Ids that are not translatable must have no entry and fall back to the English text.
      if (!IsTranslatable(id)) {
        // Addresses and names are the same in every language.
        EXPECT_EQ(source, sources.end()) << "translated, but is not to be";
        EXPECT_EQ(text, english[i]);
        continue;
      }
      ASSERT_NE(source, sources.end()) << "no translation";
      EXPECT_EQ(source->Text, english[i]) << "translated from an older English text";
      EXPECT_FALSE(text.empty());
      EXPECT_EQ(Placeholders(text), Placeholders(english[i]));
      const int letter = AccessLetter(text);
      EXPECT_NE(letter, -1) << text;
      // Only whether a letter is present must match; the letter itself may differ between
      // languages.
      EXPECT_EQ(letter != 0, AccessLetter(english[i]) != 0) << text;
    }
  }
}

TEST(Translations, UnitWordsHaveABlankOnEachSideInEveryFormAndLanguage) {
  const std::pair<int, int> units[] = {
      {str::kHour, str::kHours}, {str::kMinute, str::kMinutes}, {str::kSecond, str::kSeconds}};
  for (std::string_view code : Languages()) {
    const LanguageScope scope(code);
    for (auto [one, many] : units)
      for (uint64_t n : {0, 1, 2, 3, 4, 5, 11, 12, 21, 22, 25, 101, 102}) {
        const std::string word = PluralText(one, many, n);
        SCOPED_TRACE(std::string(code) + " " + std::to_string(n) + " \"" + word + "\"");
        // At least a blank, one character and a blank.
        ASSERT_GE(word.size(), 3u);
        EXPECT_EQ(word.front(), ' ');
        EXPECT_EQ(word.back(), ' ');
      }
  }
}

TEST(PluralText, TakesTheFormTheLanguageUsesForTheNumber) {
  struct Case {
    const char* language;
    uint64_t n;
    const char* word;
  } cases[] = {
      {"en", 0, " minutes "}, {"en", 1, " minute "},   {"en", 2, " minutes "},
      {"de", 1, " Minute "},  {"de", 5, " Minuten "},  {"fr", 0, " minute "},
      {"fr", 1, " minute "},  {"fr", 2, " minutes "},  {"pt_BR", 0, " minuto "},
      {"pl", 1, " minuta "},  {"pl", 2, " minuty "},   {"pl", 4, " minuty "},
      {"pl", 5, " minut "},   {"pl", 12, " minut "},   {"pl", 22, " minuty "},
      {"pl", 25, " minut "},  {"pl", 104, " minuty "}, {"pl", 112, " minut "},
      {"nl", 3, " minuten "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.n));
    // Each case switches language inside its own scope and returns to English before the next.
    const LanguageScope scope(c.language);
    EXPECT_EQ(PluralText(str::kMinute, str::kMinutes, c.n), c.word);
  }
}

TEST(Language, EnglishUntilAnotherIsChosenAndUnknownCodesGiveEnglish) {
  // Holds only if every earlier test in the process has put English back.
  EXPECT_EQ(CurrentLanguage(), "en");
  EXPECT_TRUE(SetLanguage("de"));
  EXPECT_EQ(CurrentLanguage(), "de");
  EXPECT_EQ(Text(str::kMenuGame), "&Spiel");
  // A failed choice leaves English current, not the language chosen before it.
  EXPECT_FALSE(SetLanguage("xx"));
  EXPECT_EQ(CurrentLanguage(), "en");
  EXPECT_EQ(Text(str::kMenuGame), "&Game");
  EXPECT_EQ(Languages().front(), "en");
}

TEST(Language, IsChosenFromTheLocaleSettingsAsGettextDoes) {
  struct Case {
    const char* name;
    // The four fields are LANGUAGE, LC_ALL, LC_MESSAGES and LANG in that order, as the case names
    // show. The table below requires this precedence: LANGUAGE over LC_ALL over LC_MESSAGES over
    // LANG, with LANGUAGE ignored under a C or POSIX locale. Region, encoding and @modifier are
    // dropped, every Portuguese maps to pt_BR, an English entry ends the list search, and empty
    // list entries are skipped.
    LocaleEnvironment env;
    const char* want;
  } cases[] = {
      {"nothing set", {}, "en"},
      {"LANG German", {"", "", "", "de_DE.UTF-8"}, "de"},
      {"LANG Austrian German", {"", "", "", "de_AT.UTF-8"}, "de"},
      {"LANG with a modifier", {"", "", "", "fr_FR@euro"}, "fr"},
      {"LANGUAGE list, first we have", {"fr:de", "", "", "en_US.UTF-8"}, "fr"},
      {"LANGUAGE list falls through", {"ja:sv:de_CH:fr", "", "", "en_US.UTF-8"}, "de"},
      {"LANGUAGE list of nothing we have", {"ja:sv", "", "", "de_DE.UTF-8"}, "en"},
      {"LANGUAGE English first", {"en_GB:de", "", "", "de_DE.UTF-8"}, "en"},
      {"LANGUAGE over LC_ALL", {"it", "es_ES.UTF-8", "", ""}, "it"},
      {"LC_ALL over LANG", {"", "es_ES.UTF-8", "", "de_DE.UTF-8"}, "es"},
      {"LC_ALL=C over LANG", {"", "C", "", "de_DE.UTF-8"}, "en"},
      {"C locale ignores LANGUAGE", {"de", "C", "", "de_DE.UTF-8"}, "en"},
      {"C.UTF-8", {"", "", "", "C.UTF-8"}, "en"},
      {"POSIX", {"", "", "POSIX", "de_DE.UTF-8"}, "en"},
      {"LC_MESSAGES over LANG", {"", "", "nl_NL.UTF-8", "de_DE.UTF-8"}, "nl"},
      {"LC_ALL over LC_MESSAGES", {"", "pl_PL.UTF-8", "nl_NL.UTF-8", ""}, "pl"},
      {"pt_BR", {"", "", "", "pt_BR.UTF-8"}, "pt_BR"},
      {"pt_PT", {"", "", "", "pt_PT.UTF-8"}, "pt_BR"},
      {"pt", {"pt", "", "", "en_US.UTF-8"}, "pt_BR"},
      {"unknown language", {"", "", "", "ja_JP.UTF-8"}, "en"},
      {"English", {"", "", "", "en_US.UTF-8"}, "en"},
      {"empty LANGUAGE entries", {"::es", "", "", "de_DE.UTF-8"}, "es"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChooseLanguage(c.env), c.want);
  }
}

TEST(Language, WindowsNamesAreUnderstoodToo) {
  // Windows names separate the region with a hyphen but map the same way; an empty name gives
  // English.
  EXPECT_EQ(ChooseLanguageFromList("de-DE"), "de");
  EXPECT_EQ(ChooseLanguageFromList("pt-PT"), "pt_BR");
  EXPECT_EQ(ChooseLanguageFromList("zh-CN"), "en");
  EXPECT_EQ(ChooseLanguageFromList(""), "en");
}

}  // namespace
}  // namespace tessora
