// One INI file in memory: its sections and lines in file order, every line
// kept as it was read so that comments, blank lines and lines of no meaning
// survive a rewrite. Section and key names are matched without regard to
// case (ASCII letters only; GBK characters exactly); the first section of a
// name and the first key of a name in it are the ones that count.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class ProfileDocument {
 public:
  enum class LineKind { Key, Comment, Blank, Other };

  struct Line {
    LineKind kind = LineKind::Other;
    std::string raw;    // as in the file, without the line end
    std::string key;    // Key lines: the name, blanks trimmed
    std::string value;  // Key lines: the text after '=', blanks trimmed
  };

  struct Section {
    bool hasHeader = false;  // false only for the lines before the first header
    std::string header;      // the header line as in the file
    std::string name;        // blanks trimmed
    std::vector<Line> lines;
    std::unordered_map<std::string, size_t> keyIndex;  // folded name -> first Key line
  };

  static ProfileDocument Parse(std::string_view bytes);
  // Every line ends in CRLF.
  std::string Serialize() const;

  const std::vector<Section> &Sections() const { return sections_; }
  const Section *FindSection(std::string_view name) const;
  // The trimmed value of a key, quotes included; null when it is missing.
  const std::string *FindValue(std::string_view section, std::string_view key) const;

  // Edits report whether the document changed.
  bool SetValue(std::string_view section, std::string_view key, std::string_view value);
  bool DeleteKey(std::string_view section, std::string_view key);
  bool DeleteSection(std::string_view section);
  // Replaces the key and other lines of a section with `lines` (each one
  // "key=value" or any other text); makes the section when missing.
  bool ReplaceSection(std::string_view section, const std::vector<std::string_view> &lines);

  static Line ParseLine(std::string_view raw);

 private:
  Section *FindSectionMutable(std::string_view name);
  void Reindex();
  static void IndexKeys(Section &section);

  std::vector<Section> sections_;
  std::unordered_map<std::string, size_t> sectionIndex_;  // folded name -> first section
};

}  // namespace platform
