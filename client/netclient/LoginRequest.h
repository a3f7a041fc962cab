// The login request's body (kind 15, 46 bytes): the account from the user's
// "Server.ini" behind the installation's "fix" prefix, the program version
// and the client name.
#pragma once

#include <cstdint>

constexpr int kLoginBodySize = 46;
constexpr uint32_t kProgramVersionNumber = 50000022;

void BuildLoginBody(uint8_t *body);
