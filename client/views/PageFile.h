// Page files: a 76-byte head (magic, page name, body length) and the pane
// tree, each node a 20-byte record followed, for a leaf, by its attribute
// and pane data records. The tree here is plain data: the page window builds
// its panes from it and hands it back, its live state collected, to save.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "views/RecordContext.h"
#include "views/ViewAttr.h"

constexpr size_t kPageHeaderSize = 76;
constexpr size_t kPageNodeRecordSize = 20;
// Deeper trees than any page of panes of at least 100 pixels can hold are
// taken as damage.
constexpr int kMaxPaneDepth = 32;

// The two records of a pane.
struct PaneRecords {
  VIEW_ATTR_15 attr;
  MVCDATA_16 data;
  explicit PaneRecords(RecordContext &context) : attr(context), data(context) {}
};

// One node of a page: a leaf holds a pane's records, an inner node up to two
// children. Side 1 to 4 (left, right, upper, lower part of the parent) and
// the ratio are as stored; other sides read as 0 with ratio 0.
struct PaneNode {
  int side = 0;
  float ratio = 0.0f;
  std::unique_ptr<PaneRecords> pane;  // set for a leaf
  std::unique_ptr<PaneNode> first, second;
  bool leaf() const { return pane != nullptr; }
};

// The version of an accepted magic ("vxpage05", "vxpage07" to "vxpage16"),
// else 0.
int PageMagicVersion(const void *magic8);

enum class PageRead { kOk, kMissing, kInvalid };

// Checks a whole file's bytes and reads its tree. Invalid: shorter than 77
// bytes, a magic not accepted, a size other than body length + 76, a record
// past the body, a child not after its parent or read twice, a tree deeper
// than kMaxPaneDepth. `name` gets the stored page name.
PageRead ReadPageBytes(const std::string &file, RecordContext &context, std::unique_ptr<PaneNode> &top,
                       std::string *name = nullptr);
// The same from a file (a Windows-style path). Nothing is ever deleted.
PageRead ReadPageFile(const std::string &path, RecordContext &context, std::unique_ptr<PaneNode> &top,
                      std::string *name = nullptr);

// The body of a page in the current version: the top node at position 0,
// every record after its parent, first subtree before second.
std::string PageBody(const PaneNode &top, RecordContext &context);
// A whole file: "vxpage16", the 64 name bytes as given, the body length, the
// body.
std::string PageFileBytes(const char (&name)[64], const std::string &body);

// Is the head of a file a valid page's (at least 76 bytes, an accepted magic,
// size = body length + 76)? The index load's test.
bool IsPageFileHead(const std::string &head, uint64_t fileSize);

// The one pane of a page that could not be loaded: a quote list with the
// defaults of its kind.
std::unique_ptr<PaneNode> DefaultPageTree(RecordContext &context);
