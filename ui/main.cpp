/*
 * Starts the program; the value of Run() becomes its exit code.
 */
#include "duvoraapp.h"

int main(int argc, char** argv)
{
    CDuvoraApp app(argc, argv);
    return app.Run();
}
