#include "cli/CliInput.h"
#include "cli/CliRun.h"

#include <csignal>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

int main(int argc, char *argv[]) {
    // A file size limit or a closed pipe would end the program by a signal, before it could
    // say which file failed; ignored, they arrive as write errors that it reports.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);

    const std::vector<std::string> args(argv + 1, argv + argc);
    halvex::FdSource in(0);
    halvex::FdOutputBuffer outBuffer(1);
    std::ostream out(&outBuffer);
    return halvex::runCli(args, in, out, std::cerr);
}
