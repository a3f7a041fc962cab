// File, folder and string helpers that every subsystem calls: a file
// interface over Windows file handles with C-library open modes, whole
// folder paths, fixed-buffer text copies and trims, the average price.
#pragma once

#include <cstdint>
#include <string>

// A file handle is carried as a 32-bit signed integer; -1 means "not open".
int32_t FileOpen(const char *path, const char *mode);
void FileClose(int32_t handle);
// origin is the Windows move method: FILE_BEGIN, FILE_CURRENT, FILE_END.
int64_t FileSeek(int32_t handle, int64_t offset, uint32_t origin);
// Reads size * count bytes; 0 when the read faults.
uint32_t FileRead(int32_t handle, void *buffer, uint32_t size, uint32_t count);
uint32_t FileWrite(int32_t handle, const void *buffer, uint32_t size, uint32_t count);
int64_t FileSize(int32_t handle);
int64_t FileTruncate(int32_t handle, int64_t offset);
int FileAccess(const char *path, int mode);

bool MakeDirPath(const char *path);
bool IsFolder(const char *path);
int DeleteFolderTree(const char *path);

int CopyAnsiString(const std::string &text, char *buffer, int size);
const char *AnsiStringToTemp(const std::string &text);
void TrimLeft(char *text);
void TrimRight(char *text);
void Trim(char *text);
// Doubles every '&' of the text within a buffer of `size` bytes; the result
// is cut at a whole character so that it always fits and is terminated.
void DoubleAmpersands(char *text, int size);

double CalcAveragePrice(double volume, double amount, double fallbackPrice, uint32_t multiplier);

// A plain file name: not empty, not "." or "..", and no "\", "/" or ":" nor
// any control character, so that it stays in the folder it is put in.
bool IsPlainFileName(const char *name);
