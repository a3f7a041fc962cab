// Per-user protection of saved secrets (passwords in the settings files).
// A value is sealed with a key that only the user can read, kept in
// "$XDG_CONFIG_HOME/vexon/protect.key" (or "~/.config/vexon/protect.key"),
// made on first use. A protected value is printable text that starts with
// "VXP1:", so that a value an older installation stored in the clear is told
// apart and can still be read.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// False when the key cannot be had; never falls back to the clear text.
bool ProtectText(std::string_view clear, std::string &stored);
// False when the value is damaged, not protected, or sealed with another key.
bool UnprotectText(std::string_view stored, std::string &clear);
bool IsProtectedText(std::string_view stored);

// The folder of the key file, a host path; empty puts the default back.
// For tests, which must not touch the user's own key.
void SetProtectionKeyFolder(const std::string &hostFolder);

}  // namespace platform
