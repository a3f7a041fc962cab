// The one file shape of the automated orders' stores: a magic, then fixed
// records up to the end, no count. A file is taken only whole (or, where
// the shape allows it, with a cut-short last record left out): a foreign
// magic or a length that is not the magic plus whole records is refused
// and moved aside as "<name>.bad" ("<name>.bad1", "<name>.bad2" ... when
// that is taken, never over an earlier one). Writes replace the whole file
// through a temporary one, and never a file that is there but unreadable.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// One shape a store may have (its current one and the older ones read).
// With `cutTailRead` a file of the magic, at least one whole record and a
// cut-short last one is read too: its whole records only.
struct OrderStoreShape {
  std::string_view magic;
  size_t recordSize;
  bool cutTailRead = false;
};

enum class OrderStoreState {
  kMissing,     // no file
  kRead,        // the records read
  kBad,         // not a store of these shapes: moved aside
  kUnreadable,  // there, but it could not be read or moved aside: left alone
};

struct OrderStoreRead {
  OrderStoreState state = OrderStoreState::kMissing;
  int shape = -1;       // the shape matched
  std::string records;  // the bytes after the magic
  std::string aside;    // kBad: the Windows path it was moved to
};

// The shape of a whole file image, or -1.
int MatchOrderStore(std::string_view image, const OrderStoreShape *shapes, int count);

// `path` is a Windows path.
OrderStoreRead ReadOrderStore(const std::string &path, const OrderStoreShape *shapes, int count);

// The magic and the records as the whole new file; false when it was not
// written, or when a file is there that cannot be read.
bool WriteOrderStore(const std::string &path, std::string_view magic, std::string_view records);
