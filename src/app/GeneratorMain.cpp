/*
 * Passes the arguments and standard streams to runCli and returns its status.
 */
#include "app/CliRun.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char *argv[]) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return halvex::runCli(args, std::cin, std::cout, std::cerr);
}
