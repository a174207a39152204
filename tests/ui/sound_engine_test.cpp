#include "qt/media/sound_engine.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/resources.h"

namespace tessora {
namespace {

namespace fs = std::filesystem;

constexpr char kSoundFont[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// The engine mixes 16-bit stereo; the disk driver writes exactly that.
constexpr int kOutputChannels = 2;
constexpr int kOutputRate = 44100;
// FluidSynth dithers its output, so even a synthesiser that plays no note may leave +-1.
constexpr int kInaudible = 4;

// Sets environment variables for one test and puts the old values back afterwards.
class ScopedEnv {
 public:
  ~ScopedEnv() {
    for (const auto& [name, old] : saved_) {
      if (old) {
        setenv(name.c_str(), old->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  void Set(const std::string& name, const std::string& value) {
    if (!saved_.contains(name)) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void AppendLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

struct WavFormat {
  int bits;  // 8 or 16
  int channels;
  int rate;
};

// A PCM RIFF WAVE file; sample(frame) gives the value on the 16-bit scale for every channel.
std::string MakeWav(WavFormat format, int frames, const std::function<int(int)>& sample) {
  std::string data;
  for (int frame = 0; frame < frames; ++frame) {
    const int value = std::clamp(sample(frame), -32768, 32767);
    for (int channel = 0; channel < format.channels; ++channel) {
      if (format.bits == 8) {
        data.push_back(static_cast<char>((value >> 8) + 128));
      } else {
        AppendLe(data, static_cast<uint16_t>(value), 2);
      }
    }
  }
  const int blockAlign = format.channels * format.bits / 8;
  std::string wav = "RIFF";
  AppendLe(wav, static_cast<uint32_t>(36 + data.size()), 4);
  wav += "WAVEfmt ";
  AppendLe(wav, 16, 4);
  AppendLe(wav, 1, 2);  // PCM
  AppendLe(wav, format.channels, 2);
  AppendLe(wav, format.rate, 4);
  AppendLe(wav, format.rate * blockAlign, 4);
  AppendLe(wav, blockAlign, 2);
  AppendLe(wav, format.bits, 2);
  wav += "data";
  AppendLe(wav, static_cast<uint32_t>(data.size()), 4);
  return wav + data;
}

std::string ToneWav(WavFormat format, double seconds) {
  const double step = 2 * 3.14159265358979 * 440.0 / format.rate;
  return MakeWav(format, static_cast<int>(seconds * format.rate),
                 [step](int frame) { return static_cast<int>(12000 * std::sin(step * frame)); });
}

// A constant level is easy to recognise in the mixed output.
std::string LevelWav(int level, double seconds) {
  return MakeWav({16, 2, kOutputRate}, static_cast<int>(seconds * kOutputRate),
                 [level](int) { return level; });
}

// A one-track MIDI file (96 ticks a quarter note at 120 bpm) of short piano notes.
std::string MakeMidi(int notes, int ticksPerNote) {
  std::string track;
  auto add = [&track](std::initializer_list<int> bytes) {
    for (int b : bytes)
      track.push_back(static_cast<char>(b));
  };
  add({0x00, 0xC0, 0x00});
  for (int i = 0; i < notes; ++i) {
    const int key = 60 + (i % 8) * 2;
    add({0x00, 0x90, key, 0x70});
    add({ticksPerNote & 0x7F, 0x80, key, 0x00});
  }
  add({0x00, 0xFF, 0x2F, 0x00});
  std::string midi = "MThd";
  AppendLe(midi, 0x06000000, 4);  // big-endian 6
  midi += std::string("\x00\x00\x00\x01\x00\x60", 6);
  midi += "MTrk";
  const auto size = static_cast<uint32_t>(track.size());
  for (int shift = 24; shift >= 0; shift -= 8)
    midi.push_back(static_cast<char>(size >> shift));
  return midi + track;
}

std::vector<int16_t> ReadSamples(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<int16_t> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                      (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
  }
  return samples;
}

int Peak(const std::vector<int16_t>& samples, size_t begin = 0) {
  int peak = 0;
  for (size_t i = begin; i < samples.size(); ++i)
    peak = std::max(peak, std::abs(samples[i]));
  return peak;
}

// Whether the output holds at least a tenth of a second of the given constant level.
bool HoldsLevel(const std::vector<int16_t>& samples, int level) {
  size_t run = 0;
  for (int16_t s : samples) {
    run = std::abs(s - level) <= 64 ? run + 1 : 0;
    if (run >= kOutputRate / 10 * kOutputChannels) return true;
  }
  return false;
}

// Keeps the Qt event loop turning (queued notices arrive here) until pred holds or time is up.
bool PumpUntil(const std::function<bool()>& pred, int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (!pred()) {
    if (timer.elapsed() >= milliseconds) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  return true;
}

void Pump(int milliseconds) {
  PumpUntil([] { return false; }, milliseconds);
}

class SoundEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tessora-sound-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    output_ = dir_ / "out.raw";
    // No theme sound of this machine or user may leak into a test.
    env_.Set("XDG_DATA_HOME", (dir_ / "home").string());
    env_.Set("XDG_DATA_DIRS", (dir_ / "system").string());
  }
  void TearDown() override {
    engine_.reset();
    std::error_code error;
    fs::remove_all(dir_, error);
  }

  void OpenEngine(const std::string& driver) {
    env_.Set("SDL_AUDIODRIVER", driver);
    env_.Set("SDL_DISKAUDIOFILE", output_.string());
    engine_ = std::make_unique<SoundEngine>([this] {
      ++finished_;
      finishedOnUiThread_ = QThread::currentThread() == QCoreApplication::instance()->thread();
      if (onFinished_) onFinished_();
    });
  }
  // The disk driver writes everything mixed into output_, in real time.
  void OpenDiskEngine() {
    OpenEngine("disk");
    ASSERT_TRUE(engine_->Available());
  }
  std::vector<int16_t> CloseAndReadOutput() {
    engine_.reset();
    return ReadSamples(output_);
  }
  fs::path Put(const std::string& name, const std::string& bytes) {
    WriteFile(dir_ / name, bytes);
    return dir_ / name;
  }

  ScopedEnv env_;
  fs::path dir_;
  fs::path output_;
  std::unique_ptr<SoundEngine> engine_;
  int finished_ = 0;
  bool finishedOnUiThread_ = false;
  std::function<void()> onFinished_;
};

TEST_F(SoundEngineTest, PlayFileMakesSoundInTheGamesFormats) {
  const struct {
    const char* name;
    WavFormat format;
  } cases[] = {
      {"8-bit mono 11025 Hz", {8, 1, 11025}},
      {"8-bit mono 44100 Hz", {8, 1, 44100}},
      {"16-bit stereo 44100 Hz", {16, 2, 44100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenDiskEngine();
    engine_->PlayFile(Put("tone.wav", ToneWav(c.format, 0.2)).string());
    Pump(400);
    const std::vector<int16_t> samples = CloseAndReadOutput();
    EXPECT_GT(Peak(samples), 5000);
  }
}

TEST_F(SoundEngineTest, UnplayableFileGivesSilence) {
  const std::string wav = ToneWav({16, 1, 22050}, 0.2);
  const struct {
    const char* name;
    std::optional<std::string> bytes;  // nullopt: no such file
  } cases[] = {
      {"missing", std::nullopt},
      {"empty", std::string()},
      {"not a sound", std::string("just some text, no RIFF here\n")},
      {"cut inside the format header", wav.substr(0, 30)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir_ / "effect.wav";
    fs::remove(path);
    if (c.bytes) WriteFile(path, *c.bytes);
    OpenDiskEngine();
    engine_->PlayFile(path.string());
    Pump(300);
    const std::vector<int16_t> samples = CloseAndReadOutput();
    ASSERT_FALSE(samples.empty()) << "the device wrote nothing at all";
    EXPECT_EQ(Peak(samples), 0);
  }
}

TEST_F(SoundEngineTest, DirectoryInsteadOfFileGivesSilence) {
  fs::create_directories(dir_ / "folder.wav");
  OpenDiskEngine();
  engine_->PlayFile((dir_ / "folder.wav").string());
  engine_->PlayFile("");
  Pump(300);
  const std::vector<int16_t> samples = CloseAndReadOutput();
  ASSERT_FALSE(samples.empty());
  EXPECT_EQ(Peak(samples), 0);
}

TEST_F(SoundEngineTest, NewerEffectCutsOffOlder) {
  // Levels that tell the older sound, the newer one and the two mixed together apart.
  const fs::path older = Put("older.wav", LevelWav(8000, 1.0));
  const fs::path newer = Put("newer.wav", LevelWav(16000, 0.15));
  auto isOlder = [](int16_t s) { return s > 4000 && s < 12000; };
  auto isNewer = [](int16_t s) { return s >= 12000 && s < 20000; };
  auto isBoth = [](int16_t s) { return s >= 20000; };
  OpenDiskEngine();
  engine_->PlayFile(older.string());
  Pump(250);
  engine_->PlayFile(newer.string());
  Pump(1100);  // past the end the older sound would have had
  const std::vector<int16_t> samples = CloseAndReadOutput();

  const auto newerStart = std::find_if(samples.begin(), samples.end(), isNewer);
  EXPECT_TRUE(std::none_of(samples.begin(), samples.end(), isBoth))
      << "the two sounds played at the same time";
  ASSERT_NE(newerStart, samples.end()) << "the newer sound never played alone";
  EXPECT_TRUE(std::any_of(samples.begin(), newerStart, isOlder)) << "the older sound never played";
  EXPECT_TRUE(std::none_of(newerStart, samples.end(), isOlder))
      << "the older sound went on after the newer one started";
}

TEST_F(SoundEngineTest, FileDeletedAfterPlayingOnceStaysSilent) {
  const fs::path path = Put("pop.wav", LevelWav(8000, 0.1));
  OpenDiskEngine();
  engine_->PlayFile(path.string());
  Pump(400);
  fs::remove(path);
  engine_->PlayFile(path.string());
  Pump(400);
  const std::vector<int16_t> samples = CloseAndReadOutput();
  const auto loud =
      std::count_if(samples.begin(), samples.end(), [](int16_t s) { return s > 4000; });
  const int onePlay = kOutputRate / 10 * kOutputChannels;
  EXPECT_GT(loud, onePlay / 2);
  EXPECT_LT(loud, onePlay * 3 / 2) << "the deleted file played a second time";
}

TEST_F(SoundEngineTest, SolvedPlaysTheDesktopsCompleteSound) {
  constexpr int kWanted = 12000;
  constexpr int kOther = -12000;
  enum Content { kWantedWav, kOtherWav, kNotOgg };
  const struct {
    const char* name;
    std::vector<std::pair<const char*, Content>> files;  // under dir_
  } cases[] = {
      {"wav in the system theme", {{"system/sounds/freedesktop/stereo/complete.wav", kWantedWav}}},
      {"undecodable oga gives way to the wav",
       {{"system/sounds/freedesktop/stereo/complete.oga", kNotOgg},
        {"system/sounds/freedesktop/stereo/complete.wav", kWantedWav}}},
      {"the user's data directory comes first",
       {{"home/sounds/freedesktop/stereo/complete.wav", kWantedWav},
        {"system/sounds/freedesktop/stereo/complete.wav", kOtherWav}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ / "home");
    fs::remove_all(dir_ / "system");
    for (const auto& [name, content] : c.files) {
      WriteFile(dir_ / name, content == kWantedWav  ? LevelWav(kWanted, 0.3)
                             : content == kOtherWav ? LevelWav(kOther, 0.3)
                                                    : std::string("OggS, but no Ogg stream"));
    }
    OpenDiskEngine();
    engine_->PlaySolved();
    Pump(500);
    const std::vector<int16_t> samples = CloseAndReadOutput();
    EXPECT_TRUE(HoldsLevel(samples, kWanted));
    EXPECT_FALSE(HoldsLevel(samples, kOther));
  }
}

TEST_F(SoundEngineTest, SolvedSearchesEveryListedDataDirectory) {
  env_.Set("XDG_DATA_DIRS",
           (dir_ / "first").string() + ":relative/ignored:" + (dir_ / "second").string() + "/");
  WriteFile(dir_ / "second/sounds/freedesktop/stereo/complete.wav", LevelWav(12000, 0.3));
  OpenDiskEngine();
  engine_->PlaySolved();
  Pump(500);
  EXPECT_TRUE(HoldsLevel(CloseAndReadOutput(), 12000));
}

TEST_F(SoundEngineTest, SolvedWithoutThemeFallsBackToOwnJingle) {
  const bool haveJingle = !FindResource(ResourceType::RcData, res::kSolvedWav).empty();
  OpenDiskEngine();
  engine_->PlaySolved();
  Pump(700);
  const std::vector<int16_t> samples = CloseAndReadOutput();
  ASSERT_FALSE(samples.empty());
  if (haveJingle) {
    EXPECT_GT(Peak(samples), 1000);
  } else {
    EXPECT_EQ(Peak(samples), 0);
  }
}

TEST_F(SoundEngineTest, MidiMusicSoundsAndRequestedStopIsNotReported) {
  if (!fs::exists(kSoundFont)) GTEST_SKIP() << "no soundfont at " << kSoundFont;
  const fs::path midi = Put("tessora.mid", MakeMidi(16, 48));  // 4 s of notes
  const struct {
    const char* name;
    void (SoundEngine::*stop)();
  } cases[] = {
      {"StopMusic", &SoundEngine::StopMusic},
      {"CloseMusic", &SoundEngine::CloseMusic},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    finished_ = 0;
    OpenDiskEngine();
    engine_->PlayMusic(midi.string());
    EXPECT_TRUE(engine_->MusicPlaying());
    Pump(700);
    (engine_.get()->*c.stop)();
    EXPECT_FALSE(engine_->MusicPlaying());
    const auto bytesAtStop = static_cast<size_t>(fs::file_size(output_));
    Pump(700);
    EXPECT_EQ(finished_, 0) << "a stop the program asked for was reported as the music's end";
    const std::vector<int16_t> samples = CloseAndReadOutput();

    // Allow for what the mixer and the file buffer held at the stop.
    const size_t silentFrom = bytesAtStop / 2 + 8192 * kOutputChannels;
    ASSERT_GT(samples.size(), silentFrom + kOutputRate / 10);
    EXPECT_GT(Peak(std::vector<int16_t>(samples.begin(), samples.begin() + bytesAtStop / 2)), 500)
        << "the music made no sound";
    EXPECT_EQ(Peak(samples, silentFrom), 0) << "the music went on after the stop";
  }
}

TEST_F(SoundEngineTest, MusicThatEndsIsReportedOnceOnTheUiThread) {
  if (!fs::exists(kSoundFont)) GTEST_SKIP() << "no soundfont at " << kSoundFont;
  const fs::path midi = Put("tessora.mid", MakeMidi(2, 24));  // 0.25 s of notes, then the tail
  OpenEngine("dummy");
  ASSERT_TRUE(engine_->Available());
  bool playingAfterRestart = false;
  onFinished_ = [&] {
    // What the game does: start the music again from inside the notice.
    engine_->PlayMusic(midi.string());
    playingAfterRestart = engine_->MusicPlaying();
    engine_->StopMusic();
  };
  engine_->PlayMusic(midi.string());
  Pump(100);
  engine_->PlayMusic(midi.string());  // replacing the music is no end of it either
  ASSERT_TRUE(PumpUntil([this] { return finished_ > 0; }, 7000)) << "the end was never reported";
  Pump(300);
  EXPECT_EQ(finished_, 1);
  EXPECT_TRUE(finishedOnUiThread_);
  EXPECT_TRUE(playingAfterRestart);
  EXPECT_FALSE(engine_->MusicPlaying());
}

// Found by the random-input test: every time round the loop the music was loaded again, and
// with it the whole sound font, holding up the game each time (for seconds on a busy machine).
TEST_F(SoundEngineTest, MusicStartedAgainAtItsEndPlaysWithoutLoadingAgain) {
  if (!fs::exists(kSoundFont)) GTEST_SKIP() << "no soundfont at " << kSoundFont;
  const fs::path midi = Put("tessora.mid", MakeMidi(2, 24));  // 0.25 s of notes, then the tail
  OpenDiskEngine();
  engine_->PlayMusic(midi.string());
  ASSERT_TRUE(PumpUntil([this] { return finished_ > 0; }, 7000)) << "the end was never reported";
  const auto bytesAtEnd = static_cast<size_t>(fs::file_size(output_));
  // What the game does at the end: start it again.
  engine_->PlayMusic(midi.string());
  EXPECT_TRUE(engine_->MusicPlaying());
  EXPECT_EQ(engine_->MusicLoads(), 1);
  Pump(700);
  const auto bytesAtChange = static_cast<size_t>(fs::file_size(output_));

  // A file changed since is loaded anew; a file gone is silence.
  WriteFile(midi, MakeMidi(3, 24));
  engine_->PlayMusic(midi.string());
  EXPECT_TRUE(engine_->MusicPlaying());
  EXPECT_EQ(engine_->MusicLoads(), 2);
  fs::remove(midi);
  engine_->PlayMusic(midi.string());
  EXPECT_FALSE(engine_->MusicPlaying());
  EXPECT_EQ(engine_->MusicLoads(), 2);

  // Started again, the music sounds again from its first notes.
  const std::vector<int16_t> samples = CloseAndReadOutput();
  ASSERT_GT(samples.size(), bytesAtChange / 2);
  EXPECT_GT(Peak(std::vector<int16_t>(samples.begin() + std::ptrdiff_t(bytesAtEnd / 2),
                                      samples.begin() + std::ptrdiff_t(bytesAtChange / 2))),
            500)
      << "the music started again made no sound";
}

TEST_F(SoundEngineTest, UnplayableMusicIsSilentAndNeverReportsAnEnd) {
  std::string brokenTrack = MakeMidi(4, 48);
  brokenTrack.replace(30, 8, "\xF7\xFF\xFF\xFF\xFF\x90\x90\x90");
  const struct {
    const char* name;
    std::optional<std::string> bytes;
  } cases[] = {
      {"missing", std::nullopt},
      {"empty", std::string()},
      {"not music", std::string("MThd but nothing else")},
      {"broken track", brokenTrack},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    finished_ = 0;
    const fs::path path = dir_ / "tessora.mid";
    fs::remove(path);
    if (c.bytes) WriteFile(path, *c.bytes);
    OpenDiskEngine();
    engine_->PlayMusic(path.string());
    Pump(400);
    EXPECT_FALSE(engine_->MusicPlaying());
    // A reported end would make the game load the file again at once, over and over.
    EXPECT_EQ(finished_, 0);
    const std::vector<int16_t> samples = CloseAndReadOutput();
    ASSERT_FALSE(samples.empty());
    EXPECT_LE(Peak(samples), kInaudible);
  }
}

TEST_F(SoundEngineTest, WithoutDeviceEveryCallIsHarmless) {
  const fs::path wav = Put("pop.wav", ToneWav({8, 1, 11025}, 0.2));
  const fs::path midi = Put("tessora.mid", MakeMidi(2, 24));
  WriteFile(dir_ / "system/sounds/freedesktop/stereo/complete.wav", LevelWav(12000, 0.2));
  OpenEngine("nonexistent");
  EXPECT_FALSE(engine_->Available());
  engine_->PlayFile(wav.string());
  engine_->PlaySolved();
  engine_->PlayMusic(midi.string());
  EXPECT_FALSE(engine_->MusicPlaying());
  engine_->StopMusic();
  engine_->PlayMusic(midi.string());
  engine_->CloseMusic();
  engine_->CloseMusic();
  Pump(200);
  EXPECT_EQ(finished_, 0);
  engine_.reset();

  // The failed start left nothing behind that spoils the next engine.
  OpenDiskEngine();
  engine_->PlayFile(wav.string());
  Pump(400);
  EXPECT_GT(Peak(CloseAndReadOutput()), 5000);
}

// The audio stack is loaded and the device opened only when a sound is due, on a thread of its
// own: what is asked for meanwhile must play once it is open, not be lost.
TEST_F(SoundEngineTest, EffectAskedForBeforeTheDeviceIsOpenPlays) {
  constexpr int kOlder = 8000;
  constexpr int kNewer = 16000;
  WriteFile(dir_ / "system/sounds/freedesktop/stereo/complete.wav", LevelWav(kNewer, 0.3));
  const fs::path older = Put("older.wav", LevelWav(kOlder, 0.3));
  const fs::path newer = Put("newer.wav", LevelWav(kNewer, 0.3));
  const struct {
    const char* name;
    std::function<void(SoundEngine&)> ask;
  } cases[] = {
      {"a file", [&](SoundEngine& e) { e.PlayFile(newer.string()); }},
      {"the solved sound", [](SoundEngine& e) { e.PlaySolved(); }},
      {"the newer of two files",
       [&](SoundEngine& e) {
         e.PlayFile(older.string());
         e.PlayFile(newer.string());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(output_);
    OpenEngine("disk");
    // Nothing is opened before a sound is due.
    EXPECT_FALSE(engine_->DeviceOpen());
    Pump(50);
    EXPECT_FALSE(fs::exists(output_)) << "the device was opened before any sound was due";
    c.ask(*engine_);
    ASSERT_TRUE(PumpUntil([this] { return engine_->DeviceOpen(); }, 10000));
    Pump(500);
    const std::vector<int16_t> samples = CloseAndReadOutput();
    EXPECT_TRUE(HoldsLevel(samples, kNewer)) << "the sound asked for before the device was open";
    EXPECT_FALSE(HoldsLevel(samples, kOlder)) << "the older sound was not cut off by the newer";
  }
}

TEST_F(SoundEngineTest, MusicAskedForBeforeTheDeviceIsOpen) {
  if (!fs::exists(kSoundFont)) GTEST_SKIP() << "no soundfont at " << kSoundFont;
  const fs::path midi = Put("tessora.mid", MakeMidi(16, 48));  // 4 s of notes
  const struct {
    const char* name;
    void (SoundEngine::*then)();  // called while the device opens; nullptr: none
    bool plays;
  } cases[] = {
      {"played", nullptr, true},
      {"stopped again", &SoundEngine::StopMusic, false},
      {"closed again", &SoundEngine::CloseMusic, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    finished_ = 0;
    fs::remove(output_);
    OpenEngine("disk");
    engine_->PlayMusic(midi.string());
    // Due to play: the game must not start it again meanwhile.
    EXPECT_TRUE(engine_->MusicPlaying());
    if (c.then) {
      (engine_.get()->*c.then)();
      EXPECT_FALSE(engine_->MusicPlaying());
    }
    ASSERT_TRUE(engine_->Available());
    EXPECT_EQ(engine_->MusicPlaying(), c.plays);
    Pump(800);
    EXPECT_EQ(engine_->MusicPlaying(), c.plays);
    EXPECT_EQ(finished_, 0);
    if (c.plays) {
      EXPECT_EQ(engine_->MusicLoads(), 1);
      // Played again, the music opened with the device is not loaded a second time.
      engine_->PlayMusic(midi.string());
      EXPECT_EQ(engine_->MusicLoads(), 1);
    }
    const std::vector<int16_t> samples = CloseAndReadOutput();
    ASSERT_FALSE(samples.empty());
    if (c.plays) {
      EXPECT_GT(Peak(samples), 500) << "the music made no sound";
    } else {
      EXPECT_LE(Peak(samples), kInaudible) << "the music played after it was stopped";
    }
  }
}

TEST_F(SoundEngineTest, WithoutDeviceWhatWasAskedForWhileOpeningIsDropped) {
  const fs::path wav = Put("pop.wav", ToneWav({8, 1, 11025}, 0.2));
  const fs::path midi = Put("tessora.mid", MakeMidi(2, 24));
  OpenEngine("nonexistent");
  engine_->PlayFile(wav.string());
  engine_->PlayMusic(midi.string());
  engine_->PlaySolved();
  // Given up once it is known that there is no device.
  EXPECT_FALSE(engine_->Available());
  EXPECT_FALSE(engine_->MusicPlaying());
  EXPECT_FALSE(engine_->DeviceOpen());
  engine_->PlayFile(wav.string());
  engine_->PlayMusic(midi.string());
  EXPECT_FALSE(engine_->MusicPlaying());
  Pump(200);
  EXPECT_EQ(finished_, 0);
  EXPECT_EQ(engine_->MusicLoads(), 0);

  // An engine ended while its device opens waits for the opening and closes it.
  OpenEngine("disk");
  engine_->PlayFile(wav.string());
  engine_.reset();
  OpenDiskEngine();
  engine_->PlayFile(wav.string());
  Pump(400);
  EXPECT_GT(Peak(CloseAndReadOutput()), 5000);
}

TEST_F(SoundEngineTest, DeviceClosesWhenQuietAndOpensForTheNextSound) {
  const fs::path wav = Put("pop.wav", LevelWav(8000, 0.1));
  OpenEngine("disk");
  engine_->SetQuietClose(std::chrono::milliseconds(300));
  engine_->PlayFile(wav.string());
  ASSERT_TRUE(PumpUntil([this] { return engine_->DeviceOpen(); }, 10000));
  ASSERT_TRUE(PumpUntil([this] { return !engine_->DeviceOpen(); }, 5000))
      << "the device stayed open with nothing to play";
  EXPECT_TRUE(engine_->Available());
  // The disk driver starts its file afresh when the device opens again.
  fs::remove(output_);
  engine_->PlayFile(wav.string());
  ASSERT_TRUE(PumpUntil([this] { return engine_->DeviceOpen(); }, 10000));
  Pump(300);
  EXPECT_TRUE(HoldsLevel(ReadSamples(output_), 8000)) << "the sound after the close was lost";

  // Music keeps the device open for as long as it plays; stopped, it lets it close.
  if (!fs::exists(kSoundFont)) return;
  const fs::path midi = Put("tessora.mid", MakeMidi(16, 48));  // 4 s of notes
  engine_->PlayMusic(midi.string());
  ASSERT_TRUE(PumpUntil([this] { return engine_->DeviceOpen(); }, 10000));
  Pump(1000);
  EXPECT_TRUE(engine_->DeviceOpen());
  EXPECT_TRUE(engine_->MusicPlaying());
  engine_->StopMusic();
  EXPECT_TRUE(PumpUntil([this] { return !engine_->DeviceOpen(); }, 5000));
  EXPECT_EQ(finished_, 0);
  // Asked for again, it opens the device and plays from its beginning.
  engine_->PlayMusic(midi.string());
  EXPECT_TRUE(engine_->MusicPlaying());
  EXPECT_TRUE(engine_->Available());
  EXPECT_TRUE(engine_->MusicPlaying());
}

TEST_F(SoundEngineTest, SecondEngineStandsAsideAndLeavesTheFirstWorking) {
  const fs::path wav = Put("pop.wav", ToneWav({8, 1, 11025}, 0.2));
  OpenDiskEngine();
  {
    SoundEngine second([] { ADD_FAILURE() << "the second engine reported music"; });
    EXPECT_FALSE(second.Available());
    second.PlayFile(wav.string());
    second.PlayMusic(wav.string());
    EXPECT_FALSE(second.MusicPlaying());
    second.StopMusic();
    second.CloseMusic();
  }
  EXPECT_TRUE(engine_->Available());
  engine_->PlayFile(wav.string());
  Pump(400);
  EXPECT_GT(Peak(CloseAndReadOutput()), 5000);
}

}  // namespace
}  // namespace tessora
