// TevH6st: the support tool of the Tev09 servo drives.
#include "tool/shell/program/program.h"

int main(int argc, char** argv) { return tev::shell::runProgram(argc, argv); }
