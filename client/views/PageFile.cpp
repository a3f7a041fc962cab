/*
 * Reads and writes page files through a plain pane tree. On reading, the head is checked first,
 * then TreeReader follows the child positions, which count from the start of the body, and
 * converts each leaf by the file's version. On writing, records are appended parent first and the
 * child positions are patched in as they become known. Any refused node makes the whole read fail.
 */
#include "views/PageFile.h"

#include <cstring>
#include <set>

#include "platform/win/AtomicFile.h"
#include "platform/win/Path.h"
#include "views/DefaultViewAttr.h"
#include "views/ViewAttrConvert.h"

namespace {

#pragma pack(push, 1)
struct NodeRecord {
  int32_t first;
  int32_t second;
  int32_t leaf;
  int32_t side;
  float ratio;
};
#pragma pack(pop)
static_assert(sizeof(NodeRecord) == kPageNodeRecordSize);

// Copied rather than cast, so the position need not be aligned.
uint32_t U32At(const std::string &bytes, size_t at) {
  uint32_t v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

// Reads one body. `seen_` is kept across the whole recursion, so a reader serves for a single
// tree.
class TreeReader {
 public:
  TreeReader(const char *body, size_t size, int version, RecordContext &context)
      : body_(body), size_(size), version_(version), context_(context),
        attrSize_(ViewAttrRecordSize(version)), paneSize_(PaneDataRecordSize(version)) {}

  std::unique_ptr<PaneNode> Read(size_t at, int depth) {
    // `at` is compared with the size before subtracting, as the unsigned difference would
    // otherwise wrap.
    if (depth > kMaxPaneDepth || at > size_ || size_ - at < sizeof(NodeRecord)) return nullptr;
    // A position read twice would let a small file name a tree without end.
    if (!seen_.insert(at).second) return nullptr;
    NodeRecord record;
    std::memcpy(&record, body_ + at, sizeof record);
    auto node = std::make_unique<PaneNode>();
    if (record.side >= 1 && record.side <= 4) {
      node->side = record.side;
      node->ratio = record.ratio;
    }
    if (record.leaf == 1) {
      node->pane = std::make_unique<PaneRecords>(context_);
      return ReadLeaf(*node->pane, at + sizeof record) ? std::move(node) : nullptr;
    }
    // A mark other than 0 or 1 gives a node without pane or children; its positions are not
    // followed.
    if (record.leaf != 0) return node;
    for (int32_t position : {record.first, record.second}) {
      if (position == 0) continue;
      // Position 0 is the top node and so can stand for "no child". Other positions must lie
      // behind the parent, which rules out cycles.
      if (position < 0 || static_cast<size_t>(position) <= at) return nullptr;
      auto child = Read(static_cast<size_t>(position), depth + 1);
      if (!child) return nullptr;
      (node->first ? node->second : node->first) = std::move(child);
    }
    // A missing first child with a second one keeps the second in its place.
    if (record.first == 0 && node->first) node->second = std::move(node->first);
    return node;
  }

 private:
  bool ReadLeaf(PaneRecords &node, size_t at) {
    // The attribute record comes first and the pane data directly after it; both sizes depend on
    // the version.
    if (at > size_ || size_ - at < attrSize_ + paneSize_) return false;
    if (!ReadViewAttrRecord(version_, body_ + at, attrSize_, context_, node.attr)) return false;
    if (!ReadPaneDataRecord(version_, body_ + at + attrSize_, paneSize_, context_, node.data)) return false;
    char text[32];
    // An instrument the context cannot put into text is replaced by the zero key.
    if (!context_.InstrumentText(node.attr.stock, text, sizeof text)) node.attr.stock = KeyBytes{0, 0, 0};
    if (UsesPagingList(node.attr.kind)) std::memset(reinterpret_cast<uint8_t *>(&node.attr) + 156, 0, 128);
    if (node.attr.kind == kViewQuoteList) {
      // A quote list holds its tabs in both records; the attributes decide, so that the two agree
      // after loading.
      node.data.tabCount = node.attr.tabCount;
      for (int i = 0; i < kMaxTabs; ++i) node.data.tabIds[i] = node.attr.tabIds[i];
    }
    return true;
  }

  const char *body_;
  size_t size_;
  int version_;
  RecordContext &context_;
  size_t attrSize_, paneSize_;
  std::set<size_t> seen_;
};

void AppendNode(std::string &body, const PaneNode &node) {
  // Both child positions start as 0, meaning none, until AppendChildren patches them.
  NodeRecord record{0, 0, node.leaf() ? 1 : 0, node.side, node.ratio};
  body.append(reinterpret_cast<const char *>(&record), sizeof record);
}

void AppendLeaf(std::string &body, const PaneRecords &node, RecordContext &context) {
  VIEW_ATTR_FILE_VERSION_15 file = VIEW_ATTR_FILE_VERSION_15::FromViewAttr(node.attr, context);
  // The texts are filled into a copy, so saving leaves the caller's tree unchanged.
  MVCDATA_16 data = node.data;
  data.FillBlockNames(context);
  data.ResolveInstrumentTexts(true, context);
  body.append(reinterpret_cast<const char *>(&file), sizeof file);
  body.append(reinterpret_cast<const char *>(&data), sizeof data);
}

// The node's record lies at `at`; each child is appended and its position
// patched into the record.
void AppendChildren(std::string &body, const PaneNode &node, size_t at, RecordContext &context) {
  const PaneNode *children[2] = {node.first.get(), node.second.get()};
  for (int i = 0; i < 2; ++i) {
    if (!children[i]) continue;
    // The body's present end is where the child will start, so this must be taken before
    // appending. For an inner top node the first child lies at 20, written to bytes 0 to 3; the
    // second child's position goes to bytes 4 to 7.
    const int32_t position = static_cast<int32_t>(body.size());
    std::memcpy(&body[at + 4 * i], &position, 4);
    AppendNode(body, *children[i]);
    if (children[i]->leaf())
      AppendLeaf(body, *children[i]->pane, context);
    else
      AppendChildren(body, *children[i], static_cast<size_t>(position), context);
  }
}

}  // namespace

int PageMagicVersion(const void *magic8) {
  const char *m = static_cast<const char *>(magic8);
  if (std::memcmp(m, "vxpage", 6) != 0) return 0;
  if (m[6] < '0' || m[6] > '9' || m[7] < '0' || m[7] > '9') return 0;
  const int version = (m[6] - '0') * 10 + (m[7] - '0');
  // A version counts as accepted when it has an attribute record size.
  return ViewAttrRecordSize(version) != 0 ? version : 0;
}

bool IsPageFileHead(const std::string &head, uint64_t fileSize) {
  if (head.size() < kPageHeaderSize || fileSize < kPageHeaderSize) return false;
  if (!PageMagicVersion(head.data())) return false;
  // The sum is made in 64 bits, so a huge stored length cannot wrap round to match a small file.
  return fileSize == uint64_t{U32At(head, 72)} + kPageHeaderSize;
}

PageRead ReadPageBytes(const std::string &file, RecordContext &context, std::unique_ptr<PaneNode> &top,
                       std::string *name) {
  // The extra byte refuses a head with an empty body, which IsPageFileHead alone accepts.
  if (file.size() < kPageHeaderSize + 1 || !IsPageFileHead(file, file.size())) return PageRead::kInvalid;
  TreeReader reader(file.data() + kPageHeaderSize, file.size() - kPageHeaderSize, PageMagicVersion(file.data()),
                    context);
  std::unique_ptr<PaneNode> tree = reader.Read(0, 0);
  if (!tree) return PageRead::kInvalid;
  // `top` and `name` are set after the whole tree was read, so a failed read leaves them
  // untouched.
  top = std::move(tree);
  if (name) *name = FieldText(file.data() + 8, 64);
  return PageRead::kOk;
}

PageRead ReadPageFile(const std::string &path, RecordContext &context, std::unique_ptr<PaneNode> &top,
                      std::string *name) {
  std::string bytes;
  // A file that exists but cannot be read also counts as missing.
  if (path.empty() || !platform::ReadWholeFile(platform::HostPath(path), bytes)) return PageRead::kMissing;
  return ReadPageBytes(bytes, context, top, name);
}

std::string PageBody(const PaneNode &top, RecordContext &context) {
  std::string body;
  AppendNode(body, top);
  if (top.leaf())
    AppendLeaf(body, *top.pane, context);
  else
    AppendChildren(body, top, 0, context);
  return body;
}

std::string PageFileBytes(const char (&name)[64], const std::string &body) {
  // The version here must match the record types AppendLeaf writes. The head is 8 + 64 + 4 = 76
  // bytes.
  std::string file("vxpage16", 8);
  file.append(name, sizeof name);
  const uint32_t length = static_cast<uint32_t>(body.size());
  file.append(reinterpret_cast<const char *>(&length), 4);
  return file + body;
}

std::unique_ptr<PaneNode> DefaultPageTree(RecordContext &context) {
  auto node = std::make_unique<PaneNode>();
  node->side = 1;
  node->ratio = 1.0f;
  node->pane = std::make_unique<PaneRecords>(context);
  SetDefaultViewAttr(kViewQuoteList, node->pane->attr);
  return node;
}
