// The investor's folder beside the host's per-user settings, seeded once
// from the configuration folder (marker "FilesCop.ied"), and the trimming
// of the settings' texts.
#pragma once

namespace traxil {

// Removes bytes 1 to 32 and 127 from both ends, in place.
void TrimText(char *text);
// Creates every missing folder of the path from the left; false for a path
// of 4,090 characters or more.
bool PrepareInvestorFolder(const char *path);
// Copies each file (no folder) of the source folder into the target folder
// under its name, unless a file of that name is there.
void CopyFolderFiles(const char *source, const char *target);
// The first login of an investor: the marker, then the settings files, the
// stop orders and the trade logs, never over a file already there.
void SeedInvestorFolder(const char *configFolder, const char *investorFolder);

}  // namespace traxil
