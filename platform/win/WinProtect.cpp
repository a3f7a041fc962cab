/*
 * Seals texts with libsodium's secretbox under a key kept in a file and cached in memory, and
 * writes the result as base64 behind a marker. ProtectText and UnprotectText hold the state's lock
 * while they ask Key for the key and use it. Key reads the file on first use and makes one when
 * none exists; after that the cached copy serves until SetProtectionKeyFolder drops it.
 */
#include "platform/win/WinProtect.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace platform {
namespace {

constexpr std::string_view kMarker = "VXP1:";
constexpr char kKeyFileName[] = "protect.key";

// `key` may be used only while `loaded` is true, since a failed read can leave part of a key in
// it. `lock` guards the other fields.
struct KeyState {
  std::mutex lock;
  std::string folder;  // empty: the default
  bool loaded = false;
  unsigned char key[crypto_secretbox_KEYBYTES];
};

// Never deleted, so the state outlives static destructors that might still call in here.
KeyState &State() {
  static KeyState *state = new KeyState;
  return *state;
}

std::string DefaultFolder() {
  const char *config = getenv("XDG_CONFIG_HOME");
  if (config && *config == '/') return std::string(config) + "/vexon";
  const char *home = getenv("HOME");
  if (home && *home) return std::string(home) + "/.config/vexon";
  return {};
}

bool MakeFolder(const std::string &folder) {
  // The parents are ordinary folders; only the last one is ours alone.
  for (size_t pos = 1; pos < folder.size(); ++pos) {
    if (folder[pos] != '/') continue;
    std::string parent = folder.substr(0, pos);
    if (mkdir(parent.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  // lstat does not follow a link, so a symbolic link standing in the folder's place is refused.
  return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

// Reads the key; refuses a file that others could read or that is not the user's.
bool ReadKey(const std::string &path, unsigned char *key) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // The checks look at the open descriptor, so they hold for the very file read below. Mode 0640
  // fails, as 0640 & 077 is 040.
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0 &&
            st.st_size == static_cast<off_t>(crypto_secretbox_KEYBYTES);
  size_t got = 0;
  while (ok && got < crypto_secretbox_KEYBYTES) {
    ssize_t n = read(fd, key + got, crypto_secretbox_KEYBYTES - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else got += static_cast<size_t>(n);
  }
  close(fd);
  return ok;
}

// Writes a new key under a private name and links it in place, so that two
// programs starting together agree on one key and none reads half a file.
bool CreateKey(const std::string &folder, const std::string &path) {
  unsigned char key[crypto_secretbox_KEYBYTES];
  randombytes_buf(key, sizeof key);
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%d.new", static_cast<int>(getpid()));
  std::string temp = folder + "/." + kKeyFileName + suffix;
  // A leftover with the same process id would make O_EXCL fail.
  unlink(temp.c_str());
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  // fchmod sets the mode whatever the umask, and the sync comes before the link so that the final
  // name appears only once the bytes are written out.
  if (ok) ok = fchmod(fd, 0600) == 0 && write(fd, key, sizeof key) == static_cast<ssize_t>(sizeof key) &&
               fsync(fd) == 0;
  if (fd >= 0 && close(fd) != 0) ok = false;
  sodium_memzero(key, sizeof key);
  // link, unlike rename, does not replace an existing file: the key that came first stays, and
  // EEXIST counts as success.
  if (ok && link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST) ok = false;
  unlink(temp.c_str());
  return ok;
}

// Under the state's lock.
const unsigned char *Key(KeyState &s) {
  if (s.loaded) return s.key;
  if (sodium_init() < 0) return nullptr;
  std::string folder = s.folder.empty() ? DefaultFolder() : s.folder;
  if (folder.empty() || !MakeFolder(folder)) return nullptr;
  std::string path = folder + "/" + kKeyFileName;
  if (!ReadKey(path, s.key)) {
    if (access(path.c_str(), F_OK) == 0) return nullptr;  // there, but not fit to trust
    // Reads the file back instead of keeping the bytes just made, because another program's key
    // may have won.
    if (!CreateKey(folder, path) || !ReadKey(path, s.key)) return nullptr;
  }
  s.loaded = true;
  return s.key;
}

}  // namespace

bool IsProtectedText(std::string_view stored) { return stored.substr(0, kMarker.size()) == kMarker; }

bool ProtectText(std::string_view clear, std::string &stored) {
  stored.clear();
  KeyState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  const unsigned char *key = Key(s);
  if (!key) return false;

  // Layout: nonce (24 bytes), authentication tag (16), then the ciphertext, as long as the clear
  // text. Five clear bytes give 45 sealed, 60 base64 characters and 65 with the marker.
  std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + clear.size());
  unsigned char *nonce = sealed.data();
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(clear.data()),
                        clear.size(), nonce, key);

  std::string text(sodium_base64_ENCODED_LEN(sealed.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), sealed.data(), sealed.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the terminator
  stored = std::string(kMarker) + text;
  return true;
}

bool UnprotectText(std::string_view stored, std::string &clear) {
  clear.clear();
  if (!IsProtectedText(stored)) return false;
  std::string_view text = stored.substr(kMarker.size());
  if (text.empty()) return false;

  std::vector<unsigned char> sealed(text.size());
  size_t length = 0;
  // With no ignored characters and no end pointer, a stray character such as a line break makes
  // the decoding fail.
  if (sodium_base642bin(sealed.data(), sealed.size(), text.data(), text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return false;
  // Keeps the subtraction below from wrapping; exactly 40 bytes is a sealed empty text.
  if (length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return false;

  KeyState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  const unsigned char *key = Key(s);
  if (!key) return false;
  size_t clearLength = length - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES;
  std::string out(clearLength, '\0');
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(out.data()), sealed.data() + crypto_secretbox_NONCEBYTES,
                                 length - crypto_secretbox_NONCEBYTES, sealed.data(), key) != 0)
    return false;
  clear = std::move(out);
  return true;
}

void SetProtectionKeyFolder(const std::string &hostFolder) {
  KeyState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.folder = hostFolder;
  s.loaded = false;
  sodium_memzero(s.key, sizeof s.key);
}

}  // namespace platform
