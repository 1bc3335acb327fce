// A second program on the configuration store (CConfigRegistryProcessTest): waits until its standard input
// closes, so that two writers start together, then writes one value of each of twenty connections, over and
// over, each write through a fresh store object as the station tools make them. Exit code 0 when every
// write succeeded.
#include "CConfigRegistry.h"
#include "ConfigTestConnections.h"

#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: config_registry_test_writer Baud|Description\n");
        return 2;
    }
    const std::string value = argv[1];
    char buffer[16];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    for (int round = 0; round < 10; ++round) {
        for (int i = 0; i < 20; ++i) {
            CConfigRegistry store;
            const std::string connection = ConnectionName(i);
            const bool written = value == "Baud" ? store.SetBaud(connection, 9600 + i)
                                                 : store.SetDescription(connection, "Station " + std::to_string(i));
            if (!written) {
                std::fprintf(stderr, "writer %s: connection %s failed\n", value.c_str(), connection.c_str());
                return 1;
            }
        }
    }
    return 0;
}
