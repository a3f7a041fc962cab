/*
 * Creates an investor's folder, fills it once from the configuration folder, and trims text in
 * place. SeedInvestorFolder makes only two subfolders, so the investor's folder must already
 * exist, which is what PrepareInvestorFolder is for. Folder paths for seeding and copying must end
 * in a backslash, because names are appended directly.
 */
#include "plugin/InvestorFolder.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win/WinFile.h"
#include "plugin/Services.h"

namespace traxil {
namespace {

bool Blank(unsigned char c) { return (c >= 1 && c <= 32) || c == 127; }

bool Exists(const std::string &path) { return Services()->GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// TRUE makes the copy fail when the target exists, so a file the investor already has is kept.
void Copy(const std::string &from, const std::string &to) { Services()->CopyFileA(from.c_str(), to.c_str(), TRUE); }

}  // namespace

void TrimText(char *text) {
  if (!text) return;
  size_t n = std::strlen(text);
  while (n > 0 && Blank(static_cast<unsigned char>(text[n - 1]))) --n;
  size_t first = 0;
  while (first < n && Blank(static_cast<unsigned char>(text[first]))) ++first;
  // The ranges may overlap, hence memmove. For "  ab  " n is 4 and first is 2, so two characters
  // move to the front and the terminator goes to text[2].
  std::memmove(text, text + first, n - first);
  text[n - first] = '\0';
}

bool PrepareInvestorFolder(const char *path) {
  if (!path) return false;
  if (Exists(path)) return true;
  std::string p(path);
  if (p.size() >= 4090) return false;
  if (p.empty() || p.back() != '\\') p += '\\';
  // CreateDirectoryA makes one level per call, so parents come first: "C:\a\b" gives "C:", "C:\a"
  // and "C:\a\b".
  for (size_t at = p.find('\\'); at != std::string::npos; at = p.find('\\', at + 1)) {
    const std::string prefix = p.substr(0, at);
    if (!prefix.empty() && !Exists(prefix)) Services()->CreateDirectoryA(prefix.c_str(), nullptr);
  }
  return true;
}

void CopyFolderFiles(const char *source, const char *target) {
  WIN32_FIND_DATAA found{};
  const std::string pattern = std::string(source) + "*.*";
  HANDLE find = Services()->FindFirstFileA(pattern.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    // continue still runs the loop's FindNextFileA, so folders, "." and ".." among them, are
    // passed over without ending the search.
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    Copy(std::string(source) + found.cFileName, std::string(target) + found.cFileName);
  } while (Services()->FindNextFileA(find, &found));
  Services()->FindClose(find);
}

void SeedInvestorFolder(const char *configFolder, const char *investorFolder) {
  const std::string config(configFolder), investor(investorFolder);
  const std::string marker = investor + "FilesCop.ied";
  if (Exists(marker)) return;
  // The marker comes before the copying, so once it exists a file the investor deletes is not
  // brought back.
  HANDLE file = Services()->CreateFileA(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) Services()->CloseHandle(file);
  for (const char *name : {"Consign.ini", "ordrtime.ini", "scriptorder.ini", "Dealed.dat", "DEALLIST.SET",
                           "pcorder.dat", "stopordr.ini"})
    if (Exists(config + name)) Copy(config + name, investor + name);
  for (const char *folder : {"stoporder\\", "tradelog\\"}) {
    Services()->CreateDirectoryA((investor + folder).c_str(), nullptr);
    CopyFolderFiles((config + folder).c_str(), (investor + folder).c_str());
  }
}

}  // namespace traxil
