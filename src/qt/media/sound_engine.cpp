#include "qt/media/sound_engine.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "platform/resources.h"
#include "qt/media/mixer_library.h"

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
// Nothing played for this long: the device is closed (an open device keeps SDL's audio thread
// mixing silence, and a sound server awake).
constexpr std::chrono::milliseconds kQuietClose{5000};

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

// What the opening thread did, handed over to the user-interface thread.
struct OpenResult {
  const MixerLibrary* mix = nullptr;
  bool sdlStarted = false;
  bool opened = false;
  // The music due when the opening began, loaded on the way (the sound font takes a while).
  bool musicTried = false;
  std::string musicPath;
  std::optional<FileStamp> musicStamp;
  Mix_Music* music = nullptr;
};

// An effect asked for before the device was open: a file, or the "solved" sound.
struct SolvedSound {};
using PendingEffect = std::variant<std::string, SolvedSound>;

}  // namespace

struct SoundEngine::Impl {
  enum class State {
    Unopened,  // nothing loaded, nothing tried
    Opening,   // the opening thread runs; no Mix_* call on this thread meanwhile
    Open,
    Quiet,   // the device was closed after a quiet while; the library stays loaded
    Silent,  // no library, no device, or another engine holds the mixer
  };

  std::function<void()> musicFinished;
  // Receives the notices of the audio and opening threads; lives on the thread that made the
  // engine (the UI thread).
  QObject uiReceiver;
  QTimer quietTimer;

  const MixerLibrary* mix = nullptr;
  State state = State::Unopened;
  bool owner = false;       // holds the one mixer slot
  bool sdlStarted = false;  // SDL's audio subsystem and Mix_Init are ours to undo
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

  // Asked for while the device opens.
  std::optional<PendingEffect> pendingEffect;
  std::optional<std::string> pendingMusic;
  bool dropOpenedMusic = false;  // the music was closed while the device opened

  std::thread opener;
  std::mutex openMutex;
  OpenResult openResult;  // guarded by openMutex

  // The mixer's hooks are global, so one engine at a time owns the mixer.
  static std::atomic<Impl*> active;

  // Runs on SDL's audio thread (or inside Mix_HaltMusic) with the mixer locked: no Mix_* here.
  static void OnMusicFinished() {
    Impl* self = active.load();
    if (!self) return;
    const uint64_t generation = self->musicGeneration.load();
    const std::chrono::steady_clock::duration played{NowTicks() - self->musicStarted.load()};
    if (played < kShortestMusic) return;
    QMetaObject::invokeMethod(
        &self->uiReceiver, [self, generation] { self->DeliverMusicFinished(generation); },
        Qt::QueuedConnection);
  }

  // The same for the effects channel.
  static void OnChannelFinished(int) {
    Impl* self = active.load();
    if (!self) return;
    QMetaObject::invokeMethod(
        &self->uiReceiver, [self] { self->CloseWhenQuiet(); }, Qt::QueuedConnection);
  }

  void DeliverMusicFinished(uint64_t generation) {
    if (generation == musicGeneration.load() && musicFinished) musicFinished();
    CloseWhenQuiet();
  }

  [[nodiscard]] bool Playing() const {
    return state == State::Open && (mix->Playing(-1) != 0 || mix->PlayingMusic() != 0);
  }

  // Closes the device once nothing has played for a quiet while.
  void CloseWhenQuiet() {
    if (state == State::Open && !Playing()) quietTimer.start();
  }

  void CloseDevice() {
    if (state != State::Open || Playing()) return;
    HaltMusic();
    mix->FreeMusic(music);
    music = nullptr;
    musicPath.clear();
    mix->HaltChannel(-1);
    mix->FreeChunk(effect);
    effect = nullptr;
    mix->CloseAudio();
    state = State::Quiet;
  }

  // Starts opening the device on a thread of its own; what is due meanwhile waits in pending*.
  void StartOpening() {
    const bool first = state == State::Unopened;
    state = State::Opening;
    dropOpenedMusic = false;
    std::string musicFile = pendingMusic.value_or(std::string());
    opener = std::thread([this, first, musicFile = std::move(musicFile)] {
      OpenResult r = Open(first, musicFile);
      if (r.mix && r.mix->TLSCleanup) r.mix->TLSCleanup();
      {
        const std::lock_guard lock(openMutex);
        openResult = r;
      }
      QMetaObject::invokeMethod(
          &uiReceiver, [this] { FinishOpening(); }, Qt::QueuedConnection);
    });
  }

  // On the opening thread.
  static OpenResult Open(bool first, const std::string& musicFile) {
    OpenResult r;
    r.mix = LoadMixerLibrary();
    if (!r.mix) return r;
    const MixerLibrary& m = *r.mix;
    if (first) {
      m.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C belongs to Qt
      if (m.InitSubSystem(SDL_INIT_AUDIO) != 0) return r;
      r.sdlStarted = true;
      // Whatever loaders are missing simply fail later, silently.
      m.Init(MIX_INIT_MID | MIX_INIT_OGG);
      if (IsRegularFile(kSoundFont)) m.SetSoundFonts(kSoundFont);
    }
    if (m.OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return r;
    m.AllocateChannels(kEffectsChannel + 1);
    m.HookMusicFinished(&Impl::OnMusicFinished);
    m.ChannelFinished(&Impl::OnChannelFinished);
    r.opened = true;
    if (!musicFile.empty()) {
      r.musicTried = true;
      r.musicPath = musicFile;
      r.musicStamp = StampOf(musicFile);
      if (r.musicStamp) r.music = m.LoadMUS(musicFile.c_str());
    }
    return r;
  }

  // Back on the user-interface thread: takes over what the opening thread did and plays what is
  // due. Runs once per opening (the queued notice finds nothing to do after a wait for it).
  void FinishOpening(bool playPending = true) {
    if (!opener.joinable()) return;
    opener.join();
    OpenResult r;
    {
      const std::lock_guard lock(openMutex);
      r = std::exchange(openResult, OpenResult{});
    }
    if (r.mix) mix = r.mix;
    sdlStarted = sdlStarted || r.sdlStarted;
    if (!r.opened) {
      state = State::Silent;
      pendingEffect.reset();
      pendingMusic.reset();
      return;
    }
    state = State::Open;
    if (r.musicTried) {
      if (r.musicStamp) ++musicLoads;
      if (r.music && !dropOpenedMusic) {
        music = r.music;
        musicPath = r.musicPath;
        musicStamp = r.musicStamp;
      } else {
        mix->FreeMusic(r.music);
      }
    }
    if (playPending) {
      if (pendingMusic) PlayMusicNow(*pendingMusic);
      if (pendingEffect) {
        if (const auto* file = std::get_if<std::string>(&*pendingEffect))
          PlayFileNow(*file);
        else
          PlaySolvedNow();
      }
    }
    pendingMusic.reset();
    pendingEffect.reset();
    CloseWhenQuiet();
  }

  // Whether a request can be served now; otherwise it waits for the device (opened if need be)
  // or, without one, is dropped.
  bool ReadyOrPending() {
    if (state == State::Open) {
      quietTimer.stop();
      return true;
    }
    if (state == State::Unopened || state == State::Quiet) StartOpening();
    return false;
  }

  void PlayEffect(Mix_Chunk* chunk) {
    // The old chunk may be freed only once its channel no longer reads it.
    mix->HaltChannel(kEffectsChannel);
    mix->FreeChunk(effect);
    effect = chunk;
    mix->PlayChannel(kEffectsChannel, chunk, 0);
  }

  void PlayFileNow(const std::string& path) {
    // Loaded afresh each time: a file the user deleted must stay silent.
    if (Mix_Chunk* chunk = mix->LoadWAV(path.c_str())) PlayEffect(chunk);
  }

  void PlaySolvedNow() {
    for (const std::filesystem::path& file : SolvedSoundCandidates()) {
      // A theme file in a format this mixer cannot decode gives way to the next one.
      if (Mix_Chunk* chunk = mix->LoadWAV(file.c_str())) {
        PlayEffect(chunk);
        return;
      }
    }
    const std::span<const uint8_t> jingle = FindResource(ResourceType::RcData, res::kSolvedWav);
    if (jingle.empty() || jingle.size() > INT_MAX) return;
    SDL_RWops* stream = mix->RWFromConstMem(jingle.data(), static_cast<int>(jingle.size()));
    if (!stream) return;
    if (Mix_Chunk* chunk = mix->LoadWAV_RW(stream, 1)) PlayEffect(chunk);
  }

  void PlayMusicNow(const std::string& path) {
    HaltMusic();
    // The same file, unchanged since it was loaded (the loop starting it again at its end), is
    // played again from its beginning as it is: loading it loads the whole sound font as well,
    // which holds up the game for a noticeable moment every time round.
    const std::optional<FileStamp> stamp = path.empty() ? std::nullopt : StampOf(path);
    if (!music || !stamp || path != musicPath || stamp != musicStamp) {
      mix->FreeMusic(music);
      music = nullptr;
      musicPath.clear();
      if (stamp) {
        music = mix->LoadMUS(path.c_str());
        ++musicLoads;
      }
      if (music) {
        musicPath = path;
        musicStamp = stamp;
      }
    }
    // Played once: the game starts it again when it has finished.
    if (!music) return;
    musicStarted.store(NowTicks());
    mix->PlayMusic(music, 1);
  }

  void HaltMusic() {
    mix->HaltMusic();  // calls the finished hook itself when music was playing
    ++musicGeneration;
  }
};

std::atomic<SoundEngine::Impl*> SoundEngine::Impl::active{nullptr};

SoundEngine::SoundEngine(std::function<void()> musicFinished) : impl_(std::make_unique<Impl>()) {
  Impl& d = *impl_;
  d.musicFinished = std::move(musicFinished);
  d.quietTimer.setSingleShot(true);
  d.quietTimer.setInterval(kQuietClose);
  QObject::connect(&d.quietTimer, &QTimer::timeout, &d.uiReceiver, [&d] { d.CloseDevice(); });
  Impl* none = nullptr;
  if (!Impl::active.compare_exchange_strong(none, &d)) {
    d.state = Impl::State::Silent;  // another engine plays
    return;
  }
  d.owner = true;
}

SoundEngine::~SoundEngine() {
  Impl& d = *impl_;
  d.FinishOpening(false);
  d.quietTimer.stop();
  ++d.musicGeneration;
  if (d.state == Impl::State::Open) {
    // Unhooking takes the mixer's lock, so no hook is running once it returns.
    d.mix->HookMusicFinished(nullptr);
    d.mix->ChannelFinished(nullptr);
    d.mix->HaltMusic();
    d.mix->FreeMusic(d.music);
    d.mix->HaltChannel(-1);
    d.mix->FreeChunk(d.effect);
    d.mix->CloseAudio();
  }
  if (d.sdlStarted) {
    d.mix->Quit();
    d.mix->QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (d.owner) Impl::active.store(nullptr);
}

bool SoundEngine::Available() const {
  Impl& d = *impl_;
  if (d.state == Impl::State::Unopened) d.StartOpening();
  d.FinishOpening();
  return d.state == Impl::State::Open || d.state == Impl::State::Quiet;
}

bool SoundEngine::DeviceOpen() const {
  return impl_->state == Impl::State::Open;
}

void SoundEngine::SetQuietClose(std::chrono::milliseconds quiet) {
  impl_->quietTimer.setInterval(quiet);
}

void SoundEngine::PlayFile(const std::string& path) {
  Impl& d = *impl_;
  if (d.state == Impl::State::Silent || path.empty()) return;
  if (d.ReadyOrPending())
    d.PlayFileNow(path);
  else
    d.pendingEffect = path;
}

void SoundEngine::PlaySolved() {
  Impl& d = *impl_;
  if (d.state == Impl::State::Silent) return;
  if (d.ReadyOrPending())
    d.PlaySolvedNow();
  else
    d.pendingEffect = SolvedSound{};
}

void SoundEngine::PlayMusic(const std::string& path) {
  Impl& d = *impl_;
  if (d.state == Impl::State::Silent) return;
  if (d.state == Impl::State::Open) {
    d.quietTimer.stop();
    d.PlayMusicNow(path);
    d.CloseWhenQuiet();  // when there was nothing to play
    return;
  }
  ++d.musicGeneration;
  // A file that is not there (or no file) plays nothing: no reason to open the device for it.
  if (path.empty() || !StampOf(path)) {
    d.pendingMusic.reset();
    d.dropOpenedMusic = true;
    return;
  }
  d.pendingMusic = path;
  if (d.state != Impl::State::Opening) d.StartOpening();
}

void SoundEngine::StopMusic() {
  Impl& d = *impl_;
  if (d.state == Impl::State::Open) {
    // Also when the music has just ended: its pending notice must not start it again.
    d.HaltMusic();
    d.CloseWhenQuiet();
  } else {
    ++d.musicGeneration;
    d.pendingMusic.reset();
  }
}

bool SoundEngine::MusicPlaying() const {
  const Impl& d = *impl_;
  if (d.state == Impl::State::Opening) return d.pendingMusic.has_value();
  return d.state == Impl::State::Open && d.mix->PlayingMusic() != 0;
}

void SoundEngine::CloseMusic() {
  Impl& d = *impl_;
  if (d.state == Impl::State::Open) {
    d.HaltMusic();
    d.mix->FreeMusic(d.music);
    d.music = nullptr;
    d.musicPath.clear();
    d.CloseWhenQuiet();
  } else {
    ++d.musicGeneration;
    d.pendingMusic.reset();
    d.dropOpenedMusic = true;
  }
}

int SoundEngine::MusicLoads() const {
  return impl_->musicLoads;
}

}  // namespace tessora
