#include "platform/strings.h"

#include <vector>

namespace tessora {

namespace {

struct Entry {
  int id;
  const char* text;
};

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
};

}  // namespace

std::string LoadString(int id) {
  for (const Entry& e : kTable)
    if (e.id == id) return e.text;
  return {};
}

std::string FormatText(std::string_view fmt, std::initializer_list<std::string_view> args) {
  std::string out;
  auto next = args.begin();
  for (size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] == '%' && i + 1 < fmt.size() && (fmt[i + 1] == 's' || fmt[i + 1] == 'd')) {
      if (next != args.end()) out += *next++;
      ++i;
    } else {
      out += fmt[i];
    }
  }
  return out;
}

std::string Text(int id, std::initializer_list<std::string_view> args) {
  return args.size() == 0 ? LoadString(id) : FormatText(LoadString(id), args);
}

}  // namespace tessora
