// The translations of the string table, compiled in from po/*.po at build time (see
// cmake/compile_po.py). The program asks for texts through platform/strings.h; this is the
// table behind it.
#pragma once

#include <span>
#include <string_view>

namespace tessora {

struct TextEntry {
  int Id;
  const char* Text;
};

// A pair of unit words ("hour", "hours") whose translation has as many forms as the language
// has plural forms.
struct PluralEntry {
  int OneId;
  int ManyId;
  const char* const* Forms;  // PluralForms of them
};

struct Translation {
  const char* Code;                  // "de", "pt_BR"
  std::span<const TextEntry> Texts;  // by id, ascending
  std::span<const PluralEntry> Plurals;
  int PluralForms;
  int (*PluralForm)(unsigned long n);  // which of the forms goes with n
};

// Every translation compiled in, in the order the build names them.
std::span<const Translation> Translations();

// The English text each translated text was made from (for the tests only: a translation whose
// English has changed since is out of date).
std::span<const TextEntry> TranslationSources(std::string_view code);

}  // namespace tessora
