// Bounded fuzz run of the panel file's load path under ASan and UBSan: damaged panel files through the text
// store, the item factory and the items' windows, geometry and saving. The same --seed and --count
// repeat a run. Seeds are well-formed panels; mutations cut lines in the middle, plant huge numbers, stray
// brackets, NUL bytes and line ends, and drop sections such as "Content".

#include "FuzzArguments.h"
#include "FakeItemHost.h"
#include "PanelFile.h"
#include "TempFolder.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace ZEL;

std::vector<std::string> Seeds()
{
    return {
        "\r\n[Panel]\r\nType = Dialog\r\n\r\n[Content]\r\nControls = 5\r\n\r\n[Control 1]\r\nText = Caf\xE9\r\n"
        "Position = RECT(10,10,310,210)\r\nType = 101\r\n\r\n[Control 2]\r\nName = Arial\r\nFamily = 18\r\n"
        "CharSet = 0\r\nWeight = 700\r\nHeight = -16\r\nText = a|b\r\nPosition = RECT(20,30,220,70)\r\n"
        "Type = 102\r\n\r\n[Control 3]\r\nName = C:\\p.bmp\r\nPosition = RECT(230,30,300,100)\r\nType = 105\r\n"
        "\r\n[Control 4]\r\nCaption = OK\r\nPosition = RECT(20,150,80,175)\r\nType = 110\r\n\r\n[Control 5]\r\n"
        "Caption = No\r\nPosition = RECT(100,150,160,175)\r\nType = 111\r\n",
        "[Content]\nControls = 2\n[Control 1]\nType = 102\nPosition = RECT(-5,-5,2147483647,2147483647)\n"
        "Height = 99999999999\n[Control 2]\nType = 101\nPosition = RECT(-2147483648,0,2147483647,1)\n",
        "[Content]\nControls = 3\n[Control 2]\nType = 104\n[]\nType = 110\n[Control 3]\nType = 111\n",
    };
}

const std::vector<std::string> kPlants = {
    "\n",          "\r",           "\r\n",   "[",     "]",     "[Control 1]", "[Content]", "|",
    "RECT(",       "99999999999",  "-",      "=",     " = ",   std::string(1, '\0'),   "Type = 10",
    "Controls = 2147483647",       "2147483647", "-2147483648", "RECT(1,2", "\xFF",
};

std::string Mutate(std::string text, std::mt19937& random)
{
    const int steps = 1 + static_cast<int>(random() % 4);
    for (int s = 0; s < steps; ++s) {
        const std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
        switch (random() % 5) {
        case 0:  // cut the file, often in the middle of a line
            text.resize(at);
            break;
        case 1:  // plant a token
            text.insert(at, kPlants[random() % kPlants.size()]);
            break;
        case 2:  // flip a byte
            if (!text.empty())
                text[random() % text.size()] = static_cast<char>(random() % 256);
            break;
        case 3: {  // drop a stretch, such as a whole section
            const std::size_t length = random() % 64;
            text.erase(at, length);
            break;
        }
        default: {  // repeat a stretch
            const std::size_t length = std::min<std::size_t>(random() % 64, text.size() - std::min(at, text.size()));
            text.insert(at, text.substr(at, length));
            break;
        }
        }
    }
    return text;
}

// Saving waits for the disk (the store syncs its file), so only every few runs save and read back.
void Exercise(const std::string& bytes, test::FakeItemHost& host, const test::TempFolder& folder, bool save)
{
    test::WriteBytes(folder / "in.pdk", bytes);
    auto panel = test::LoadPanel(folder / "in.pdk", &host, 200);
    for (auto& item : panel.items) {
        item->Create(false);
        item->Select(true, true);
        item->HitTest({15, 15});
        item->HitTestHandles({0, 0});
        item->Scale(3.5, true);
        item->SizeToContent();
        item->FitToHeight();
        if (!panel.items.empty()) {
            item->AlignRightTo(*panel.items.front());
            item->CentreVerticallyOn(*panel.items.front());
            item->PlaceHorizontally(2147483647, *panel.items.front(), 1);
            item->HorizontalGap(*panel.items.front());
            item->VerticalCentreDistance(*panel.items.front());
        }
        item->Scale(1.0, false);
        item->UpdatePlacement();
    }
    if (!save)
        return;
    test::SavePanel(folder / "out.pdk", panel);
    auto again = test::LoadPanel(folder / "out.pdk", &host, 200);
    if (again.items.size() != panel.items.size()) {
        std::fprintf(stderr, "a saved panel read back with %zu items instead of %zu\n", again.items.size(),
                     panel.items.size());
        std::abort();
    }
}

}  // namespace

#ifdef CNCSUITE_LIBFUZZER

// One panel file as libFuzzer gives it, read, placed and saved.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static test::TempFolder folder;
    static test::FakeItemHost host;
    host.invalidated.clear();
    Exercise(std::string(reinterpret_cast<const char*>(data), size), host, folder, size % 8 == 0);
    return 0;
}

#else

int main(int argc, char** argv)
{
    const auto arguments = platform::ReadFuzzArguments(argc, argv, {20261214, 20000, {}});
    if (!arguments)
        return 2;
    std::mt19937 random(arguments->seed);
    // Files in memory where the system has such a folder: the run is about reading, not about the disk.
    if (std::filesystem::is_directory("/dev/shm"))
        ::setenv("TMPDIR", "/dev/shm", 1);
    test::TempFolder folder;
    test::FakeItemHost host;
    const auto seeds = Seeds();
    int runs = 0;
    for (; static_cast<unsigned long>(runs) < arguments->count; ++runs) {
        std::string text = Mutate(seeds[static_cast<std::size_t>(runs) % seeds.size()], random);
        host.invalidated.clear();
        Exercise(text, host, folder, runs % 8 == 0);
    }
    std::printf("%d damaged panel files read, placed and saved\n", runs);
    return 0;
}

#endif
