#pragma once

// Coded headers written bit by bit, for the tests of their readers.
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

class BitWriter {
public:
    BitWriter& u(std::uint64_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            bits_.push_back(i < 64 && ((value >> i) & 1) != 0); // reserved runs are wider than 64 bits
        return *this;
    }

    // ue(v): an unsigned Exp-Golomb number.
    BitWriter& ue(std::uint32_t value)
    {
        int length = 0;
        while ((std::uint64_t{value} + 1) >> (length + 1))
            ++length;
        return u(0, length).u(std::uint64_t{value} + 1, length + 1);
    }

    // The bits, the last byte filled with zeros.
    std::vector<std::uint8_t> Bytes() const
    {
        std::vector<std::uint8_t> bytes((bits_.size() + 7) / 8);
        for (std::size_t i = 0; i < bits_.size(); ++i)
            bytes[i / 8] = static_cast<std::uint8_t>(bytes[i / 8] | (bits_[i] ? 0x80 >> (i % 8) : 0));
        return bytes;
    }

private:
    std::vector<bool> bits_;
};

inline std::vector<std::uint8_t> Hex(const std::string& text)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

} // namespace velmora
