// The index of a help file, which says where in the text each topic begins.
//
// It is a plain sequence of records: 64 bytes of subject, padded with NULs, and a 32-bit little-endian offset.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zarel {

inline constexpr std::string_view subjectTag = "SUBJECT: ";

struct IndexRecord {
    static constexpr std::size_t subjectSize = 64;
    static constexpr std::size_t size = subjectSize + sizeof(std::int32_t);

    std::string subject;
    std::int32_t offset;

    static IndexRecord decode(std::string_view bytes) {
        std::uint32_t offset = 0;
        for (std::size_t at = size; at-- > subjectSize;) offset = offset << 8 | static_cast<unsigned char>(bytes[at]);
        const std::string_view field = bytes.substr(0, subjectSize);
        return {std::string(field.substr(0, field.find('\0'))), static_cast<std::int32_t>(offset)};
    }

    std::string encode() const {
        std::string bytes = subject;
        bytes.resize(subjectSize);
        for (std::uint32_t rest = offset; bytes.size() < size; rest >>= 8) bytes += static_cast<char>(rest);
        return bytes;
    }
};

}  // namespace zarel
