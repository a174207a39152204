/*
 * Maps string ids to the text shown to the user: English texts live in a fixed table, and a
 * translation chosen at start may replace them. LoadString and PluralText look in the current
 * translation first and fall back to English. Text and FormatText fill "%s"/"%d" holes with text
 * already formatted by the caller. The language is chosen from the locale environment by
 * ChooseLanguage, which reads each name through MatchLanguage, and is set by SetLanguage into one
 * process-wide pointer. That pointer is read by every lookup, so it should be set before any text
 * is loaded.
 */
#include "platform/strings.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/translations.h"

namespace tessora {

namespace {

// One English text of the table and the id it is looked up by.
struct Entry {
  int id;
  const char* text;
};

// The English texts, in no required order: EnglishText scans them one by one and TextIds sorts the
// ids itself. Runs of texts of one kind are listed as offsets from their first id (kAboutFeature1
// + 0 to + 8, kPackCannotOpen + 0 to + 2), matching the ranges the header gives. Each id should
// appear once, since a lookup stops at the first match.
constexpr Entry kTable[] = {
    {str::kSolved, "Congratulations. You solved the puzzle in %s."},
    {str::kPuzzleSize, "%d x %d (%d pieces)"},
    {str::kElapsed, "Elapsed time: %s"},
    {str::kBadExtension, "File extension is not valid."},
    {str::kUnableToOpen, "Unable to open %s."},
    {str::kCutNoMemory, "Not enough memory."},
    {str::kGridNoMemory, "Not enough memory."},
    {str::kHour, " hour "},
    {str::kHours, " hours "},
    {str::kMinute, " minute "},
    {str::kMinutes, " minutes "},
    {str::kSecond, " second "},
    {str::kSeconds, " seconds "},
    {str::kCannotExtract, "Unable to extract the image. The file might be corrupted."},
    {str::kQuitQuestion, "Do you really want to quit this program?"},
    {str::kNoTempDir, "Cannot create a temporary directory; the puzzle can not be unpacked."},
    {str::kKeptGameQuestion,
     "You did not finish this puzzle last time. Do you want to continue where you left off?"},
    {str::kCanNotKeep, "This game can not be kept for later: %s"},
    {str::kMakerHomePage, "https://orvane.example.org/"},
    {str::kProductHomePage, "https://tessora.example.org/"},
    {str::kPictureAuthorPage, "https://tessora.example.org/credits/picture"},
    {str::kMusicAuthorPage, "https://tessora.example.org/credits/music"},
    {str::kAuthoringHomePage, "https://tessora.example.org/maker"},
    {str::kAppTitle, "Tessora"},
    {str::kMainCaption, "Tessora Christmas Edition"},
    {str::kHelpFile, "tessora.hlp"},
    {str::kThumbnailCaption, "Thumbnail"},
    {str::kAboutCaption, "About"},
    {str::kGreetingTitle, "Merry Christmas"},
    {str::kGreetingLine, "Season's greetings from Tessora"},
    {str::kHowToPlay, "How to play?"},
    {str::kHowLeftClick, "Left click: move pieces"},
    {str::kHowRightClick, "Right click: rotate pieces 90 degrees clockwise"},
    {str::kHowCtrlClick, "Ctrl + left click: rotate pieces 90 degrees counterclockwise"},
    {str::kStartGame, "&Start the game"},
    {str::kAboutVersion, "Version 1.0"},
    {str::kAboutMaker, "Made by Orvane"},
    {str::kAboutMakerLink, "Visit the Orvane home page"},
    {str::kAboutPictureCredit, "Picture: Christmas Eve in the village"},
    {str::kAboutPictureLink, "About the picture"},
    {str::kAboutMusicCredit, "Music: Deck the Halls, a traditional carol"},
    {str::kAboutMusicLink, "About the music"},
    {str::kAboutAuthoringText,
     "This puzzle was made with Tessora Maker. Turn your own pictures into puzzles!"},
    {str::kAboutAuthoringLink, "Tessora Maker home page"},
    {str::kAboutFeature1 + 0, "Any JPEG or BMP picture becomes a puzzle"},
    {str::kAboutFeature1 + 1, "Four piece sizes, from 48 to 96 pixels"},
    {str::kAboutFeature1 + 2, "Pieces may be turned or stay upright"},
    {str::kAboutFeature1 + 3, "At random, in a grid or around the edge"},
    {str::kAboutFeature1 + 4, "The picture scaled to fit the screen"},
    {str::kAboutFeature1 + 5, "Background music from a MIDI file"},
    {str::kAboutFeature1 + 6, "Ghost image and thumbnail as helpers"},
    {str::kAboutFeature1 + 7, "Your own background colour"},
    {str::kAboutFeature1 + 8, "One file to share, nothing to install"},
    {str::kAboutOk, "OK"},
    {str::kMenuGame, "&Game"},
    {str::kMenuNewGame, "&New game"},
    {str::kMenuExit, "E&xit"},
    {str::kMenuPieces, "&Pieces"},
    {str::kMenuRandomEdge, "Random at &edge"},
    {str::kMenuArrangeGrid, "Arrange in &grid"},
    {str::kMenuRandom, "&Random"},
    {str::kMenuOptions, "&Options"},
    {str::kMenuShowThumbnail, "Show &thumbnail"},
    {str::kMenuShowGhost, "Show &ghost image"},
    {str::kMenuFullScreen, "&Full screen"},
    {str::kMenuSoundOn, "&Sound on"},
    {str::kMenuMusicOn, "Music &on"},
    {str::kMenuSetBackground, "Set background &color..."},
    {str::kMenuHelp, "&Help"},
    {str::kMenuMakerHomePage, "Orvane &home page"},
    {str::kMenuProductHomePage, "&Tessora home page"},
    {str::kMenuAbout, "&About"},
    {str::kOpenUsage,
     "Usage: tessora-open PICTURE [--size N] [--arrange N] [--rotation on|off]\n"
     "\n"
     "Makes a jigsaw puzzle of a JPEG or BMP picture and starts it. The puzzle is kept in\n"
     "$XDG_CACHE_HOME/tessora (~/.cache/tessora), so the same picture opened again is the same\n"
     "puzzle; the least recently played are removed when there are more than 12.\n"
     "\n"
     "A puzzle program made with tessora-pack, for Linux or for Windows, is opened the same way and\n"
     "plays with its own picture, music and options; --size, --arrange and --rotation replace its own.\n"
     "\n"
     "  --size N            piece size: 1 (largest) to 4 (smallest); default: chosen so that\n"
     "                      the picture gives about 100 to 300 pieces on this screen\n"
     "  --arrange N         first arrangement: 1 grid, 2 random, 3 random at the edge; default 2\n"
     "  --rotation on|off   pieces may be turned; default on\n"
     "  -h, --help          show this help and exit\n"
     "  --version           show the version and exit\n"
     ""},
    {str::kOpenOnePicture, "give one picture only"},
    {str::kOptionNeedsValue, "%s needs a value"},
    {str::kBadSize, "--size must be 1, 2, 3 or 4, not '%s'"},
    {str::kBadArrange,
     "--arrange must be 1 (grid), 2 (random) or 3 (random at the edge), not '%s'"},
    {str::kBadOnOff, "%s must be on or off, not '%s'"},
    {str::kUnknownOption, "unknown option '%s'"},
    {str::kNoPictureGiven, "no picture given"},
    {str::kTryHelp, "Try '%s --help' for the options."},
    {str::kOpenNoPlayer, "the Tessora player was not found beside tessora-open"},
    {str::kOpenNoDisplay, "there is no display to show the puzzle on"},
    {str::kCannotOpenFile, "cannot open %s: %s"},
    {str::kOpenNotAFile, "%s is not a picture file"},
    {str::kOpenTooLarge, "%s is too large for a picture"},
    {str::kCannotReadFile, "cannot read %s"},
    {str::kOpenNotAPicture, "%s is not a picture Tessora can open: %s."},
    {str::kPictureNotJpegOrBmp, "it is neither a JPEG nor a BMP file"},
    {str::kPictureBadBmp, "its BMP data are damaged, or of a kind Tessora does not read"},
    {str::kPictureBadJpeg, "its JPEG data are damaged, or of a kind Tessora does not read"},
    {str::kPictureTooSmall, "at %d x %d pixels it is too small for a puzzle (at least %d x %d)"},
    {str::kPictureCannotTurn, "it could not be turned or shrunk (not enough memory)"},
    {str::kPictureNoMemory, "there is not enough memory to read it"},
    {str::kCacheCannotMakeFolder, "cannot make the folder '%s': %s"},
    {str::kCacheNotAFolder, "'%s' is not a folder"},
    {str::kCacheNotPrivate,
     "'%s' may be changed by other users; Tessora does not keep puzzles there"},
    {str::kCacheCannotWrite, "cannot write into '%s': %s"},
    {str::kCacheNoFolder, "neither XDG_CACHE_HOME nor HOME names a folder for the puzzles"},
    {str::kCacheCannotReadPlayer, "cannot read the player '%s': %s"},
    {str::kOpenCannotMake, "cannot make the puzzle: %s"},
    {str::kOpenCannotStart, "cannot start %s: %s"},
    {str::kOpenNoPuzzleInProgram, "%s is a program that carries no Tessora puzzle"},
    {str::kPackUsage,
     "Usage: tessora-pack --picture PICTURE --output OUTPUT [options]\n"
     "\n"
     "Makes a puzzle executable: a copy of the player with the music (if any), the picture and\n"
     "a 544-byte trailer of options appended. The result is marked executable.\n"
     "\n"
     "Required:\n"
     "  --picture PATH      the puzzle picture, a JPEG or BMP file (recognised by its content)\n"
     "  --output PATH       the puzzle executable to write (replaced if it exists)\n"
     "\n"
     "Options:\n"
     "  --player PATH       the Tessora player executable to copy; default: the player installed\n"
     "                      with tessora-pack, or the one of the build tree it was built in\n"
     "  --windows           make a puzzle for Windows: copy the Windows player (tessora.exe)\n"
     "                      installed with tessora-pack unless --player names one, and add .exe\n"
     "                      to the output's name when it does not end so\n"
     "  --music PATH        background music, a standard MIDI file (default: none)\n"
     "  --size N            piece size: 1 (96 px), 2 (80 px), 3 (64 px), 4 (48 px); default 1.\n"
     "                      Any other code from -128 to 127 is stored as given\n"
     "                      (11 to 14 act as 1 to 4, all others as 3)\n"
     "  --arrange N         first arrangement: 1 grid, 2 random, 3 random at the edge; default 3\n"
     "  --scale PERCENT     picture scale, 1 to 1000; default 100 (the player lowers it to fit)\n"
     "  --rotation on|off   pieces may be turned; default on\n"
     "  --ghost on|off      offer the ghost image; default on\n"
     "  --thumbnail on|off  offer the thumbnail; default on\n"
     "  --color RRGGBB      board colour as hex red, green, blue, optionally after '#';\n"
     "                      default 3A6EA5 (a blue)\n"
     "  --text1 TEXT        free text stored in the trailer, up to 255 bytes\n"
     "  --text2 TEXT        a second free text, up to 255 bytes\n"
     "  -h, --help          show this help and exit\n"
     "  --version           show the version and exit\n"
     "\n"
     "Values may also be given as --name=VALUE. The music, the picture and the trailer together\n"
     "must stay below 2 GiB.\n"
     "\n"
     "Exit status: 0 done; 1 a file could not be read or written; 2 bad arguments or unsuitable\n"
     "input (wrong file type, value out of range, data too large).\n"
     ""},
    {str::kPackCannotOpen + 0, "cannot open the player %s: %s"},
    {str::kPackCannotOpen + 1, "cannot open the picture %s: %s"},
    {str::kPackCannotOpen + 2, "cannot open the music %s: %s"},
    {str::kPackCannotRead + 0, "cannot read the player %s: %s"},
    {str::kPackCannotRead + 1, "cannot read the picture %s: %s"},
    {str::kPackCannotRead + 2, "cannot read the music %s: %s"},
    {str::kPackNotRegular + 0, "the player %s is not a regular file"},
    {str::kPackNotRegular + 1, "the picture %s is not a regular file"},
    {str::kPackNotRegular + 2, "the music %s is not a regular file"},
    {str::kPackChanged + 0, "the player %s changed while it was being read"},
    {str::kPackChanged + 1, "the picture %s changed while it was being read"},
    {str::kPackChanged + 2, "the music %s changed while it was being read"},
    {str::kPackSameAsOutput + 0, "the output %s is the same file as the player"},
    {str::kPackSameAsOutput + 1, "the output %s is the same file as the picture"},
    {str::kPackSameAsOutput + 2, "the output %s is the same file as the music"},
    {str::kPackCannotWrite, "cannot write %s: %s"},
    {str::kPackUnexpectedArgument, "unexpected argument %s"},
    {str::kPackBadSize, "--size must be 1, 2, 3 or 4 (or a raw code from -128 to 127), not %s"},
    {str::kPackBadScale, "--scale must be a percentage from %d to %d, not %s"},
    {str::kPackBadColor, "--color must be six hex digits RRGGBB (for example 3A6EA5), not %s"},
    {str::kPackPictureRequired, "--picture is required"},
    {str::kPackOutputRequired, "--output is required"},
    {str::kPackNoPlayerGiven, "no player executable given"},
    {str::kPackNoOutputGiven, "no output file given"},
    {str::kPackBadArrangeValue, "the arrangement must be 1, 2 or 3, not %d"},
    {str::kPackBadScaleValue, "the picture scale must be from %d to %d percent, not %d"},
    {str::kPackBadColorValue, "the colour has bits above its blue byte"},
    {str::kPackTextTooLong, "%s is %d bytes long; at most %d fit"},
    {str::kPackPictureTooLarge, "the picture is %d bytes; at most %d fit"},
    {str::kPackMusicTooLarge, "the music is %d bytes; at most %d fit"},
    {str::kPackTogetherTooLarge,
     "the picture and the music together are %d bytes; with the %d-byte trailer at most %d fit"},
    {str::kPackNotJpegOrBmp,
     "the picture %s is neither a JPEG file (FF D8 FF) nor a BMP file (\"BM\")"},
    {str::kPackNotMidi,
     "the music %s is not a standard MIDI file (it does not begin with \"MThd\")"},
    {str::kPackNoPlayerFound,
     "no Tessora player was found beside tessora-pack; give one with --player"},
    {str::kPackNoWindowsPlayerFound,
     "the Windows player tessora.exe was not found beside tessora-pack (scripts/build-windows "
     "makes it); give one with --player"},
};

// The language in use: null for English. Chosen once at start, before any window exists; the
// string table is one for the whole process, as the system's own is.
const Translation* gLanguage = nullptr;

// Linear scan of kTable; null for an id the table lacks, so LoadString can return empty text.
const char* EnglishText(int id) {
  for (const Entry& e : kTable)
    if (e.id == id) return e.text;
  return nullptr;
}

// Binary search by Id, so t.Texts must be sorted ascending by Id for lower_bound to find an entry.
// Null when the translation has no such id, which makes LoadString fall back to English.
const char* TranslatedText(const Translation& t, int id) {
  auto it = std::lower_bound(t.Texts.begin(), t.Texts.end(), id,
                             [](const TextEntry& e, int key) { return e.Id < key; });
  return it != t.Texts.end() && it->Id == id ? it->Text : nullptr;
}

// Exact comparison with each compiled-in translation's code, so "de_AT" does not find "de";
// MatchLanguage tries the base code itself.
const Translation* FindTranslation(std::string_view code) {
  for (const Translation& t : Translations())
    if (t.Code == code) return &t;
  return nullptr;
}

// The language we have for one name of a language or locale ("de_AT.UTF-8@euro", "pt", "en"),
// or empty.
std::string MatchLanguage(std::string_view name) {
  // Drops the codeset and the modifier, so "de_AT.UTF-8@euro" becomes "de_AT". With neither
  // present, npos keeps the whole name.
  name = name.substr(0, name.find_first_of(".@"));
  std::string code(name);
  std::replace(code.begin(), code.end(), '-', '_');  // Windows writes de-DE
  // A name that was only a codeset, such as ".UTF-8", leaves nothing to match.
  if (code.empty()) return {};
  // The language part before the first underscore: "de_AT" gives "de", and "fr" stays "fr".
  const std::string base = code.substr(0, code.find('_'));
  // English is checked before any translation, so an English entry such as "en_GB" stops the
  // search in ChooseLanguageFromList with English, even if later entries name a language we have.
  if (base == "en") return "en";
  // The full code is tried before its base, so a regional translation like "pt_BR" wins over a
  // plain "pt" when both exist.
  if (FindTranslation(code)) return code;
  if (FindTranslation(base)) return base;
  // One Portuguese: Brazil's, for Portugal's too.
  if (base == "pt" && FindTranslation("pt_BR")) return "pt_BR";
  // Empty tells ChooseLanguageFromList to go on to the next entry of the list.
  return {};
}

// Only "C", "POSIX" and names beginning with "C." or "C@" count, so "C.UTF-8" does but "ca_ES"
// does not.
bool IsCLocale(std::string_view locale) {
  return locale == "C" || locale == "POSIX" || locale.starts_with("C.") || locale.starts_with("C@");
}

}  // namespace

// The translation's text when there is one, else English, else empty for an id in neither.
std::string LoadString(int id) {
  if (gLanguage)
    if (const char* text = TranslatedText(*gLanguage, id)) return text;
  const char* text = EnglishText(id);
  return text ? text : std::string();
}

// With a translation, its plural entry for exactly this pair of ids decides the form. Without one,
// or when its form index is out of range, the English rule applies: oneId only for n == 1, so 0
// and 2 both take manyId ("0 seconds", "2 seconds").
std::string PluralText(int oneId, int manyId, uint64_t n) {
  if (gLanguage) {
    for (const PluralEntry& p : gLanguage->Plurals) {
      if (p.OneId != oneId || p.ManyId != manyId) continue;
      // The translation's own rule turns n into a form index. The index is checked against
      // PluralForms before Forms is read, so a rule that answers outside its forms falls through
      // to English.
      const int form = gLanguage->PluralForm(static_cast<unsigned long>(n));
      if (form >= 0 && form < gLanguage->PluralForms) return p.Forms[form];
    }
  }
  return LoadString(n == 1 ? oneId : manyId);
}

// Ids come in kTable's order and are sorted here, since the table has no required order.
std::vector<int> TextIds() {
  std::vector<int> ids;
  for (const Entry& e : kTable)
    ids.push_back(e.id);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Addresses are the inclusive range kMakerHomePage..kAuthoringHomePage (11001 to 11005). An id
// without an English text is never translatable.
bool IsTranslatable(int id) {
  const bool address = id >= str::kMakerHomePage && id <= str::kAuthoringHomePage;
  return EnglishText(id) && !address && id != str::kAppTitle && id != str::kHelpFile;
}

// "en" always comes first, followed by the translations in the order Translations() gives them.
std::vector<std::string_view> Languages() {
  std::vector<std::string_view> codes{"en"};
  for (const Translation& t : Translations())
    codes.emplace_back(t.Code);
  return codes;
}

// The pointer is replaced even when the code is unknown, so a failed call leaves English in use.
// "en" succeeds with a null pointer, which is how English is represented.
bool SetLanguage(std::string_view code) {
  gLanguage = FindTranslation(code);
  return gLanguage != nullptr || code == "en";
}

// A null pointer means English, matching SetLanguage("en").
std::string_view CurrentLanguage() {
  return gLanguage ? std::string_view(gLanguage->Code) : std::string_view("en");
}

// An unset variable becomes empty, and ChooseLanguage treats empty the same as unset.
LocaleEnvironment LocaleEnvironmentOfProcess() {
  auto get = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  };
  return {get("LANGUAGE"), get("LC_ALL"), get("LC_MESSAGES"), get("LANG")};
}

// Splits the list at ':' and returns the first entry MatchLanguage accepts. Empty entries, as in
// "::de", match nothing and are skipped. For example, "fr:de_AT" gives "de" when there is a "de"
// translation but no "fr" one.
std::string ChooseLanguageFromList(std::string_view list) {
  while (!list.empty()) {
    const size_t end = std::min(list.find(':'), list.size());
    if (std::string code = MatchLanguage(list.substr(0, end)); !code.empty()) return code;
    // On the last entry there is no ':', so end equals the size; the min keeps the prefix within
    // the view and empties the list, which ends the loop.
    list.remove_prefix(std::min(end + 1, list.size()));
  }
  return "en";
}

std::string ChooseLanguage(const LocaleEnvironment& env) {
  // LC_ALL overrides LC_MESSAGES, which overrides LANG. An empty variable counts as unset, so the
  // next one is used.
  const std::string& locale = !env.LcAll.empty()        ? env.LcAll
                              : !env.LcMessages.empty() ? env.LcMessages
                                                        : env.Lang;
  // The C locale asks for the program's own texts, whatever LANGUAGE says.
  if (locale.empty() || IsCLocale(locale)) return "en";
  // LANGUAGE is read only when a non-C locale is set; without LANGUAGE the locale name itself is
  // the one-entry list. For example, LANG "de_DE.UTF-8" with no LANGUAGE gives "de" when there is
  // no "de_DE" translation.
  return ChooseLanguageFromList(env.Language.empty() ? locale : env.Language);
}

// Copies fmt character by character and substitutes arguments in order. Extra arguments are
// ignored, a missing one inserts nothing, and a lone "%" at the end, or "%" before any other
// letter, is copied as it is. For example, "%d x %d (%d pieces)" with {"4", "3", "12"} gives "4 x
// 3 (12 pieces)".
std::string FormatText(std::string_view fmt, std::initializer_list<std::string_view> args) {
  std::string out;
  auto next = args.begin();
  for (size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] == '%' && i + 1 < fmt.size() && (fmt[i + 1] == 's' || fmt[i + 1] == 'd')) {
      if (next != args.end()) out += *next++;
      // Skips the 's' or 'd' so that the placeholder letter is not copied into the output.
      ++i;
    } else {
      out += fmt[i];
    }
  }
  return out;
}

// With no arguments the text is returned untouched, so placeholders such as the "%s" in kSolved
// stay visible rather than being removed.
std::string Text(int id, std::initializer_list<std::string_view> args) {
  return args.size() == 0 ? LoadString(id) : FormatText(LoadString(id), args);
}

}  // namespace tessora
