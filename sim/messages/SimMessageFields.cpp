/*
 * Codes message bodies by writing each value through an NCCPMessage's Put calls and copying out
 * its data bytes, so the fields match what the controller's messages carry.
 */
#include "SimMessageFields.h"

#include "NCCPMessage.h"

namespace sim {

namespace {

SimMessage::Bytes BodyOf(const ZEL::NCCPMessage& message)
{
    return SimMessage::Bytes(message.Data(), message.Data() + message.GetLength());
}

}  // namespace

SimMessage::Bytes Ints(std::initializer_list<int> values)
{
    ZEL::NCCPMessage message;
    for (int value : values)
        message.PutInt(value);
    return BodyOf(message);
}

SimMessage::Bytes Strings(const std::vector<std::string>& values)
{
    ZEL::NCCPMessage message;
    for (const std::string& value : values)
        message.PutString(value.c_str());
    return BodyOf(message);
}

}  // namespace sim
