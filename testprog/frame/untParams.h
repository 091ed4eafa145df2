#pragma once
// The key of the test program's settings in the registry store: the main
// window and the modal dialogs keep their control values there.

inline constexpr const char* ParamsKey = "\\SOFTWARE\\QZ\\Tests\\Tornik\\P9\\Param";
