// The library's start: the one component class and its methods are
// registered when the host loads the library.

#include "addin1c/Extention30.h"

namespace {

const bool Registered = (TExtention30::Register(), true);

} // namespace
