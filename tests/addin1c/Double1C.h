#pragma once
// The test-only in-process server that the add-in's host tests point the
// library at: it serves the scripted 1C double (tests/support/
// ScriptedDriver1C) and a main-class object with preset properties. The
// host loads the same shared object to script the double and read its
// transcript through the plain functions below; both sides then share one
// script. Plain C declarations: the host links nothing of the project.

#include <cstdint>

namespace double1c {

inline constexpr const char* Driver1CClassId = "{7E57D0B1-1C30-4A00-9000-000000000001}";
inline constexpr const char* MainClassId = "{7E57D0B1-1C30-4A00-9000-000000000002}";

} // namespace double1c

extern "C" {
// Forgets the script and the transcript (the count of live objects stays).
using Double1CResetFn = void (*)();
// The method's next answer: "true", "false" or an integer.
using Double1CAnswerFn = void (*)(const char* method, const char* result);
// An out value of the method's last scripted answer (a text, or an integer).
using Double1COutTextFn = void (*)(const char* method, const char* param, const char* value);
using Double1COutIntFn = void (*)(const char* method, const char* param, int32_t value);
// The method's next call fails with this driver text.
using Double1CFailFn = void (*)(const char* method, const char* text);
// The transcript, lines joined with '\n'; valid until the next call.
using Double1CTranscriptFn = const char* (*)();
using Double1CLiveFn = int32_t (*)();
// A property of the main-class objects created from now on: DriverVersion,
// ComLogFile (texts) or LogOn ("true"/"false").
using Double1CMainPropertyFn = void (*)(const char* name, const char* value);
}
