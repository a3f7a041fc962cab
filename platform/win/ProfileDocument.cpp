#include "platform/win/ProfileDocument.h"

#include "platform/win/GbkText.h"

namespace platform {
namespace {

// The name of a header line "[name]"; the caller has seen the '['. A header
// without its ']' names the rest of the line.
std::string HeaderName(std::string_view trimmed) {
  std::string_view rest = trimmed.substr(1);
  size_t i = 0;
  while (i < rest.size() && rest[i] != ']') i += GbkCharLength(rest, i);
  return std::string(TrimIniBlanks(rest.substr(0, i)));
}

// Names and values are C strings to every reader: a NUL ends what a line
// says, though the line itself is kept whole.
std::string_view Meaning(std::string_view raw) { return raw.substr(0, raw.find('\0')); }

bool IsHeader(std::string_view raw) {
  std::string_view trimmed = TrimIniBlanks(Meaning(raw));
  return !trimmed.empty() && trimmed[0] == '[';
}

}  // namespace

ProfileDocument::Line ProfileDocument::ParseLine(std::string_view raw) {
  Line line;
  line.raw = std::string(raw);
  std::string_view trimmed = TrimIniBlanks(Meaning(raw));
  if (trimmed.empty()) {
    line.kind = LineKind::Blank;
  } else if (trimmed[0] == ';') {
    line.kind = LineKind::Comment;
  } else {
    // '=' is below the GBK trail range, so the first one is never half a character.
    size_t eq = trimmed.find('=');
    if (eq == std::string_view::npos) {
      line.kind = LineKind::Other;
    } else {
      line.kind = LineKind::Key;
      line.key = std::string(TrimIniBlanks(trimmed.substr(0, eq)));
      line.value = std::string(TrimIniBlanks(trimmed.substr(eq + 1)));
    }
  }
  return line;
}

ProfileDocument ProfileDocument::Parse(std::string_view bytes) {
  ProfileDocument doc;
  doc.sections_.emplace_back();  // the lines before the first header
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view raw = bytes.substr(pos, end - pos);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    pos = next;

    if (IsHeader(raw)) {
      Section section;
      section.hasHeader = true;
      section.header = std::string(raw);
      section.name = HeaderName(TrimIniBlanks(Meaning(raw)));
      doc.sections_.push_back(std::move(section));
    } else {
      doc.sections_.back().lines.push_back(ParseLine(raw));
    }
  }
  if (doc.sections_.front().lines.empty()) doc.sections_.erase(doc.sections_.begin());
  doc.Reindex();
  return doc;
}

std::string ProfileDocument::Serialize() const {
  size_t total = 0;
  for (const Section &s : sections_) {
    total += s.header.size() + 2;
    for (const Line &l : s.lines) total += l.raw.size() + 2;
  }
  std::string out;
  out.reserve(total);
  for (const Section &s : sections_) {
    if (s.hasHeader) {
      out += s.header;
      out += "\r\n";
    }
    for (const Line &l : s.lines) {
      out += l.raw;
      out += "\r\n";
    }
  }
  return out;
}

void ProfileDocument::IndexKeys(Section &section) {
  section.keyIndex.clear();
  for (size_t i = 0; i < section.lines.size(); ++i) {
    const Line &l = section.lines[i];
    if (l.kind == LineKind::Key) section.keyIndex.emplace(FoldCaseGbk(l.key), i);
  }
}

void ProfileDocument::Reindex() {
  sectionIndex_.clear();
  for (size_t i = 0; i < sections_.size(); ++i) {
    Section &s = sections_[i];
    if (!s.hasHeader) continue;
    sectionIndex_.emplace(FoldCaseGbk(s.name), i);
    IndexKeys(s);
  }
}

const ProfileDocument::Section *ProfileDocument::FindSection(std::string_view name) const {
  auto it = sectionIndex_.find(FoldCaseGbk(TrimIniBlanks(name)));
  return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

ProfileDocument::Section *ProfileDocument::FindSectionMutable(std::string_view name) {
  auto it = sectionIndex_.find(FoldCaseGbk(TrimIniBlanks(name)));
  return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

const std::string *ProfileDocument::FindValue(std::string_view section, std::string_view key) const {
  const Section *s = FindSection(section);
  if (!s) return nullptr;
  auto it = s->keyIndex.find(FoldCaseGbk(TrimIniBlanks(key)));
  return it == s->keyIndex.end() ? nullptr : &s->lines[it->second].value;
}

bool ProfileDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  Section *s = FindSectionMutable(section);
  if (!s) {
    Section added;
    added.hasHeader = true;
    added.name = std::string(TrimIniBlanks(section));
    added.header = "[" + added.name + "]";
    sections_.push_back(std::move(added));
    s = &sections_.back();
  }
  auto it = s->keyIndex.find(FoldCaseGbk(TrimIniBlanks(key)));
  if (it != s->keyIndex.end()) {
    Line &line = s->lines[it->second];
    // The key keeps the spelling it has in the file.
    std::string raw = line.key + "=" + std::string(value);
    if (raw == line.raw) return false;
    line = ParseLine(raw);
  } else {
    // After the section's last line that is not blank, so that the blank
    // lines that part it from the next section stay where they are.
    size_t at = s->lines.size();
    while (at > 0 && s->lines[at - 1].kind == LineKind::Blank) --at;
    std::string raw = std::string(TrimIniBlanks(key)) + "=" + std::string(value);
    s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at), ParseLine(raw));
  }
  Reindex();
  return true;
}

bool ProfileDocument::DeleteKey(std::string_view section, std::string_view key) {
  Section *s = FindSectionMutable(section);
  if (!s) return false;
  auto it = s->keyIndex.find(FoldCaseGbk(TrimIniBlanks(key)));
  if (it == s->keyIndex.end()) return false;
  s->lines.erase(s->lines.begin() + static_cast<std::ptrdiff_t>(it->second));
  IndexKeys(*s);
  return true;
}

bool ProfileDocument::DeleteSection(std::string_view section) {
  // Every section of the name goes, so that no later namesake comes to light.
  bool changed = false;
  for (size_t i = sections_.size(); i-- > 0;) {
    if (sections_[i].hasHeader && EqualNoCaseGbk(sections_[i].name, TrimIniBlanks(section))) {
      sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(i));
      changed = true;
    }
  }
  if (changed) Reindex();
  return changed;
}

bool ProfileDocument::ReplaceSection(std::string_view section, const std::vector<std::string_view> &lines) {
  Section *s = FindSectionMutable(section);
  if (!s) {
    Section added;
    added.hasHeader = true;
    added.name = std::string(TrimIniBlanks(section));
    added.header = "[" + added.name + "]";
    sections_.push_back(std::move(added));
    s = &sections_.back();
  }
  std::vector<Line> replaced;
  replaced.reserve(lines.size());
  for (std::string_view l : lines) replaced.push_back(ParseLine(l));
  // The blank lines that part it from the next section stay.
  size_t trailing = s->lines.size();
  while (trailing > 0 && s->lines[trailing - 1].kind == LineKind::Blank) --trailing;
  for (size_t i = trailing; i < s->lines.size(); ++i) replaced.push_back(std::move(s->lines[i]));
  s->lines = std::move(replaced);
  Reindex();
  return true;
}

}  // namespace platform
