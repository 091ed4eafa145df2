#pragma once
// The one application object of a test program (the programs' own class, so
// its safety net is the one under test). Call from a fixture's SetUp. From
// then on a dialog that no ScriptedDialogs answers fails the test instead of
// blocking it.

namespace vcl {
class Application;
}

vcl::Application& TestApplication();
