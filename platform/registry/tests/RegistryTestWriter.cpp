// A second program on the same hive (RegistryProcessTest): waits until its standard input closes, so that
// both writers start together, then writes COUNT values named "P<id>-<i>" (REG_DWORD i) spread over ten keys
// that both writers create at the same time. Exit code 0 when every call succeeded.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "Registry.h"

using namespace platform;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: registry_test_writer ID COUNT\n");
        return 2;
    }
    const std::string id = argv[1];
    const int count = std::stoi(argv[2]);
    char buffer[16];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    for (int i = 0; i < count; ++i) {
        HKEY key = nullptr;
        const std::string path = "Software\\Stress\\Group " + std::to_string(i % 10);
        LONG result = RegCreateKeyEx(HKEY_CURRENT_USER, path, &key);
        if (result == ERROR_SUCCESS) {
            const DWORD value = static_cast<DWORD>(i);
            result = RegSetValueEx(key, "P" + id + "-" + std::to_string(i), REG_DWORD, &value, sizeof value);
            RegCloseKey(key);
        }
        if (result != ERROR_SUCCESS) {
            std::fprintf(stderr, "writer %s: value %d failed with %ld\n", id.c_str(), i, result);
            return 1;
        }
    }
    return 0;
}
