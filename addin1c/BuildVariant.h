#pragma once
// What differs between the builds of the add-in. The build passes
// KELVO_ADDIN_REVISION (3 or 4: the revision of the 1C equipment interface);
// the bitness changes nothing but pointer sizes.

#ifndef KELVO_ADDIN_REVISION
#error "KELVO_ADDIN_REVISION must be 3 or 4"
#endif

namespace BuildVariant {

constexpr int Revision = KELVO_ADDIN_REVISION;
static_assert(Revision == 3 || Revision == 4);

// RegisterExtensionAs and the class name offered to the host.
constexpr const char16_t* ComponentName = Revision == 4 ? u"QZKelvo1C4" : u"QZKelvo1C3";
// Name and Description of the description document (UTF-8).
constexpr const char* DescriptionText = Revision == 4
    ? "Tornik с передачей данных в ОФД (4.2)"
    : "Tornik с передачей данных в ОФД (3.2)";

// Format versions told to the driver (vx_FormatVersion).
constexpr int FormatVersionGetInterfaceRevision = Revision == 4 ? 41 : 30;
constexpr int FormatVersionGetDescription = Revision == 4 ? 40 : 30;
constexpr int FormatVersionDescriptionInstalled = Revision == 4 ? 34 : 32;
constexpr int FormatVersionProcessCheck = 30;

// Revision answered by GetInterfaceRevision when the driver call fails.
constexpr int FallbackInterfaceRevision = 4004;

} // namespace BuildVariant
