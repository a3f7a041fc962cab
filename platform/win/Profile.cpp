/*
 * Answers the Win32 private profile calls from parsed INI documents. A read loads a shared,
 * read-only document, finds the section or key in it and copies the answer into the caller's
 * buffer, cut to fit; lists of names or lines go through one writer that keeps the double NUL at
 * their end. A write checks its arguments, turns the file name into a host path and hands
 * EditProfile a function that changes the document. Deletions ask for an existing file, while
 * setting a value or replacing a section may create it.
 */
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/win/GbkText.h"
#include "platform/win/Path.h"
#include "platform/win/ProfileStore.h"
#include "platform/win/WinProfile.h"

namespace {

using platform::ProfileDocument;

// Null for a null or empty name; the readers take a null document as one without sections, which
// leads to the default value or an empty list.
std::shared_ptr<const ProfileDocument> Load(LPCSTR fileName) {
  if (!fileName || !*fileName) return nullptr;
  return platform::LoadProfileNamed(fileName);
}

// A text cut to the buffer: the count copied, size - 1 when cut.
DWORD CopyText(std::string_view text, LPSTR buffer, DWORD size) {
  // `size` must be at least 1, or size - 1 would wrap around; the callers return early on 0. Five
  // characters into a buffer of 4 copy 3 and return 3.
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

// Names as a NUL-separated list ended by one more NUL; size - 2 when cut.
class ListWriter {
 public:
  ListWriter(LPSTR buffer, DWORD size) : buffer_(buffer), size_(size) {}

  // An empty name is skipped, since its lone NUL would read as the end of the list. After a cut
  // nothing more is added, so a later short name can't follow a broken one.
  void Add(std::string_view name) {
    if (name.empty() || cut_) return;
    // Room for the name, its NUL and the closing NUL.
    if (used_ + name.size() + 2 > size_) {
      // With size 8 and "abc" stored, `used_` is 4; "defg" needs 10 bytes in all, so room is 2 and
      // "de" goes in. Finish then sets bytes 6 and 7 to NUL and returns 6.
      size_t room = size_ >= used_ + 2 ? size_ - 2 - used_ : 0;
      std::memcpy(buffer_ + used_, name.data(), room);
      used_ += room;
      cut_ = true;
      return;
    }
    std::memcpy(buffer_ + used_, name.data(), name.size());
    used_ += name.size();
    // The check above leaves at least one byte free after this NUL, which Finish needs for the
    // closing one.
    buffer_[used_++] = '\0';
  }

  DWORD Finish() {
    // A buffer of one byte can't hold the two closing NULs, so it gets an empty string.
    if (size_ < 2) {
      buffer_[0] = '\0';
      return 0;
    }
    if (cut_) {
      buffer_[size_ - 2] = '\0';
      buffer_[size_ - 1] = '\0';
      return size_ - 2;
    }
    buffer_[used_] = '\0';
    // An empty list still ends in two NULs, for callers that step over the first string before
    // they look for the end.
    if (used_ == 0 && size_ > 1) buffer_[1] = '\0';
    return static_cast<DWORD>(used_);
  }

 private:
  LPSTR buffer_;
  size_t size_;
  size_t used_ = 0;
  bool cut_ = false;
};

// Takes off one pair of equal quotes, single or double; a lone quote or a mixed pair stays.
std::string_view StripQuotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// Sign, an optional "0x", "0o" or "0b", then digits, with 32-bit wrap-around.
UINT ParseProfileInt(std::string_view text) {
  text = platform::TrimIniBlanks(text);
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  unsigned base = 10;
  // A prefix needs a character after the '0', so a plain "0" stays decimal. "0x1F" gives 31.
  if (i + 1 < text.size() && text[i] == '0') {
    char p = text[i + 1];
    if (p == 'x' || p == 'X') base = 16;
    else if (p == 'o' || p == 'O') base = 8;
    else if (p == 'b' || p == 'B') base = 2;
    if (base != 10) i += 2;
  }
  UINT value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    unsigned digit;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    else break;
    // The first character that is no digit of the base ends the number: "12abc" gives 12 and
    // "0b12" gives 1.
    if (digit >= base) break;
    value = value * base + digit;
  }
  // Negation in unsigned arithmetic: "-1" gives 0xFFFFFFFF, which a caller reads back as -1
  // through an int.
  return negative ? 0u - value : value;
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName) {
  if (!buffer || size == 0) return 0;
  auto doc = Load(fileName);

  // A null section lists the section names, whatever the key; a null key alone lists the keys of
  // that section.
  if (!section || !key) {
    ListWriter list(buffer, size);
    if (doc && !section) {
      for (const ProfileDocument::Section &s : doc->Sections())
        if (s.hasHeader) list.Add(s.name);
    } else if (doc) {
      if (const ProfileDocument::Section *s = doc->FindSection(section))
        for (const ProfileDocument::Line &l : s->lines)
          if (l.kind == ProfileDocument::LineKind::Key) list.Add(l.key);
    }
    return list.Finish();
  }

  // The pointer leads into the document, so `doc` has to stay alive until the text is copied.
  const std::string *value = doc ? doc->FindValue(section, key) : nullptr;
  if (value) return CopyText(StripQuotes(*value), buffer, size);

  // The default loses its trailing blanks but keeps its quotes, unlike a value from the file.
  std::string_view fallback = defaultValue ? defaultValue : "";
  while (!fallback.empty() && platform::IsIniBlank(fallback.back())) fallback.remove_suffix(1);
  return CopyText(fallback, buffer, size);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  if (!section || !key) return static_cast<UINT>(defaultValue);
  auto doc = Load(fileName);
  const std::string *value = doc ? doc->FindValue(section, key) : nullptr;
  if (!value) return static_cast<UINT>(defaultValue);
  std::string_view text = StripQuotes(*value);
  // A value that is empty, or just a pair of quotes, gives the default; one with text but no
  // leading digits, such as "abc", gives 0.
  if (text.empty()) return static_cast<UINT>(defaultValue);
  return ParseProfileInt(text);
}

DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR fileName) {
  return GetPrivateProfileStringA(nullptr, nullptr, nullptr, buffer, size, fileName);
}

DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName) {
  if (!buffer || size == 0) return 0;
  ListWriter list(buffer, size);
  auto doc = Load(fileName);
  const ProfileDocument::Section *s = doc && section ? doc->FindSection(section) : nullptr;
  if (s) {
    std::string line;
    for (const ProfileDocument::Line &l : s->lines) {
      if (l.kind == ProfileDocument::LineKind::Key) {
        // Built from the parsed parts, so blanks around the '=' are gone, while quotes in the
        // value stay. Comments and blank lines are left out.
        line = l.key + "=" + l.value;
        list.Add(line);
      } else if (l.kind == ProfileDocument::LineKind::Other) {
        list.Add(platform::TrimIniBlanks(l.raw));
      }
    }
  }
  return list.Finish();
}

namespace {

// A line break inside a name or a value would write lines of its own: new
// keys, new sections.
bool HoldsLineBreak(LPCSTR text) { return text && std::strpbrk(text, "\r\n") != nullptr; }

}  // namespace

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  if (!section && !key && !value) return TRUE;  // Windows' "flush": every write is already on disk
  // HoldsLineBreak is false for null, so a null key or value passes on to the deletions below.
  if (!section || !fileName || !*fileName || HoldsLineBreak(section) || HoldsLineBreak(key) ||
      HoldsLineBreak(value)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string path = platform::HostPath(fileName);
  bool ok;
  // A null key deletes the whole section, even when a value is given, so this test comes before
  // the one on the value.
  if (!key) {
    ok = platform::EditProfile(path, platform::ProfileEditMode::ExistingOnly,
                               [&](ProfileDocument &doc) { return doc.DeleteSection(section); });
  } else if (!value) {
    ok = platform::EditProfile(path, platform::ProfileEditMode::ExistingOnly,
                               [&](ProfileDocument &doc) { return doc.DeleteKey(section, key); });
  } else {
    ok = platform::EditProfile(path, platform::ProfileEditMode::CreateFile,
                               [&](ProfileDocument &doc) { return doc.SetValue(section, key, value); });
  }
  return ok ? TRUE : FALSE;
}

BOOL WritePrivateProfileSectionA(LPCSTR section, LPCSTR lines, LPCSTR fileName) {
  if (!section || !fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string path = platform::HostPath(fileName);
  if (!lines) {
    return platform::EditProfile(path, platform::ProfileEditMode::ExistingOnly,
                                 [&](ProfileDocument &doc) { return doc.DeleteSection(section); })
               ? TRUE
               : FALSE;
  }
  if (HoldsLineBreak(section)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<std::string_view> parts;
  // The lines are NUL-separated and end at an empty string: "a=1\0b=2\0\0" gives two parts. Each
  // is checked before the file is touched, so a refused line changes nothing. The parts point into
  // the caller's text.
  for (const char *p = lines; *p; p += std::strlen(p) + 1) {
    if (HoldsLineBreak(p)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    parts.emplace_back(p);
  }
  return platform::EditProfile(path, platform::ProfileEditMode::CreateFile,
                               [&](ProfileDocument &doc) { return doc.ReplaceSection(section, parts); })
             ? TRUE
             : FALSE;
}
