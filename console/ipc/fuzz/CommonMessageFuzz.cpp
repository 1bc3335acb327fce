// Bounded fuzz run of everything that reads a common message from another program: the request frame,
// the atom table and argument list in its payload, the atom data and the open text. Requests are made
// valid and then mutated byte-wise, or are random bytes. Checked: nothing crashes (ASan/UBSan), an
// unmutated request always decodes to what was sent, and any atom data that decodes survives being
// encoded and decoded again.
//
// Usage: CommonMessageFuzz [--seed=N] [--count=N]

#include "FuzzArguments.h"
#include "ArgumentList.h"
#include "AtomData.h"
#include "AtomTable.h"
#include "LocalMessageCodec.h"
#include "RawPortSettings.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

class Fuzzer {
public:
    explicit Fuzzer(unsigned seed) : m_random(seed) {}

    void Iterate()
    {
        // Three requests in four are mutated. The rest are kept as encoded, except that one in
        // eight of those is replaced by up to 63 random bytes.
        const bool mutate = Below(4) != 0;
        std::uint32_t value = 0;
        platform::LocalRequest request = MakeRequest(value);
        Bytes body = platform::LocalMessageCodec::EncodeRequest(request);
        if (mutate)
            Mutate(body);
        else if (Below(8) == 0)
            body = RandomBytes(Below(64));
        const auto decoded = platform::LocalMessageCodec::DecodeRequest(body.data(), body.size());
        if (!decoded)
            return;
        // Whatever decodes is fed to every payload reader, whether or not the frame was damaged,
        // so the readers also meet damaged payloads.
        CheckPayload(decoded->payload, static_cast<std::uint32_t>(decoded->lParam));
        // The round trip is checked only for a body that is still the exact encoding of the
        // request; a random-bytes body that happened to decode fails this comparison and is
        // skipped.
        if (!mutate && body == platform::LocalMessageCodec::EncodeRequest(request))
            Expect(decoded->payload == request.payload && decoded->wParam == request.wParam, "round trip");
    }

    int failures = 0;

private:
    unsigned Below(unsigned limit) { return static_cast<unsigned>(m_random() % limit); }

    Bytes RandomBytes(std::size_t length)
    {
        Bytes bytes(length);
        for (auto& byte : bytes)   // runs of 0x00 and 0xFF are where the encoding has its work
            byte = Below(3) == 0 ? static_cast<std::uint8_t>(m_random()) : (Below(2) ? 0x00 : 0xFF);
        return bytes;
    }

    platform::LocalRequest MakeRequest(std::uint32_t& value)
    {
        // wParam runs from 1 to 11. The value 4 carries an argument list; the others carry an atom
        // table whose lParam names an open text or encoded atom data.
        platform::LocalRequest request{"Zellmark Common Application Message", 1 + Below(11), 0, {}};
        if (request.wParam == 4) {
            std::vector<std::string> arguments(Below(4));
            for (auto& argument : arguments) {
                const Bytes bytes = RandomBytes(Below(20));
                argument.assign(bytes.begin(), bytes.end());
            }
            request.payload = ZEL::EncodeArgumentList(arguments);
            return request;
        }
        platform::AtomTable atoms;
        if (Below(3) == 0)
            value = atoms.Add("1 " + std::to_string(Below(9)) + " 9600 8 " + std::to_string(Below(3)) + " e 1");
        else
            value = ZEL::EncodeAtomData(atoms, "**TMP** " + std::to_string(Below(9)), RandomBytes(Below(2000)));
        request.lParam = value;
        request.payload = atoms.Serialize();
        return request;
    }

    void Mutate(Bytes& body)
    {
        // Makes one to four edits, each flipping a bit, overwriting a byte, deleting a byte or
        // inserting one. The loop stops early if deletions empty the body.
        for (unsigned count = 1 + Below(4); count > 0 && !body.empty(); --count) {
            const std::size_t at = Below(static_cast<unsigned>(body.size()));
            switch (Below(4)) {
            case 0: body[at] ^= static_cast<std::uint8_t>(1u << Below(8)); break;
            case 1: body[at] = static_cast<std::uint8_t>(m_random()); break;
            case 2: body.erase(body.begin() + static_cast<std::ptrdiff_t>(at)); break;
            default: body.insert(body.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(m_random()));
            }
        }
    }

    void CheckPayload(const Bytes& payload, std::uint32_t lParam)
    {
        ZEL::DecodeArgumentList(payload.data(), payload.size());
        const auto atoms = platform::AtomTable::Deserialize(payload.data(), payload.size());
        if (!atoms)
            return;
        // Tried as atom values: lParam whole and each of its halves, one atom number near 0xC000,
        // and two such numbers packed high and low the way a name and its data are.
        for (std::uint32_t value : {lParam, lParam & 0xFFFF, lParam >> 16, 0xC000u + Below(8),
                                    (0xC000u + Below(8)) << 16 | (0xC000u + Below(8))}) {
            if (const auto text = atoms->Find(static_cast<std::uint16_t>(value)))
                ZEL::ParseLendOpenText(*text);
            const auto data = ZEL::DecodeAtomData(*atoms, value);
            // Only data whose name could be stored as an atom again is re-encoded.
            if (data && data->name.size() <= platform::AtomTable::kMaxAtomLength && !data->name.empty())
                CheckReencoding(*data);
        }
    }

    void CheckReencoding(const ZEL::AtomData& data)
    {
        platform::AtomTable again;
        const std::uint32_t value = ZEL::EncodeAtomData(again, data.name, data.bytes);
        // Zero is the encoder's refusal, as for data past kMaxEncodedAtomData, so it says nothing
        // about decoding.
        if (value == 0)
            return;   // more than one value can carry
        const auto decoded = ZEL::DecodeAtomData(again, value);
        Expect(decoded && decoded->name == data.name && decoded->bytes == data.bytes, "re-encoding");
    }

    void Expect(bool condition, const char* what)
    {
        // Every failure is counted, but only the first ten are printed.
        if (!condition && failures++ < 10)
            std::fprintf(stderr, "CommonMessageFuzz: %s failed\n", what);
    }

    std::mt19937 m_random;
};

}  // namespace

int main(int argc, char** argv)
{
    const auto arguments = platform::ReadFuzzArguments(argc, argv, {1, 10000, {}});
    // Unreadable arguments end the run with 2, distinct from the success or failure status of a
    // finished run.
    if (!arguments)
        return 2;
    Fuzzer fuzzer(arguments->seed);
    const auto iterations = static_cast<unsigned>(arguments->count);
    for (unsigned i = 0; i < iterations; ++i)
        fuzzer.Iterate();
    std::printf("CommonMessageFuzz: %u requests, %d failures\n", iterations, fuzzer.failures);
    return fuzzer.failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
