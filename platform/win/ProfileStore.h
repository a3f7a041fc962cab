// The INI files as the profile functions see them: each file is parsed once
// and kept while its identity, size and modification time stay the same, so
// the settings manager's many reads cost one stat each. Every edit goes
// through here under one lock and replaces the file whole.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/win/ProfileDocument.h"

namespace platform {

// The parsed file, or null when it is missing or unreadable.
std::shared_ptr<const ProfileDocument> LoadProfile(const std::string &hostPath);

// The same for a Windows-style name (`HostPath`). A name spelled as the
// file is found by one stat; a name whose file is missing or spelled in
// another case keeps its host path while its folder's entries stay as they
// were, so that reading it costs no folder search.
std::shared_ptr<const ProfileDocument> LoadProfileNamed(std::string_view winPath);

enum class ProfileEditMode {
  CreateFile,  // a missing file is edited as an empty one and then written
  ExistingOnly // a missing file is left missing and the edit succeeds
};

// Runs `edit` on the current contents and writes the file when it reports a
// change. False (with the last error set) when the file could not be read
// or written; the file is then as it was.
bool EditProfile(const std::string &hostPath, ProfileEditMode mode,
                 const std::function<bool(ProfileDocument &)> &edit);

}  // namespace platform
