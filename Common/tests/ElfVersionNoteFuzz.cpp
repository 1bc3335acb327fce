// Bounded fuzz run of the module version reader: mutations of built images and of a real module file, under
// ASan and UBSan. The same --seed and --count repeat a run.

#include "FuzzArguments.h"
#include "ElfImageBuilder.h"
#include "ElfVersionNote.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

namespace {

void Mutate(std::vector<std::uint8_t>& image, std::mt19937& random)
{
    if (image.empty())
        return;
    std::uniform_int_distribution<std::size_t> position(0, image.size() - 1);
    switch (random() % 4) {
    case 0:  // flip bytes
        for (int i = 0, n = 1 + random() % 8; i < n; ++i)
            image[position(random)] = static_cast<std::uint8_t>(random());
        break;
    case 1:  // an extreme value in a 32- or 64-bit field
    {
        std::size_t at = position(random);
        std::uint8_t fill = (random() % 2) ? 0xFF : 0x7F;
        for (std::size_t i = at; i < std::min(image.size(), at + 8); ++i)
            image[i] = fill;
        break;
    }
    case 2:  // cut the file
        image.resize(position(random));
        break;
    default:  // small numbers where offsets and sizes stand
    {
        std::size_t at = position(random);
        image[at] = static_cast<std::uint8_t>(random() % 64);
        break;
    }
    }
}

std::vector<std::vector<std::uint8_t>> Seeds(const std::vector<std::string>& files)
{
    std::vector<std::vector<std::uint8_t>> seeds;
    for (bool is64 : {false, true})
        for (bool bigEndian : {false, true}) {
            ElfImageLayout layout;
            layout.is64 = is64;
            layout.bigEndian = bigEndian;
            seeds.push_back(ElfImageBuilder(layout).Build());
        }
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return seeds;
}

}  // namespace

int main(int argc, char** argv)
{
    const auto arguments = platform::ReadFuzzArguments(argc, argv, {20261214, 200000, {}});
    if (!arguments)
        return 2;
    const auto seeds = Seeds(arguments->files);
    std::mt19937 random(arguments->seed);
    long found = 0;
    const int rounds = static_cast<int>(arguments->count);
    for (int round = 0; round < rounds; ++round) {
        auto image = seeds[round % seeds.size()];
        for (int i = 0, n = 1 + random() % 4; i < n; ++i)
            Mutate(image, random);
        if (ElfVersionNote::Parse(image))
            ++found;
    }
    std::printf("%d mutated images read, %ld still carried a version\n", rounds, found);
    return 0;
}
