/*
 * Builds the status request whose value type fits the item's wire type, so that the reply decoding
 * and CopyValue work in that C++ type. The wire type comes from the status item table, and each
 * enum case picks one instantiation of PStatusRequest<T>.
 */
#include "PStatusRequest.h"

#include <cstdint>

namespace ZEL {

std::unique_ptr<PStatusRequestElement> MakeStatusRequest(int itemType, int index)
{
    // Items with no table row come back as kValueLong here, so they get an int32 request.
    const StatusValueType wire = GetStatusWireType(itemType, index);
    switch (wire) {
    case kValueLong: return std::make_unique<PStatusRequest<std::int32_t>>(itemType, index, wire);
    case kValueUnsignedLong: return std::make_unique<PStatusRequest<std::uint32_t>>(itemType, index, wire);
    case kValueShort: return std::make_unique<PStatusRequest<std::int16_t>>(itemType, index, wire);
    case kValueUnsignedShort: return std::make_unique<PStatusRequest<std::uint16_t>>(itemType, index, wire);
    case kValueChar: return std::make_unique<PStatusRequest<char>>(itemType, index, wire);
    case kValueUnsignedChar: return std::make_unique<PStatusRequest<unsigned char>>(itemType, index, wire);
    case kValueBool: return std::make_unique<PStatusRequest<bool>>(itemType, index, wire);
    case kValueDouble: return std::make_unique<PStatusRequest<double>>(itemType, index, wire);
    case kValueFloat: return std::make_unique<PStatusRequest<float>>(itemType, index, wire);
    case kValueString: return std::make_unique<PStatusRequest<std::string>>(itemType, index, wire);
    }
    // A value outside the enum falls back to an int32 request tagged kValueLong, the same default
    // the table lookup uses.
    return std::make_unique<PStatusRequest<std::int32_t>>(itemType, index, kValueLong);
}

}  // namespace ZEL
