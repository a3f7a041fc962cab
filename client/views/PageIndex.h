// The page table: every page of the pages menu, in its order, kept for the
// life of the process; and its index file "%svxpage.idx" (uint32 1, then a
// 260-byte path per page).
#pragma once

#include <string>

#include "views/ViewAttr.h"

constexpr int kMaxPages = 128;
constexpr int kMaxPageNumber = 64;  // "vxpage%d.ppg", %d below this

struct PageTable {
  CPageData entries[kMaxPages] = {};
  int count = 0;
};

// The process-wide table.
PageTable &Pages();

// "..\cfg\vxpage%d.ppg" and "%svxpage%d.ppg" of the user folder.
std::string SystemPagePath(int number);
std::string UserPagePath(int number);
// A shipped page: the path holds "..\cfg\vxpage" (in any case, as the file
// is found in any case).
bool IsSystemPagePath(const std::string &path);
// The default page, which no save goes to: "Default", or "..\Cfg\Default.ppg"
// in any case.
bool IsDefaultPagePath(const std::string &path);
// A page the program itself creates, "%svxpage%d.ppg" of the user folder
// (any case): the only files a page is ever written to.
bool IsUserPagePath(const std::string &path);

// Rebuilds the table from the index, then adds the system and the user pages
// not yet listed; the index is written again only when a scan added a page.
// A file that is not a valid page is left out, never deleted.
void LoadPageIndex();
// Writes the table's paths to the index; false when it could not be written.
bool SavePageIndex();

// The table position of a path (compared without case), or -1.
int FindPage(const std::string &path);
