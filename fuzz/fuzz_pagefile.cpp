// Feeds any bytes to the page reader as a whole page file of any version.
// A page that reads is written in the current version and read again: the
// second reading must give the same tree, and from the second save on the
// bytes stay the same (ids an old record kept without names do not survive
// the first).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "views/PageFile.h"
#include "views/tests/RecordGenerators.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool SameShape(const PaneNode &a, const PaneNode &b) {
  if (a.side != b.side || a.leaf() != b.leaf() || !(a.ratio == b.ratio || (a.ratio != a.ratio && b.ratio != b.ratio)))
    return false;
  if (a.leaf() && a.pane->attr.kind != b.pane->attr.kind) return false;
  for (auto child : {&PaneNode::first, &PaneNode::second}) {
    if (!(a.*child) != !(b.*child)) return false;
    if (a.*child && !SameShape(*(a.*child), *(b.*child))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static fixtures::FakeContext context = recordgen::Context();
  const std::string file(reinterpret_cast<const char *>(data), size);
  std::unique_ptr<PaneNode> top;
  std::string name;
  if (ReadPageBytes(file, context, top, &name) != PageRead::kOk) {
    Check(top == nullptr);
    return 0;
  }
  Check(top != nullptr && name.size() < 64);
  char field[64] = {};
  SetFieldText(field, sizeof field, name);
  const std::string written = PageFileBytes(field, PageBody(*top, context));
  std::unique_ptr<PaneNode> again;
  Check(ReadPageBytes(written, context, again) == PageRead::kOk);
  Check(SameShape(*top, *again));
  const std::string second = PageFileBytes(field, PageBody(*again, context));
  Check(second.size() == written.size());
  std::unique_ptr<PaneNode> third;
  Check(ReadPageBytes(second, context, third) == PageRead::kOk);
  Check(PageFileBytes(field, PageBody(*third, context)) == second);
  return 0;
}
