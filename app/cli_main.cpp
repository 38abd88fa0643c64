// palombra-cli: the archive jobs from the command line (see app/cli.h).
#include <iostream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "platform/text_encoding.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(platform::cp1252FromUtf8(argv[i]));
    return app::runCli(args, std::cout, std::cerr);
}
