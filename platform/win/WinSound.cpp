/*
 * Plays sound files by decoding them with libsndfile to 16-bit samples and writing these to ALSA's
 * default device. PlaySoundA checks the file on the caller's thread and hands its path to one
 * worker thread, through a slot that holds a single path. Play, Stop and the destructor raise a
 * generation number, which the worker compares between periods to learn that its sound is out of
 * date. A count of finished sounds releases callers that wait.
 */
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

// The limits also bound the buffer in Output: 384000 Hz and 8 channels give 19200 frames, or
// 153600 samples.
bool Playable(const SF_INFO &info) {
  return info.channels > 0 && info.channels <= 8 && info.samplerate > 0 && info.samplerate <= 384000;
}

// Whether the file is a sound libsndfile reads that ALSA can take.
bool SoundFormat(const std::string &hostPath) {
  SF_INFO info{};
  SNDFILE *file = sf_open(hostPath.c_str(), SFM_READ, &info);
  if (!file) return false;
  sf_close(file);
  return Playable(info);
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

  void Play(std::string hostPath) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      pending_ = std::move(hostPath);
      hasPending_ = true;
      ++generation_;
      // Started on first use and under the lock, so two callers cannot both start it; Run waits
      // for the lock until this block ends.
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
      const std::string path = std::move(pending_);
      hasPending_ = false;
      // Taken under the same lock as the path, so a later Play or Stop is sure to make the number
      // differ.
      const unsigned generation = generation_;
      lock.unlock();
      Output(path, generation);
      // Counted even when Output gave up early, or a waiting PlaySoundA would not return.
      ++taken_;
      lock.lock();
    }
  }

  bool Current(unsigned generation) {
    std::lock_guard<std::mutex> lock(mutex_);
    return generation == generation_ && !quit_;
  }

  // Streams the file a twentieth of a second at a time, so that a newer
  // sound or the end of the process cuts it short.
  void Output(const std::string &hostPath, unsigned generation) {
    SF_INFO info{};
    SNDFILE *file = sf_open(hostPath.c_str(), SFM_READ, &info);
    if (!file) return;
    snd_lib_error_set_handler(QuietAlsa);
    snd_pcm_t *pcm = nullptr;
    // Opened non-blocking so that a busy device fails at once; the blocking mode set afterwards
    // lets the writes pace the loop.
    const bool open = Playable(info) && snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) >= 0;
    if (!open) {
      sf_close(file);
      return;
    }
    snd_pcm_nonblock(pcm, 0);
    bool ok = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                                 static_cast<unsigned>(info.channels), static_cast<unsigned>(info.samplerate), 1,
                                 200000) >= 0;
    // The lower bound keeps a rate below 20 Hz from giving an empty period.
    const sf_count_t period = std::max(1, info.samplerate / 20);
    std::vector<short> buffer(static_cast<size_t>(period) * static_cast<size_t>(info.channels));
    while (ok && Current(generation)) {
      const sf_count_t read = sf_readf_short(file, buffer.data(), period);
      if (read <= 0) break;
      sf_count_t done = 0;
      while (ok && done < read) {
        snd_pcm_sframes_t written = snd_pcm_writei(
            pcm, buffer.data() + done * info.channels, static_cast<snd_pcm_uframes_t>(read - done));
        // A recovered underrun gives 0, so `done` stays and the same frames are written again.
        if (written < 0) written = snd_pcm_recover(pcm, static_cast<int>(written), 1);
        ok = written >= 0;
        if (ok) done += written;
      }
    }
    // Drain lets the queued samples play out; drop discards them, so a cut sound ends at once.
    if (ok && Current(generation)) snd_pcm_drain(pcm);
    else snd_pcm_drop(pcm);
    snd_pcm_close(pcm);
    sf_close(file);
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
  std::string pending_;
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
  const std::string path = platform::HostPath(sound);
  if (!(flags & SND_FILENAME) || !SoundFormat(path)) return FALSE;
  // Read before Play, since a short sound could otherwise be counted first and the wait below
  // would miss it.
  const unsigned before = Sounds().Taken();
  Sounds().Play(path);
  // Without SND_ASYNC the caller waits until the sound has been played.
  if (!(flags & SND_ASYNC))
    while (Sounds().Taken() == before) Sleep(10);
  return TRUE;
}

namespace platform {
unsigned SoundsTaken() { return Sounds().Taken(); }
}  // namespace platform
