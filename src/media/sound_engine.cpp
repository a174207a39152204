#include "media/sound_engine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/resources.h"

namespace tessora {

namespace {

// Effects share one channel so that a newer sound cuts off an older one.
constexpr int kEffectsChannel = 0;
constexpr char kSoundFont[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// Mix_LoadMUS accepts a damaged MIDI file (FluidSynth parses it only when play starts), and its
// "music" then ends within milliseconds. Reporting that end would make the game load it again
// and again in a tight loop, so an end this soon after the start counts as a failure to play.
// Real MIDI music never ends this early: FluidSynth adds a tail of two seconds and more.
constexpr std::chrono::milliseconds kShortestMusic{500};

int64_t NowTicks() {
  return std::chrono::steady_clock::now().time_since_epoch().count();
}

bool IsRegularFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// Base directories of the desktop's data files, most important first.
std::vector<std::filesystem::path> DataDirs() {
  std::vector<std::filesystem::path> dirs;
  const char* home = std::getenv("XDG_DATA_HOME");
  if (home && *home) {
    dirs.emplace_back(home);
  } else if (const char* user = std::getenv("HOME"); user && *user) {
    dirs.emplace_back(std::filesystem::path(user) / ".local/share");
  }
  const char* list = std::getenv("XDG_DATA_DIRS");
  std::string_view rest = (list && *list) ? list : "/usr/local/share:/usr/share";
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string_view entry = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (!entry.empty() && entry.front() == '/') dirs.emplace_back(entry);  // relative: invalid
  }
  for (std::filesystem::path& dir : dirs)
    dir = dir.lexically_normal();
  return dirs;
}

// The "complete" event of the freedesktop sound theme, in the order its lookup prefers.
std::vector<std::filesystem::path> SolvedSoundCandidates() {
  std::vector<std::filesystem::path> files;
  for (const std::filesystem::path& dir : DataDirs()) {
    for (const char* name : {"complete.oga", "complete.ogg", "complete.wav"}) {
      std::filesystem::path file = dir / "sounds/freedesktop/stereo" / name;
      if (IsRegularFile(file)) files.push_back(std::move(file));
    }
  }
  return files;
}

// What tells one version of a file from another, as far as the file system keeps it.
struct FileStamp {
  std::uintmax_t size;
  std::filesystem::file_time_type written;
  bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> StampOf(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  const std::filesystem::file_time_type written = std::filesystem::last_write_time(path, error);
  if (error) return std::nullopt;
  return FileStamp{size, written};
}

}  // namespace

struct SoundEngine::Impl {
  std::function<void()> musicFinished;
  // Receives the end-of-music notice; lives on the thread that made the engine (the UI thread).
  QObject uiReceiver;

  bool owner = false;       // holds the one mixer slot
  bool sdlStarted = false;  // SDL's audio subsystem and Mix_Init are ours to undo
  bool available = false;   // the device is open
  Mix_Chunk* effect = nullptr;
  Mix_Music* music = nullptr;
  // The file music was loaded from, as it was then; empty without music.
  std::string musicPath;
  std::optional<FileStamp> musicStamp;
  int musicLoads = 0;
  // Changes whenever the program stops or replaces the music; a finished notice that was posted
  // before the change belongs to music the program no longer wants to hear about.
  std::atomic<uint64_t> musicGeneration{0};
  std::atomic<int64_t> musicStarted{0};  // steady_clock ticks

  // The mixer's finished hook is global, so one engine at a time owns the mixer.
  static std::atomic<Impl*> active;

  // Runs on SDL's audio thread (or inside Mix_HaltMusic) with the mixer locked: no Mix_* here.
  static void OnMusicFinished() {
    Impl* self = active.load();
    if (!self || !self->available) return;
    const uint64_t generation = self->musicGeneration.load();
    const std::chrono::steady_clock::duration played{NowTicks() - self->musicStarted.load()};
    if (played < kShortestMusic) return;
    QMetaObject::invokeMethod(
        &self->uiReceiver, [self, generation] { self->DeliverMusicFinished(generation); },
        Qt::QueuedConnection);
  }

  void DeliverMusicFinished(uint64_t generation) {
    if (generation != musicGeneration.load() || !musicFinished) return;
    musicFinished();
  }

  void PlayEffect(Mix_Chunk* chunk) {
    // The old chunk may be freed only once its channel no longer reads it.
    Mix_HaltChannel(kEffectsChannel);
    Mix_FreeChunk(effect);
    effect = chunk;
    Mix_PlayChannel(kEffectsChannel, chunk, 0);
  }

  void HaltMusic() {
    Mix_HaltMusic();  // calls the finished hook itself when music was playing
    ++musicGeneration;
  }
};

std::atomic<SoundEngine::Impl*> SoundEngine::Impl::active{nullptr};

SoundEngine::SoundEngine(std::function<void()> musicFinished) : impl_(std::make_unique<Impl>()) {
  Impl& d = *impl_;
  d.musicFinished = std::move(musicFinished);
  Impl* none = nullptr;
  if (!Impl::active.compare_exchange_strong(none, &d)) return;  // another engine plays
  d.owner = true;

  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C belongs to Qt
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  d.sdlStarted = true;
  // Whatever loaders are missing simply fail later, silently.
  Mix_Init(MIX_INIT_MID | MIX_INIT_OGG);
  if (IsRegularFile(kSoundFont)) Mix_SetSoundFonts(kSoundFont);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return;
  Mix_AllocateChannels(kEffectsChannel + 1);
  d.available = true;
  Mix_HookMusicFinished(&Impl::OnMusicFinished);
}

SoundEngine::~SoundEngine() {
  Impl& d = *impl_;
  ++d.musicGeneration;
  if (d.available) {
    // Unhooking takes the mixer's lock, so no hook is running once it returns.
    Mix_HookMusicFinished(nullptr);
    Mix_HaltMusic();
    Mix_FreeMusic(d.music);
    Mix_HaltChannel(-1);
    Mix_FreeChunk(d.effect);
    d.available = false;
    Mix_CloseAudio();
  }
  if (d.sdlStarted) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (d.owner) Impl::active.store(nullptr);
}

bool SoundEngine::Available() const {
  return impl_->available;
}

void SoundEngine::PlayFile(const std::string& path) {
  if (!impl_->available || path.empty()) return;
  // Loaded afresh each time: a file the user deleted must stay silent.
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (chunk) impl_->PlayEffect(chunk);
}

void SoundEngine::PlaySolved() {
  if (!impl_->available) return;
  for (const std::filesystem::path& file : SolvedSoundCandidates()) {
    // A theme file in a format this mixer cannot decode gives way to the next one.
    if (Mix_Chunk* chunk = Mix_LoadWAV(file.c_str())) {
      impl_->PlayEffect(chunk);
      return;
    }
  }
  const std::span<const uint8_t> jingle = FindResource(ResourceType::RcData, res::kSolvedWav);
  if (jingle.empty() || jingle.size() > INT_MAX) return;
  SDL_RWops* stream = SDL_RWFromConstMem(jingle.data(), static_cast<int>(jingle.size()));
  if (!stream) return;
  if (Mix_Chunk* chunk = Mix_LoadWAV_RW(stream, 1)) impl_->PlayEffect(chunk);
}

void SoundEngine::PlayMusic(const std::string& path) {
  Impl& d = *impl_;
  if (!d.available) return;
  d.HaltMusic();
  // The same file, unchanged since it was loaded (the loop starting it again at its end), is
  // played again from its beginning as it is: loading it loads the whole sound font as well,
  // which holds up the game for a noticeable moment every time round.
  const std::optional<FileStamp> stamp = path.empty() ? std::nullopt : StampOf(path);
  if (!d.music || !stamp || path != d.musicPath || stamp != d.musicStamp) {
    Mix_FreeMusic(d.music);
    d.music = nullptr;
    d.musicPath.clear();
    if (stamp) {
      d.music = Mix_LoadMUS(path.c_str());
      ++d.musicLoads;
    }
    if (d.music) {
      d.musicPath = path;
      d.musicStamp = stamp;
    }
  }
  // Played once: the game starts it again when it has finished.
  if (!d.music) return;
  d.musicStarted.store(NowTicks());
  Mix_PlayMusic(d.music, 1);
}

void SoundEngine::StopMusic() {
  Impl& d = *impl_;
  if (!d.available) return;
  // Also when the music has just ended: its pending notice must not start it again.
  d.HaltMusic();
}

bool SoundEngine::MusicPlaying() const {
  return impl_->available && Mix_PlayingMusic() != 0;
}

void SoundEngine::CloseMusic() {
  Impl& d = *impl_;
  if (!d.available) return;
  d.HaltMusic();
  Mix_FreeMusic(d.music);
  d.music = nullptr;
  d.musicPath.clear();
}

int SoundEngine::MusicLoads() const {
  return impl_->musicLoads;
}

}  // namespace tessora
