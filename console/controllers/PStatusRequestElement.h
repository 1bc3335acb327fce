#pragma once
// One status item that the controller object has asked its controller for, with the flags that drive
// its requests and the last reply. The value itself lives in PStatusRequest<T>, typed by the wire type.

#include "StatusItemTypeTable.h"

#include <cstddef>
#include <cstdint>

namespace ZEL {

class PStatusRequestElement {
public:
    enum State : int { kIdle = 0, kToSend = 1, kSent = 2 };

    PStatusRequestElement(int itemType, int index, StatusValueType wireType)
        : itemType(itemType), index(index), wireType(wireType)
    {
    }
    virtual ~PStatusRequestElement() = default;

    // Reads the value of a status reply in the wire type; the cursor stays inside [0, size).
    virtual void ReadValue(const std::uint8_t* data, std::size_t size, std::size_t& pos) = 0;
    // Copies the value into a buffer of exactly the value's own type; false for any other size.
    virtual bool CopyValue(void* out, std::size_t size) const = 0;
    // Stores a locally computed value; true when value or validity changed.
    virtual bool StoreLocal(bool isValid, double number) = 0;

    // Items computed by the controller object itself, never sent to the controller.
    static bool IsLocal(int itemType, int index);
    bool IsLocal() const { return IsLocal(itemType, index); }

    const int itemType;
    const int index;
    const StatusValueType wireType;
    bool notify = false;
    bool valid = false;
    bool fresh = false;
    bool inPayload = false;
    bool reRequest = false;
    bool release = false;
    State state = kIdle;
};

}  // namespace ZEL
