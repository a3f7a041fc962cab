// PlaySoundA: a WAV file is taken by the sound thread while the caller goes
// on; what is no sound file is refused at once.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/TempDir.h"
#include "platform/win/WinSound.h"
#include "platform/win/WinTime.h"

namespace {

void Put32(std::string &s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i) & 0xFF);
}
void Put16(std::string &s, uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}

// Mono 16-bit PCM at 8 kHz: `ms` milliseconds of a quiet square wave.
std::string Wav(int ms) {
  const uint32_t frames = 8 * static_cast<uint32_t>(ms);
  std::string data;
  for (uint32_t i = 0; i < frames; ++i) Put16(data, (i / 8) % 2 ? 200 : static_cast<uint16_t>(-200));
  std::string s = "RIFF";
  Put32(s, 36 + static_cast<uint32_t>(data.size()));
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, 1);
  Put16(s, 1);
  Put32(s, 8000);
  Put32(s, 16000);
  Put16(s, 2);
  Put16(s, 16);
  s += "data";
  Put32(s, static_cast<uint32_t>(data.size()));
  return s + data;
}

TEST(Sound, AWavFilePlaysOnTheSoundThreadAndOtherFilesAreRefused) {
  platform::testing::TempDir dir;
  platform::testing::TempDir::Write("../sounds/ding.wav", Wav(50));
  platform::testing::TempDir::Write("../sounds/note.txt", "not a sound");

  const unsigned before = platform::SoundsTaken();
  EXPECT_TRUE(PlaySoundA("..\\sounds\\ding.wav", nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT));
  for (int i = 0; i < 500 && platform::SoundsTaken() == before; ++i) Sleep(10);
  EXPECT_EQ(platform::SoundsTaken(), before + 1) << "played, or dropped for want of a device";

  EXPECT_FALSE(PlaySoundA("..\\sounds\\note.txt", nullptr, SND_FILENAME | SND_ASYNC));
  EXPECT_FALSE(PlaySoundA("..\\sounds\\missing.wav", nullptr, SND_FILENAME | SND_ASYNC));
  EXPECT_TRUE(PlaySoundA(nullptr, nullptr, 0));
  EXPECT_EQ(platform::SoundsTaken(), before + 1);
}

}  // namespace
