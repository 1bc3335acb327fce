#pragma once
// A status request holding its value in the C++ type of its wire type: 0 long, 1 unsigned long,
// 2 short, 3 unsigned short, 4 char, 5 unsigned char, 6 bool (32-bit longs, as the controller sends
// them), 7 double, 8 float, 9 std::string.

#include "NCCPMessageField.h"
#include "PStatusRequestElement.h"

#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

namespace ZEL {

template <typename T>
class PStatusRequest final : public PStatusRequestElement {
public:
    using PStatusRequestElement::PStatusRequestElement;

    void ReadValue(const std::uint8_t* data, std::size_t size, std::size_t& pos) override
    {
        if constexpr (std::is_same_v<T, std::string>)
            value = NCCPMessageField::DecodeString(data, size, pos);
        else if constexpr (std::is_floating_point_v<T>)
            value = static_cast<T>(NCCPMessageField::DecodeReal(data, size, pos));
        else if constexpr (std::is_same_v<T, bool>)
            value = NCCPMessageField::DecodeInt(data, size, pos) != 0;
        else
            value = static_cast<T>(NCCPMessageField::DecodeInt(data, size, pos));
    }

    bool CopyValue(void* out, std::size_t size) const override
    {
        if (size != sizeof(T))
            return false;
        if constexpr (std::is_same_v<T, std::string>)
            *static_cast<std::string*>(out) = value;
        else
            std::memcpy(out, &value, sizeof(T));
        return true;
    }

    bool StoreLocal(bool isValid, double number) override
    {
        if constexpr (std::is_same_v<T, std::string>) {
            return false;
        } else {
            const T newValue = static_cast<T>(number);
            if (isValid == valid && newValue == value)
                return false;
            valid = isValid;
            value = newValue;
            return true;
        }
    }

    T value{};
};

// A request of the item's wire type.
std::unique_ptr<PStatusRequestElement> MakeStatusRequest(int itemType, int index);

}  // namespace ZEL
