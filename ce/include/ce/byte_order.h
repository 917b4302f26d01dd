// Little-endian fields of files and records: 16- and 32-bit loads and stores, appends to a byte buffer, and
// loads checked against the size of the data they come from. The multi-byte fields the tree reads from or
// writes to a file, a record or a device buffer go through these.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ce {

inline std::uint16_t readLe16(const void* at)
{
    const auto* p = static_cast<const unsigned char*>(at);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t readLe32(const void* at)
{
    const auto* p = static_cast<const unsigned char*>(at);
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
        static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline void writeLe16(void* at, std::uint16_t value)
{
    auto* p = static_cast<unsigned char*>(at);
    p[0] = static_cast<unsigned char>(value);
    p[1] = static_cast<unsigned char>(value >> 8);
}

inline void writeLe32(void* at, std::uint32_t value)
{
    auto* p = static_cast<unsigned char*>(at);
    writeLe16(p, static_cast<std::uint16_t>(value));
    writeLe16(p + 2, static_cast<std::uint16_t>(value >> 16));
}

// Appends the value's bytes, low byte first, to a container of bytes (std::string, std::vector<uint8_t>).
template<class Bytes> void appendLe16(Bytes& out, std::uint16_t value)
{
    using Byte = typename Bytes::value_type;
    out.push_back(static_cast<Byte>(value & 0xFF));
    out.push_back(static_cast<Byte>(value >> 8));
}

template<class Bytes> void appendLe32(Bytes& out, std::uint32_t value)
{
    appendLe16(out, static_cast<std::uint16_t>(value));
    appendLe16(out, static_cast<std::uint16_t>(value >> 16));
}

// The field at `offset` of `size` bytes at `data`; false, with `out` untouched, when the field does not lie
// wholly inside them (an offset near SIZE_MAX cannot wrap round).
inline bool readLe16At(const void* data, std::size_t size, std::size_t offset, std::uint16_t& out)
{
    if (offset > size || size - offset < 2) return false;
    out = readLe16(static_cast<const unsigned char*>(data) + offset);
    return true;
}

inline bool readLe32At(const void* data, std::size_t size, std::size_t offset, std::uint32_t& out)
{
    if (offset > size || size - offset < 4) return false;
    out = readLe32(static_cast<const unsigned char*>(data) + offset);
    return true;
}

}  // namespace ce
