#pragma once
// The texts the simulated register gives for its own error codes (1 to
// 255), the answer of ReadErrorDescription and the description of a
// positive result code.

#include <string>

namespace kelvo {

// The register's text for the code; a code it has no meaning for gets a
// text that says so. Codes outside 0..255 are not the register's.
std::string RegisterErrorText(int code);
// Whether the register gives the code a meaning of its own.
bool RegisterErrorKnown(int code);

} // namespace kelvo
