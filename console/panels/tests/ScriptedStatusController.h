#pragma once
// A controller whose status replies a test sets: each item answers the next poll with the raw value it was
// given (in the item's wire type, counts for positions, or a text), or with "no valid value". Its
// configuration is whatever the test applies; the status cache on it is the real one.

#include "IControllerFinder.h"
#include "NController.h"
#include "PControllerConfig.h"
#include "StatusItemTypeTable.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace ZEL::test {

class ScriptedStatusController final : public NController {
public:
    ScriptedStatusController(platform::IMessagePoster& poster, platform::IClock& clock,
                             std::string name = "Kelvane01")
        : NController(std::move(name), poster, clock)
    {
    }

    // Three linear axes at 1 µm per count, each ranging over 0.5 m at up to 0.1 m/s.
    void ConfigureSmallMachine()
    {
        PControllerConfig& config = GetConfig();
        config.Resize(3, 8, 8);
        for (int axis = 0; axis < 3; ++axis) {
            config.ApplyReply(PControllerConfig::kQueryAxisResolution, axis, 1, 1000, 1);  // 1 mm per 1000 counts
            config.ApplyReply(PControllerConfig::kQueryAxisRange, axis, 0, 500000, 0);
            config.ApplyReply(PControllerConfig::kQueryAxisVelocity, axis, 100000, 0, 0);
        }
    }

    void SetRaw(int item, int index, double raw) { replies[{item, index}] = Reply{true, raw, {}}; }
    void SetText(int item, int index, std::string text) { replies[{item, index}] = Reply{true, 0.0, std::move(text)}; }
    void SetInvalid(int item, int index) { replies[{item, index}] = Reply{false, 0.0, {}}; }

    void RequestItem(int, int, bool) override {}
    bool ReadItem(int item, int index, bool& valid, void* value, std::size_t size) override
    {
        auto it = replies.find({item, index});
        if (it == replies.end())
            return false;
        const Reply reply = it->second;
        replies.erase(it);
        valid = reply.valid;
        switch (GetStatusWireType(item, index)) {
        case kValueString: *static_cast<std::string*>(value) = reply.text; break;
        case kValueUnsignedLong: Write<std::uint32_t>(reply.number, value, size); break;
        case kValueShort: Write<std::int16_t>(reply.number, value, size); break;
        case kValueUnsignedShort: Write<std::uint16_t>(reply.number, value, size); break;
        case kValueChar: Write<char>(reply.number, value, size); break;
        case kValueUnsignedChar: Write<unsigned char>(reply.number, value, size); break;
        case kValueBool: Write<bool>(reply.number != 0.0, value, size); break;
        case kValueDouble: Write<double>(reply.number, value, size); break;
        case kValueFloat: Write<float>(reply.number, value, size); break;
        default: Write<std::int32_t>(reply.number, value, size); break;
        }
        return true;
    }
    void ReleaseItem(int, int) override {}
    std::string ShownJobName(const std::string& controllerText) const override
    {
        const auto it = shownJobNames.find(controllerText);
        return it == shownJobNames.end() ? std::string() : it->second;
    }

    // What the console's job side would answer: the names of jobs it sent, by their Windows-1252 form.
    std::map<std::string, std::string> shownJobNames;

private:
    struct Reply {
        bool valid;
        double number;
        std::string text;
    };
    template <typename T>
    static void Write(double number, void* value, std::size_t size)
    {
        const T typed = static_cast<T>(number);
        std::memcpy(value, &typed, std::min(size, sizeof typed));
    }

    std::map<std::pair<int, int>, Reply> replies;
};

// Finds the one controller by its name, or by the empty name as the default.
class OneControllerFinder final : public IControllerFinder {
public:
    NController* Find(const std::string& name) const override
    {
        return controller && (name.empty() || name == controller->GetName()) ? controller : nullptr;
    }
    std::string GetDefaultControllerName() const override { return controller ? controller->GetName() : ""; }
    NController* controller = nullptr;
};

}  // namespace ZEL::test
