#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "platter/archive/archive_damage.hpp"
#include "platter/archive/archive_decoder.hpp"
#include "platter/archive/crc16.hpp"
#include "platter/archive/lzhuf.hpp"
#include "platter/core/transfer_padding.hpp"
#include "platter/petscii/cbm_name.hpp"
#include "platter/petscii/file_type_names.hpp"
#include "platter/petscii/listed_name.hpp"

namespace platter {

namespace {

// A level-0 header: size H (without its first two bytes), checksum, method,
// packed and unpacked size, time stamp, attribute, level, name length n,
// name, CRC-16 of the data; H = n + 22.
constexpr std::size_t kMinEntry = 26;
constexpr std::size_t kNameOffset = 22;
constexpr std::size_t kFixedHeader = 22;
constexpr std::size_t kMaxNameBytes = 18;
// The level byte, at the same place in the headers of every level.
constexpr std::size_t kLevelAt = 20;
// No C64 file comes near this; a larger size is a damaged header.
constexpr std::uint32_t kMaxUnpacked = 0xFFFFFF;

std::uint32_t le32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16)) |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

bool headerSumMatches(std::span<const std::uint8_t> header, std::size_t size) {
    std::uint32_t sum = 0;
    for (std::size_t i = 2; i < size + 2; ++i) sum += header[i];
    return (sum & 0xFF) == header[1];
}

// The stored name: when its next-to-last byte is 0, its last byte is the CBM
// file type letter.
std::uint8_t lhaFileType(std::span<const std::uint8_t> name) {
    const std::size_t n = name.size();
    if (n >= 2 && name[n - 2] == 0) return fileTypeFromLetter(static_cast<char>(name[n - 1]));
    return archive_entry_t::kPrg;
}

struct lha_header_t {
    bool packed = false;  // "-lh1-"; else "-lh0-"
    std::uint32_t unpackedSize = 0;
    std::span<const std::uint8_t> name;
    std::uint16_t crc = 0;
    std::span<const std::uint8_t> data;  // the packed bytes the archive holds
    bool cut = false;                    // the archive ends inside them
    bool last = false;                   // nothing follows the data
    std::string unread;                  // what zt does not read in it: another level or method
};

enum class header_read : std::uint8_t {
    entry,        // level 0, "-lh0-" or "-lh1-"
    otherMethod,  // level 0 of another method: its data can be passed over
    otherLevel,   // a sound header of another level, which gives no place of the next one zt reads
    end,
    damaged,
};

// An LHA method's name: '-', three lower-case letters or digits, '-' ("-lh5-", "-lzs-", "-pm2-").
bool isMethodName(std::string_view method) {
    const auto letterOrDigit = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    return method.size() == 5 && method.front() == '-' && method.back() == '-' &&
           std::all_of(method.begin() + 1, method.end() - 1, letterOrDigit);
}

std::size_t le16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return bytes[at] | std::size_t{bytes[at + 1]} << 8;
}

// A sound header of a form other than level 0's, as its level byte names it: level 0 with an
// extended area after the CRC (as OS-9 and UNIX archivers write it), level 1 with the OS id and
// its extension headers after the CRC, level 2 with a 16-bit header size, level 3 with its word
// size 4. Levels 0 and 1 are held against their header sum.
std::optional<std::string> otherLevelText(std::span<const std::uint8_t> rest) {
    const std::size_t headerSize = rest[0];
    const std::size_t nameLength = rest[21];
    const bool summed = rest.size() >= headerSize + 2 && headerSumMatches(rest, headerSize);
    switch (rest[kLevelAt]) {
        case 0:
            if (summed && headerSize > nameLength + kFixedHeader)
                return "header level 0 with an extended area is not read";
            break;
        case 1:
            if (summed && headerSize >= nameLength + kFixedHeader + 3) return "header level 1 is not read";
            break;
        case 2:
            if (le16(rest, 0) >= kMinEntry && le16(rest, 0) <= rest.size()) return "header level 2 is not read";
            break;
        case 3:
            if (le16(rest, 0) == 4) return "header level 3 is not read";
            break;
        default: break;
    }
    return std::nullopt;
}

// The entry at the start of `rest` (at least kMinEntry bytes), checked
// against everything that could take a read past the archive's end; the end
// mark is a 0 byte. A header of level 0's layout is read so whatever its level
// byte says.
header_read readLhaHeader(std::span<const std::uint8_t> rest, lha_header_t& header) {
    const std::size_t headerSize = rest[0];
    if (headerSize == 0) return header_read::end;
    const std::string_view method(reinterpret_cast<const char*>(rest.data() + 2), 5);
    if (!isMethodName(method)) return header_read::damaged;
    const std::size_t nameLength = rest[21];
    if (headerSize != nameLength + kFixedHeader || rest.size() < headerSize + 2 ||
        !headerSumMatches(rest, headerSize)) {
        std::optional<std::string> other = otherLevelText(rest);
        if (!other) return header_read::damaged;
        header.unread = std::move(*other);
        return header_read::otherLevel;
    }
    const std::uint32_t packedSize = le32(rest, 7);
    header.unpackedSize = le32(rest, 11);
    // After the name: the CRC, then the data, which the archive's end may cut.
    const std::size_t crcAt = kNameOffset + nameLength;
    const std::size_t held = rest.size() - crcAt - 2;

    header.name = rest.subspan(kNameOffset, nameLength);
    header.crc = static_cast<std::uint16_t>(rest[crcAt] | (rest[crcAt + 1] << 8));
    header.data = rest.subspan(crcAt + 2, std::min<std::size_t>(packedSize, held));
    header.cut = held < packedSize;
    header.last = held <= packedSize;
    header.packed = method == "-lh1-";
    if (!header.packed && method != "-lh0-") {
        header.unread = "method " + std::string(method) + " is not one zt expands";
        return header_read::otherMethod;
    }
    return header.unpackedSize > kMaxUnpacked ? header_read::damaged : header_read::entry;
}

// The data of an entry of a method zt expands: a stream that breaks off keeps what it gave; a
// stored entry gives what it holds.
void expandData(const lha_header_t& header, std::vector<std::uint8_t>& data) {
    if (header.packed) {
        lzhufDecode(header.data, header.unpackedSize, data);
        return;
    }
    data.assign(header.data.begin(),
                header.data.begin() + std::min<std::ptrdiff_t>(header.unpackedSize, std::ssize(header.data)));
}

// The stored name up to its first 0 byte, of at most kMaxNameBytes.
std::string_view hostName(const lha_header_t& header) {
    const auto shown = header.name.first(std::min(header.name.size(), kMaxNameBytes));
    return {reinterpret_cast<const char*>(shown.data()),
            static_cast<std::size_t>(std::find(shown.begin(), shown.end(), 0) - shown.begin())};
}

}  // namespace

import_result_t ArchiveDecoder::decodeLha() {
    // Too short for an entry: an empty archive when it starts with the end mark.
    if (input_.size() < kMinEntry) {
        return input_.empty() || input_[0] == 0 ? import_result_t::done : import_result_t::damaged;
    }
    std::vector<std::uint8_t> data;
    std::size_t at = 0;
    entry_name_t previous{};
    std::size_t passedOver = 0;  // files of a method zt does not expand, each named
    std::string firstUnread;
    // An archive that held only such files holds nothing zt reads.
    const auto finish = [&] {
        if (passedOver == 0 || stored_ != 0 || notes_.size() != passedOver) return status_.result();
        unread_ = firstUnread;
        notes_.clear();
        return import_result_t::unread;
    };
    for (bool first = true;; first = false) {
        const std::span<const std::uint8_t> rest = input_.subspan(at);
        lha_header_t header;
        const header_read read = readLhaHeader(rest, header);
        switch (read) {
            case header_read::entry:
            case header_read::otherMethod: break;
            // Only the first header can be the end mark here: later ones are looked at below.
            case header_read::end: return import_result_t::damaged;
            case header_read::damaged:
                if (first) return import_result_t::damaged;
                lost(headerLostText(rest.size(), kMinEntry, previous));
                return finish();
            case header_read::otherLevel:
                if (first) {
                    unread_ = header.unread;
                    return import_result_t::unread;
                }
                lost(header.unread + ": the " + std::to_string(rest.size()) + " bytes from the header after file " +
                     quotedName(previous) + " to the end of the archive were left out");
                return finish();
        }
        const std::string_view name = hostName(header);
        archive_entry_t entry;
        entry.name.fill(kNamePad);
        nameFromHostText(name, entry.name);
        if (read == header_read::otherMethod) {
            if (passedOver++ == 0) firstUnread = header.unread;
            lost("file " + quotedName(entry.name) + " was left out: " + header.unread);
        } else {
            expandData(header, data);
            const bool cut = data.size() < header.unpackedSize;
            if (cut)
                entry.loss =
                    entry_loss_t{header.cut ? entry_loss_t::cause::archiveEnds : entry_loss_t::cause::undecodable,
                                 header.unpackedSize};
            else
                entry.failsCheck = crc16Arc(data) != header.crc;

            if (first && name == "title") {
                title_ = data;
                if (cut) lost("the title entry is cut short");
                if (entry.failsCheck) lost("the title entry does not match its checksum");
            } else {
                entry.setType(lhaFileType(header.name) | archive_entry_t::kClosed, 0);
                entry.data = data;
                if (!store(entry)) return status_.result();
            }
        }
        previous = entry.name;

        if (header.last) return finish();
        at = static_cast<std::size_t>(header.data.data() + header.data.size() - input_.data());
        // The end mark, with a transfer's padding after it or none; bytes after the mark
        // belong to no file.
        const std::span<const std::uint8_t> after = input_.subspan(at);
        if (isTransferPadding(after)) return finish();
        if (after[0] == 0) {
            if (!isTransferPadding(after.subspan(1))) lost(leftOverText(after.size() - 1, "the archive's end mark"));
            return finish();
        }
        if (after.size() < kMinEntry) {
            lost(headerLostText(after.size(), kMinEntry, previous));
            return finish();
        }
    }
}

}  // namespace platter
