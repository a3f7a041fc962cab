// The dump file the writer makes: a head, then sections, each a kind and a
// length before its bytes, until the end section. Little-endian, packed.
// It holds no memory of the heap or of data segments.
#pragma once

#include <cstdint>

namespace vxdump {

constexpr char kMagic[8] = {'V', 'X', 'D', 'U', 'M', 'P', '0', '1'};

#pragma pack(push, 1)
struct Head {
  char magic[8];
  uint32_t processId;
  uint32_t threadId;  // the failing thread, as the caller gave it
  uint32_t dumpType;  // the flags asked for (memory flags are not honoured)
  uint32_t reserved;
  uint64_t unixTime;
};
static_assert(sizeof(Head) == 32);

enum Kind : uint32_t { kEnd = 0, kException = 1, kContext = 2, kModule = 3, kStack = 4 };

struct Section {
  uint32_t kind;
  uint32_t length;  // of the bytes after this
};
static_assert(sizeof(Section) == 8);

struct Exception {
  uint32_t code;
  uint32_t flags;
  uint64_t address;
  uint32_t parameterCount;  // at most 15
  uint32_t reserved;
  uint64_t parameters[15];
};
static_assert(sizeof(Exception) == 144);

// x86-64 integer and control registers (contextFlags 0 when unknown).
struct Context {
  uint32_t contextFlags;
  uint32_t eflags;
  uint64_t rax, rcx, rdx, rbx, rsp, rbp, rsi, rdi;
  uint64_t r8, r9, r10, r11, r12, r13, r14, r15;
  uint64_t rip;
};
static_assert(sizeof(Context) == 144);

// Followed by the module's path (the rest of the section, no terminator).
struct Module {
  uint64_t start, end;  // its code mapping
  uint64_t fileOffset;
};
static_assert(sizeof(Module) == 24);

// Followed by the copied bytes.
struct Stack {
  uint64_t start;  // the stack pointer the copy starts at
};
static_assert(sizeof(Stack) == 8);
#pragma pack(pop)

// The most of the failing thread's stack a dump copies.
constexpr uint64_t kStackBytes = 64 * 1024;

}  // namespace vxdump
