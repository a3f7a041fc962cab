#include "platform/win/WinSound.h"

#include <alsa/asoundlib.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/Path.h"
#include "platform/win/WinTime.h"

namespace {

struct Samples {
  std::vector<short> frames;
  int channels = 0;
  int rate = 0;
};

bool ReadWav(const std::string &hostPath, Samples &out) {
  SF_INFO info{};
  SNDFILE *file = sf_open(hostPath.c_str(), SFM_READ, &info);
  if (!file) return false;
  // A minute at most: a sound file is a short signal.
  const bool sane = info.channels > 0 && info.channels <= 8 && info.samplerate > 0 && info.samplerate <= 384000 &&
                    info.frames >= 0 && info.frames <= static_cast<sf_count_t>(info.samplerate) * 60;
  if (!sane) {
    sf_close(file);
    return false;
  }
  out.channels = info.channels;
  out.rate = info.samplerate;
  out.frames.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
  const sf_count_t read = sf_readf_short(file, out.frames.data(), info.frames);
  sf_close(file);
  out.frames.resize(static_cast<size_t>(read < 0 ? 0 : read) * static_cast<size_t>(info.channels));
  return true;
}

void QuietAlsa(const char *, int, const char *, int, const char *, ...) {}

// The one sound thread: it plays the newest sound asked for; a newer one
// cuts the playing one short at its next period.
class SoundThread {
 public:
  ~SoundThread() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
      ++generation_;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void Play(Samples samples) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      pending_ = std::move(samples);
      hasPending_ = true;
      ++generation_;
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
  }

  void Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    hasPending_ = false;
    ++generation_;
  }

  unsigned Taken() const { return taken_.load(); }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return quit_ || hasPending_; });
      if (quit_) return;
      Samples samples = std::move(pending_);
      hasPending_ = false;
      const unsigned generation = generation_;
      lock.unlock();
      Output(samples, generation);
      ++taken_;
      lock.lock();
    }
  }

  bool Current(unsigned generation) {
    std::lock_guard<std::mutex> lock(mutex_);
    return generation == generation_ && !quit_;
  }

  void Output(const Samples &samples, unsigned generation) {
    snd_lib_error_set_handler(QuietAlsa);
    snd_pcm_t *pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return;
    snd_pcm_nonblock(pcm, 0);
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                           static_cast<unsigned>(samples.channels), static_cast<unsigned>(samples.rate), 1,
                           200000) < 0) {
      snd_pcm_close(pcm);
      return;
    }
    const size_t total = samples.frames.size() / static_cast<size_t>(samples.channels);
    const size_t period = static_cast<size_t>(samples.rate) / 20;
    size_t at = 0;
    while (at < total && Current(generation)) {
      const size_t n = std::min(period, total - at);
      snd_pcm_sframes_t written =
          snd_pcm_writei(pcm, samples.frames.data() + at * static_cast<size_t>(samples.channels), n);
      if (written < 0) written = snd_pcm_recover(pcm, static_cast<int>(written), 1);
      if (written < 0) break;
      at += static_cast<size_t>(written);
    }
    if (at >= total) snd_pcm_drain(pcm);
    else snd_pcm_drop(pcm);
    snd_pcm_close(pcm);
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
  Samples pending_;
  bool hasPending_ = false;
  bool quit_ = false;
  unsigned generation_ = 0;
  std::atomic<unsigned> taken_{0};
};

SoundThread &Sounds() {
  static SoundThread sounds;
  return sounds;
}

}  // namespace

BOOL PlaySoundA(LPCSTR sound, HMODULE, DWORD flags) {
  if (!sound || (flags & SND_PURGE)) {
    Sounds().Stop();
    return TRUE;
  }
  Samples samples;
  if (!(flags & SND_FILENAME) || !ReadWav(platform::HostPath(sound), samples)) return FALSE;
  const unsigned before = Sounds().Taken();
  Sounds().Play(std::move(samples));
  // Without SND_ASYNC the caller waits until the sound has been played.
  if (!(flags & SND_ASYNC))
    while (Sounds().Taken() == before) Sleep(10);
  return TRUE;
}

namespace platform {
unsigned SoundsTaken() { return Sounds().Taken(); }
}  // namespace platform
