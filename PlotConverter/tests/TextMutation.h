#pragma once
// Damage done to a seed file by the bounded fuzz runs of the converters' readers: one to eight steps of cutting,
// flipping a byte, planting a token, dropping a run, repeating a run or inserting a stray byte.

#include <cstddef>
#include <random>
#include <string>
#include <vector>

struct TextMutationLimits {
    std::size_t longestDrop;     // a dropped run is shorter than this
    std::size_t longestRepeat;   // a repeated run is shorter than this
};

inline std::string MutateText(std::string text, std::mt19937& random, const std::vector<std::string>& tokens,
                              const TextMutationLimits& limits)
{
    std::uniform_int_distribution<int> kind(0, 5);
    int steps = std::uniform_int_distribution<int>(1, 8)(random);
    for (int i = 0; i < steps; ++i) {
        std::size_t at = text.empty() ? 0 : std::uniform_int_distribution<std::size_t>(0, text.size())(random);
        switch (kind(random)) {
        case 0:  // truncate
            text.resize(at);
            break;
        case 1:  // flip a byte
            if (at < text.size())
                text[at] = static_cast<char>(random());
            break;
        case 2:  // insert a token
            text.insert(at, tokens[random() % tokens.size()]);
            break;
        case 3:  // delete a run
            text.erase(at, random() % limits.longestDrop);
            break;
        case 4:  // repeat a run
            if (at < text.size())
                text.insert(at, text.substr(at, random() % limits.longestRepeat));
            break;
        default:  // a random byte
            text.insert(at, 1, static_cast<char>(random()));
            break;
        }
    }
    return text;
}
