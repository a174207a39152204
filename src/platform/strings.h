// The string table: every text the program shows, by number, in the user's language.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tessora {

namespace str {
inline constexpr int kSolved = 10002;      // "Congratulations. You solved the puzzle in %s."
inline constexpr int kPuzzleSize = 10003;  // "%d x %d (%d pieces)"
inline constexpr int kElapsed = 10004;     // "Elapsed time: %s"
inline constexpr int kBadExtension = 10006;
inline constexpr int kUnableToOpen = 10007;
inline constexpr int kCutNoMemory = 10012;
inline constexpr int kGridNoMemory = 10013;
inline constexpr int kHour = 10020;
inline constexpr int kHours = 10021;
inline constexpr int kMinute = 10022;
inline constexpr int kMinutes = 10023;
inline constexpr int kSecond = 10024;
inline constexpr int kSeconds = 10025;
inline constexpr int kCannotExtract = 10026;
inline constexpr int kQuitQuestion = 10029;
// "Cannot create a temporary directory; the puzzle can not be unpacked."
inline constexpr int kNoTempDir = 10030;
inline constexpr int kKeptGameQuestion = 10031;
inline constexpr int kCanNotKeep = 10032;       // "%s" is the reason
inline constexpr int kMakerHomePage = 11001;    // address
inline constexpr int kProductHomePage = 11002;  // address
inline constexpr int kPictureAuthorPage = 11003;
inline constexpr int kMusicAuthorPage = 11004;
inline constexpr int kAuthoringHomePage = 11005;

// Window texts.
inline constexpr int kAppTitle = 12000;          // "Tessora"
inline constexpr int kMainCaption = 12001;       // "Tessora Christmas Edition"
inline constexpr int kHelpFile = 12002;          // "tessora.hlp"
inline constexpr int kThumbnailCaption = 12003;  // "Thumbnail"
inline constexpr int kAboutCaption = 12004;      // "About"
// The words of the progress window's greeting banner: drawn into its picture in each language by
// tools/gen_demo_picture (res/progress), never shown as text.
inline constexpr int kGreetingTitle = 12005;  // "Merry Christmas"
inline constexpr int kGreetingLine = 12006;   // "Season's greetings from Tessora"
inline constexpr int kHowToPlay = 12010;
inline constexpr int kHowLeftClick = 12011;
inline constexpr int kHowRightClick = 12012;
inline constexpr int kHowCtrlClick = 12013;
inline constexpr int kStartGame = 12014;

// The About box.
inline constexpr int kAboutVersion = 12100;
inline constexpr int kAboutMaker = 12101;
inline constexpr int kAboutMakerLink = 12102;
inline constexpr int kAboutPictureCredit = 12103;
inline constexpr int kAboutPictureLink = 12104;
inline constexpr int kAboutMusicCredit = 12105;
inline constexpr int kAboutMusicLink = 12106;
inline constexpr int kAboutAuthoringText = 12107;
inline constexpr int kAboutAuthoringLink = 12108;
inline constexpr int kAboutFeature1 = 12110;  // nine lines, 12110 to 12118
inline constexpr int kAboutFeatureCount = 9;
inline constexpr int kAboutOk = 12120;

// Menu captions.
inline constexpr int kMenuGame = 13000;
inline constexpr int kMenuNewGame = 13001;
inline constexpr int kMenuExit = 13002;
inline constexpr int kMenuPieces = 13010;
inline constexpr int kMenuRandomEdge = 13011;
inline constexpr int kMenuArrangeGrid = 13012;
inline constexpr int kMenuRandom = 13013;
inline constexpr int kMenuOptions = 13020;
inline constexpr int kMenuShowThumbnail = 13021;
inline constexpr int kMenuShowGhost = 13022;
inline constexpr int kMenuFullScreen = 13023;
inline constexpr int kMenuSoundOn = 13024;
inline constexpr int kMenuMusicOn = 13025;
inline constexpr int kMenuSetBackground = 13026;
inline constexpr int kMenuHelp = 13030;
inline constexpr int kMenuMakerHomePage = 13031;
inline constexpr int kMenuProductHomePage = 13032;
inline constexpr int kMenuAbout = 13033;

// tessora-open (and tessora-pack, where the texts are the same).
inline constexpr int kOpenUsage = 14000;  // --help
inline constexpr int kOpenOnePicture = 14001;
inline constexpr int kOptionNeedsValue = 14002;  // "%s": the option
inline constexpr int kBadSize = 14003;           // "%s": the value given
inline constexpr int kBadArrange = 14004;
inline constexpr int kBadOnOff = 14005;  // the option, the value
inline constexpr int kUnknownOption = 14006;
inline constexpr int kNoPictureGiven = 14007;
inline constexpr int kTryHelp = 14008;  // "%s": the program
inline constexpr int kOpenNoPlayer = 14009;
inline constexpr int kOpenNoDisplay = 14010;
inline constexpr int kCannotOpenFile = 14011;  // the quoted path, the system's reason
inline constexpr int kOpenNotAFile = 14012;
inline constexpr int kOpenTooLarge = 14013;
inline constexpr int kCannotReadFile = 14014;
inline constexpr int kOpenNotAPicture = 14015;  // the quoted path, one of 14016 to 14021
inline constexpr int kPictureNotJpegOrBmp = 14016;
inline constexpr int kPictureBadBmp = 14017;
inline constexpr int kPictureBadJpeg = 14018;
inline constexpr int kPictureTooSmall = 14019;
inline constexpr int kPictureCannotTurn = 14020;
inline constexpr int kPictureNoMemory = 14021;
inline constexpr int kCacheCannotMakeFolder = 14022;
inline constexpr int kCacheNotAFolder = 14023;
inline constexpr int kCacheNotPrivate = 14024;
inline constexpr int kCacheCannotWrite = 14025;
inline constexpr int kCacheNoFolder = 14026;
inline constexpr int kCacheCannotReadPlayer = 14027;
inline constexpr int kOpenCannotMake = 14028;  // "%s": the reason
inline constexpr int kOpenCannotStart = 14029;
inline constexpr int kOpenNoPuzzleInProgram = 14030;  // the quoted path

// tessora-pack. The three texts of a kind are for the player, the picture and the music.
inline constexpr int kPackUsage = 15000;         // --help
inline constexpr int kPackCannotOpen = 15001;    // 15001 to 15003: the quoted path, the reason
inline constexpr int kPackCannotRead = 15004;    // 15004 to 15006
inline constexpr int kPackNotRegular = 15007;    // 15007 to 15009: the quoted path
inline constexpr int kPackChanged = 15010;       // 15010 to 15012
inline constexpr int kPackSameAsOutput = 15013;  // 15013 to 15015: the output's quoted path
inline constexpr int kPackCannotWrite = 15016;   // the quoted path, the reason
inline constexpr int kPackUnexpectedArgument = 15017;
inline constexpr int kPackBadSize = 15018;
inline constexpr int kPackBadScale = 15019;  // least, most, the value given
inline constexpr int kPackBadColor = 15020;
inline constexpr int kPackPictureRequired = 15021;
inline constexpr int kPackOutputRequired = 15022;
inline constexpr int kPackNoPlayerGiven = 15023;
inline constexpr int kPackNoOutputGiven = 15024;
inline constexpr int kPackBadArrangeValue = 15025;
inline constexpr int kPackBadScaleValue = 15026;
inline constexpr int kPackBadColorValue = 15027;
inline constexpr int kPackTextTooLong = 15028;  // the option, its length, the most
inline constexpr int kPackPictureTooLarge = 15029;
inline constexpr int kPackMusicTooLarge = 15030;
inline constexpr int kPackTogetherTooLarge = 15031;
inline constexpr int kPackNotJpegOrBmp = 15032;
inline constexpr int kPackNotMidi = 15033;
inline constexpr int kPackNoPlayerFound = 15034;
inline constexpr int kPackNoWindowsPlayerFound = 15035;
}  // namespace str

// The text of a string in the language in use, or empty when the number is unknown. A text that
// the language lacks is the English one.
std::string LoadString(int id);

// The unit word that goes with n: oneId's text for 1 and manyId's for other numbers in English;
// in other languages the form their grammar takes for n (Polish: 1 godzina, 2 godziny, 5 godzin).
std::string PluralText(int oneId, int manyId, uint64_t n);

// Every id of the table, ascending.
std::vector<int> TextIds();
// Whether the text has translations: addresses, the program's name and file names have none.
bool IsTranslatable(int id);

// --- The language ---------------------------------------------------------------------------
// Languages are named by their gettext codes: "en" (the texts as written above), "de", "pt_BR".
// English is in use until SetLanguage chooses another; the program does so once, at its start.

// "en" and then every translation compiled in.
std::vector<std::string_view> Languages();
// Uses the language named by code (one of Languages()); false, and English, for any other.
bool SetLanguage(std::string_view code);
std::string_view CurrentLanguage();

// The locale settings of the environment that choose the language of messages.
struct LocaleEnvironment {
  std::string Language;    // LANGUAGE: a list of languages, "de_DE:fr"
  std::string LcAll;       // LC_ALL
  std::string LcMessages;  // LC_MESSAGES
  std::string Lang;        // LANG
};
LocaleEnvironment LocaleEnvironmentOfProcess();

// The language for these settings, as gettext chooses: the locale is LC_ALL, else LC_MESSAGES,
// else LANG; under the C or POSIX locale the texts are English. Otherwise each entry of LANGUAGE
// in turn (or else the locale alone) names a language: the first we have is taken, "de_AT" gives
// "de", "pt" and "pt_PT" give "pt_BR", and an English entry gives English. "en" when nothing fits.
std::string ChooseLanguage(const LocaleEnvironment& env);
// The first language of a list that we have ("de_DE:fr", or Windows' "de-DE"), or "en".
std::string ChooseLanguageFromList(std::string_view list);

// Chooses the user's language once at start: from the locale settings on Linux, from the
// user's display language on Windows.
void UseUserLanguage();

// Replaces each "%s" or "%d" of fmt, in order, by the next argument (arguments are already
// text). A "%" followed by anything else stands as it is; missing arguments give empty text.
std::string FormatText(std::string_view fmt, std::initializer_list<std::string_view> args);

// The program's text of a string id: LoadString, with the arguments put in by FormatText when
// there are any.
std::string Text(int id, std::initializer_list<std::string_view> args = {});

}  // namespace tessora
