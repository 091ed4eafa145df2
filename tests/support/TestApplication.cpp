#include "tests/support/TestApplication.h"

#include "platform/vcl/Application.h"

#include <cstdlib>

vcl::Application& TestApplication()
{
    static int argc = 1;
    static char name[] = "kelvo-test";
    static char* argv[] = {name, nullptr};
    static vcl::Application* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new vcl::Application(argc, argv);
    }();
    return *app;
}
