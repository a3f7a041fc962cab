// Whole-file replacement that never leaves a half-written file: the bytes go
// to a new file in the same folder, reach the disk, and are then renamed over
// the target. A reader sees the old file or the new one, never a mix.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace platform {

// Host paths. A missing folder is not created (the write fails, last error
// ERROR_PATH_NOT_FOUND). A replaced file keeps its permission bits.
// `written`, when given, receives the state of the new file.
bool WriteFileAtomic(const std::string &hostPath, std::string_view bytes, struct stat *written = nullptr);

// Reads a whole file; false when it is missing or unreadable.
bool ReadWholeFile(const std::string &hostPath, std::string &bytes, struct stat *state = nullptr);

bool CopyFileAtomic(const std::string &fromHostPath, const std::string &toHostPath);

}  // namespace platform
