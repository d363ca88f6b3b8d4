// main() of every unit-test executable: each test process gets its own HOME
// and XDG folders under one short temporary folder (short, so that socket
// paths stay well inside their limit), and no DISPLAY. The folder is removed
// at exit.
#include "tests/support/TestEnvironment.h"

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    tests::TestEnvironment environment;
    return RUN_ALL_TESTS();
}
