// TevH6st: the support tool of the Tev09 servo drives.
#include "tool/app/program.h"

int main(int argc, char** argv) { return tev::app::runProgram(argc, argv); }
