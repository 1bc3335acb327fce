#pragma once
// The out-of-band frame of the host stream the machine sends: 0xAD, a command byte, an argument, 0xAC.
// Commands 1, 3, 4 and 7 carry no argument and open no frame. A few single bytes mean something of their own.

#include <cstdint>
#include <string>

struct HostFrame {
    static constexpr std::uint8_t kStart = 0xAD;
    static constexpr std::uint8_t kEnd = 0xAC;

    static constexpr std::uint8_t kPendantMessage = 0x05;
    static constexpr std::uint8_t kDigitizedData = 0x06;
    static constexpr std::uint8_t kCaptureFile = 'C';
    static constexpr std::uint8_t kMachineTime = 'P';

    static constexpr std::uint8_t kAck = 0x06;
    static constexpr std::uint8_t kBell = 0x07;
    static constexpr std::uint8_t kResetDc1 = 0x11;
    static constexpr std::uint8_t kResetDc2 = 0x12;
    static constexpr std::uint8_t kEot = 0x04;

    static bool OpensFrame(std::uint8_t command) {
        return command != 1 && command != 3 && command != 4 && command != 7;
    }

    // The bytes of a frame with this command and argument.
    static std::string Make(std::uint8_t command, const std::string& argument) {
        std::string bytes;
        bytes.push_back(static_cast<char>(kStart));
        bytes.push_back(static_cast<char>(command));
        bytes += argument;
        bytes.push_back(static_cast<char>(kEnd));
        return bytes;
    }
};
