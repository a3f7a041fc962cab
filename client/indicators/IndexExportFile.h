// Indicator export files (".vio"): enciphered as a whole with the export
// key; plain, "ViOutprt", version 1, then per group a lead byte 0 and its
// 32-byte name, and per indicator a lead byte 1 and the library files'
// record. The password in a record is the one typed for the export.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "indicators/VxIndex.h"

// The export key of the installation's settings ("IndexExportKey" of
// [Parameter] in the shipped Setting.ini), the same in every installation
// so that their files travel; empty when unset, and then nothing is
// written or read.
std::string IndexExportKey();

class IndexExportWriter {
 public:
  IndexExportWriter();
  void Group(const std::string &name);
  // The record with `typedPassword` in place of the stored one.
  void Index(const CVxIndex &index, const std::string &typedPassword);
  int Count() const { return count_; }
  // The file's bytes, plain and enciphered.
  const std::string &Plain() const { return plain_; }
  // Empty without the installation's export key.
  std::string Enciphered() const;

 private:
  std::string plain_;
  int count_ = 0;
};

struct IndexImportRecord {
  std::string group;
  std::unique_ptr<CVxIndex> index;
};

enum class IndexImportStatus {
  kRead,        // to the end, or to a record that fell short
  kNotDeciphered,
  kBadFormat,   // short, or another magic
  kTooNew,      // another version
};

// The records in file order. A record that does not compile or has no name
// is left out and counted in `skipped`; a short record ends the reading.
// Each record's password is held as its hash.
IndexImportStatus ReadIndexExport(std::string_view enciphered, std::vector<IndexImportRecord> &records,
                                  int &skipped);
// The same over the deciphered bytes.
IndexImportStatus ReadIndexExportPlain(std::string_view plain, std::vector<IndexImportRecord> &records,
                                       int &skipped);
