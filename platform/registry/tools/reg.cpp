// reg: query, add and delete values of the registry stand-in (see RegCommand.h).
#include <iostream>
#include <string>
#include <vector>

#include "FileReplacement.h"
#include "RegCommand.h"

int main(int argc, char** argv)
{
    // A file-size limit fails the store's write, which is reported, instead of ending reg by its signal.
    IgnoreFileSizeSignal();
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        return platform::RegCommand(std::cin, std::cout, std::cerr).Run(args);
    } catch (const std::exception& e) {
        std::cerr << "ERROR: " << e.what() << "\n";
        return 1;
    }
}
