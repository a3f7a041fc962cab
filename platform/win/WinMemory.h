// Virtual memory in whole pages, and what the system tells about itself
// (page size, processors). Tests can make the next reservations fail to
// show what callers do when the system has no memory left.
#pragma once

#include "platform/win/WinFile.h"  // PAGE_READONLY, PAGE_READWRITE
#include "platform/win/WinTypes.h"

constexpr DWORD MEM_COMMIT = 0x00001000;
constexpr DWORD MEM_RESERVE = 0x00002000;
constexpr DWORD MEM_DECOMMIT = 0x00004000;
constexpr DWORD MEM_RELEASE = 0x00008000;
constexpr DWORD MEM_TOP_DOWN = 0x00100000;


constexpr DWORD PAGE_NOACCESS = 0x01;

// Reserving and committing at once gives zero-filled pages; a reservation
// alone gives pages that cannot be touched until committed. Null when the
// system refuses.
LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD type, DWORD protect);
// MEM_RELEASE takes the address VirtualAlloc gave and size 0; MEM_DECOMMIT
// gives the pages back but keeps the addresses reserved.
BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD type);

struct SYSTEM_INFO {
  WORD wProcessorArchitecture;
  WORD wReserved;
  DWORD dwPageSize;
  LPVOID lpMinimumApplicationAddress;
  LPVOID lpMaximumApplicationAddress;
  DWORD_PTR dwActiveProcessorMask;
  DWORD dwNumberOfProcessors;
  DWORD dwProcessorType;
  DWORD dwAllocationGranularity;
  WORD wProcessorLevel;
  WORD wProcessorRevision;
};

void GetSystemInfo(SYSTEM_INFO *info);

namespace platform {

// Test switches: the next `count` VirtualAlloc calls fail; the processor
// count GetSystemInfo reports (0 puts the real one back).
void RefuseNextVirtualAllocs(int count);
void SetReportedProcessorCount(DWORD count);

}  // namespace platform
