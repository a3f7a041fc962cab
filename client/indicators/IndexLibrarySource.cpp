/*
 * Builds compiled system indicators from line-based text. The loop is a small state machine:
 * `part` tells whether a line is a statement or belongs to a formula or help, and `ix` owns the
 * indicator being read until its "end" compiles it and hands it to the current group. The first
 * error stops the reading; groups and indicators completed before it stay in the library, so a
 * caller that gets false holds a partly filled one.
 */
#include "indicators/IndexLibrarySource.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <vector>

#include "indicators/FormulaCompiler.h"
#include "indicators/VxIndexManager.h"

namespace {

// Text that ends in a newline gives one more, empty line: "a\r\nb\n" becomes "a", "b" and "".
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(at, end - at));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// The keyword before the first blank, and the rest after it.
void Split(const std::string &line, std::string &word, std::string &rest) {
  const size_t blank = line.find(' ');
  word = line.substr(0, blank);
  rest = blank == std::string::npos ? "" : line.substr(line.find_first_not_of(' ', blank));
}

// Takes the index counted from 0 and reports it counted from 1.
std::string At(size_t line, const std::string &what) { return "line " + std::to_string(line + 1) + ": " + what; }

}  // namespace

bool ReadIndexLibrarySource(std::string_view text, CVxIndexManager &library, std::string &error) {
  const std::vector<std::string> lines = Lines(text);
  std::string group;
  std::unique_ptr<CVxIndex> ix;
  std::string formula, help;
  enum { kFields, kFormula, kHelp } part = kFields;
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string &line = lines[n];
    std::string word, rest;
    Split(line, word, rest);
    // Within a formula or help only the first words "help" and "end" are looked at, so a line
    // starting with "param" or "#" there is plain text.
    if (part != kFields && word != "help" && word != "end") {
      std::string &into = part == kFormula ? formula : help;
      // The break goes before each line but the first, so the text has none at its end. Blank
      // lines at the top leave `into` empty and so vanish.
      into += (into.empty() ? "" : "\r\n") + line;
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    if (word == "group") {
      // The comma expression sets the message and returns false. 31 bytes and a NUL fill the
      // 32-byte name field of the library file.
      if (ix || rest.empty() || rest.size() > 31) return error = At(n, "a group needs a name of 1 to 31 bytes"), false;
      group = rest;
      // Naming a group again continues it instead of adding a second one.
      if (!library.FindGroup(group.c_str())) {
        CVxIndexManager::Group g;
        g.name = group;
        library.AddGroup(std::move(g));
      }
    } else if (word == "indicator") {
      // An open `ix` here means that the previous indicator had no "end".
      if (ix || group.empty() || rest.empty() || rest.size() > 15)
        return error = At(n, "an indicator needs a group and a name of 1 to 15 bytes"), false;
      ix = std::make_unique<CVxIndex>();
      SetIndexName(ix->name, rest.c_str());
      ix->flags = kIndexSystem;
      formula.clear(), help.clear();
    } else if (!ix) {
      return error = At(n, "'" + word + "' outside an indicator"), false;
    } else if (word == "description") {
      if (rest.size() > 511) return error = At(n, "a description holds at most 511 bytes"), false;
      ix->description = rest;
    } else if (word == "placement") {
      // 3 stands for a word that is none of the three and is refused before it can reach the
      // flags.
      const uint32_t kind = rest == "sub" ? kIndexSubChart : rest == "over" ? kIndexOverMain
                                                            : rest == "main" ? kIndexMainChart : 3;
      if (kind == 3) return error = At(n, "placement is sub, over or main"), false;
      ix->flags = (ix->flags & ~kIndexKindMask) | kind;
    } else if (word == "param") {
      std::istringstream in(rest);
      CVxIndexParam p{};
      std::string name;
      // "N 1 100 14" passes, while a default of 0 with that range fails. The length test must come
      // before the strcpy below.
      if (!(in >> name >> p.minimum >> p.maximum >> p.defaultValue) || name.size() > 31 ||
          !(p.minimum <= p.defaultValue && p.defaultValue <= p.maximum))
        return error = At(n, "param <name> <minimum> <maximum> <default>, the default within the range"), false;
      std::strcpy(p.name, name.c_str());
      p.value = p.defaultValue;
      if (!ix->AddParam(p)) return error = At(n, "parameter " + name + " twice, or a 17th"), false;
    } else if (word == "formula") {
      part = kFormula;
    } else if (word == "help") {
      part = kHelp;
    } else if (word == "end") {
      const std::string name = ix->name;
      // Compiled only now, when all parameters the formula may use have been added.
      if (!CompileFormula(*ix, formula.c_str(), true)) {
        return error = At(n, name + ": " + ix->error.message +
                                 " at byte " + std::to_string(ix->error.position)),
               false;
      }
      ix->SetHelpText(help.c_str());
      // The group is there, as the "group" statement added it if it was missing. The list takes
      // over the pointer.
      library.FindGroup(group.c_str())->indexes.push_back(ix.release());
      part = kFields;
    } else {
      return error = At(n, "unknown statement '" + word + "'"), false;
    }
  }
  if (ix) return error = "the last indicator has no end", false;
  return true;
}
