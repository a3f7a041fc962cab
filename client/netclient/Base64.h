// Standard Base64 (RFC 4648 alphabet), "=" padding only for an incomplete
// last group, no line breaks.
#pragma once

#include <string>
#include <string_view>

std::string Base64Encode(std::string_view data);
