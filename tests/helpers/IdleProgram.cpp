// vyr7k-test-idle: a program that does nothing until it is told to stop
// (SIGTERM); tests start it as a login item or other background program.
#include <csignal>
#include <unistd.h>

int main()
{
    for (;;)
        pause();
}
