#include "cli/batch.h"

// The window, or a command run without it: see cli/batch.h.
int main(int argc, char* argv[])
{
    return tavolin::cli::run(argc, argv);
}
