// Time per registry call on a hive in a temporary folder: reads that hit, writes (each its own transaction)
// and opening a key path of four levels. Run by hand: build/platform/registry/platform_registry_bench
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "Registry.h"

using namespace platform;

namespace {

// Makes a fresh folder under the temporary directory and points CNCSUITE_HOME at it, so each
// benchmark starts from an empty store; the folder is removed when the benchmark function returns.
class Home {
public:
    Home()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "cncsuite-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            m_folder = pattern;
            setenv("CNCSUITE_HOME", m_folder.c_str(), 1);
        }
    }
    ~Home() { std::filesystem::remove_all(m_folder); }

private:
    std::string m_folder;
};

// Four parts below the hive, all walked by each timed open.
const char* const kPath = "SOFTWARE\\Zellmark\\Kelvane Interface\\CCP";

void BM_QueryValue(benchmark::State& state)
{
    Home home;
    HKEY key = nullptr;
    RegCreateKeyEx(HKEY_LOCAL_MACHINE, kPath, &key);
    const DWORD value = 115200;
    // Written once before the loop, so every timed query finds the value.
    RegSetValueEx(key, "Baudrate", REG_DWORD, &value, sizeof value);
    std::vector<std::uint8_t> data;
    for (auto _ : state) {
        DWORD type = 0;
        benchmark::DoNotOptimize(RegQueryValueEx(key, "Baudrate", &type, &data));
    }
    RegCloseKey(key);
    // Counting each iteration as an item makes the report show calls per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QueryValue);

void BM_SetValue(benchmark::State& state)
{
    Home home;
    HKEY key = nullptr;
    RegCreateKeyEx(HKEY_LOCAL_MACHINE, kPath, &key);
    DWORD value = 0;
    for (auto _ : state) {
        // Each iteration writes a number other than the one written before it.
        ++value;
        benchmark::DoNotOptimize(RegSetValueEx(key, "Counter", REG_DWORD, &value, sizeof value));
    }
    RegCloseKey(key);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetValue);

void BM_OpenCloseKeyPath(benchmark::State& state)
{
    Home home;
    // Writing a value here makes every key of the path exist before timing, so the loop times only
    // opening an existing path and closing it.
    RegSetDword(HKEY_LOCAL_MACHINE, kPath, "Valid", 1);
    for (auto _ : state) {
        HKEY key = nullptr;
        benchmark::DoNotOptimize(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kPath, &key));
        RegCloseKey(key);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenCloseKeyPath);

}  // namespace

BENCHMARK_MAIN();
