/*
 * Hands the command line to runProgram and returns its status.
 */
#include "Program.h"

int main(int argc, char** argv) {
    return rovix::desktop::runProgram(argc, argv);
}
