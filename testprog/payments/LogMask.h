#pragma once
// Secrets never reach the log: the values of "Password" and "token" (any
// case), as JSON members or as URL query parameters, become "***". Works on
// any text, also one that is not valid JSON; empty and null values stay.

#include <string>
#include <string_view>

std::string MaskSecrets(std::string_view AText);
