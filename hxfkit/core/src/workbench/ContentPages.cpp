// Pages of an entry's data, each read by opening the image for that read alone, once the
// file is known to be the one the model was made of.
#include <algorithm>

#include "hxf/names/EntryName.h"
#include "hxf/workbench/OpenImage.h"
#include "sys/File.h"
#include "text/Escaping.h"
#include "text/Utf8.h"

namespace hxf::workbench {

namespace {

// All three must agree: another file put at the same path can have the same size, and a file
// rewritten in place can keep its id.
bool sameFile(const sys::FileStatus& now, const sys::FileStatus& then) {
    return now.id == then.id && now.size == then.size && now.modified == then.modified;
}

std::string fileNameOf(const std::string& path) {
    // Elsewhere than on Windows a backslash is an ordinary character of a file name and must not
    // split it.
    const std::size_t separator = path.find_last_of(sys::pathSeparator() == '\\' ? "\\/" : "/");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// The longest start of `bytes` that decodes, with at most `cut` bytes left off its end (a
// character that the page's end cuts); nothing when none does.
std::optional<std::pair<std::string, std::size_t>> decodedStart(std::string_view bytes, bool gbk,
                                                                std::size_t cut) {
    // Tries the whole page first and then one byte less each time. With GBK and a cut of 1, a page
    // that ends in the first byte of a character loses just that byte. If the page is no longer
    // than `cut`, the empty start decodes too, so callers must expect an empty text.
    for (std::size_t left = 0; left <= std::min(cut, bytes.size()); ++left) {
        const std::string_view start = bytes.substr(0, bytes.size() - left);
        if (gbk) {
            if (auto text = gbkToUtf8(start)) {
                return std::make_pair(std::move(*text), start.size());
            }
        } else if (utf8::isValid(start)) {
            return std::make_pair(std::string(start), start.size());
        }
    }
    return std::nullopt;
}

char hexDigit(unsigned value) {
    // The mask lets a caller pass a whole byte for its low digit: 0x4A gives 'a'.
    return "0123456789abcdef"[value & 0xF];
}

}  // namespace

struct OpenImage::Opened {
    // Open only when status is Read; openAgain puts an empty File here otherwise.
    sys::File file;
    PageStatus status = PageStatus::Read;
    std::string message;
};

OpenImage::Opened OpenImage::openAgain() const {
    Opened opened;
    // Without a status from the first reading there is nothing to compare the file with.
    if (!m_status) {
        opened.status = PageStatus::Failed;
        opened.message = m_path + ": not read";
        return opened;
    }
    try {
        opened.file = sys::File::openRead(m_path, sys::Input::RegularOnly);
        // Asks the opened file, not the path, so the file that is compared is the one that will be
        // read, even if the path is given to another in between.
        if (sameFile(opened.file.status(), *m_status)) {
            return opened;
        }
    } catch (const sys::Error&) {
        // Gone, or no longer a file to read: it is not the file that was read either.
    }
    // Reached both when the file differs and when opening it threw; the handle to a different file
    // is dropped here.
    opened.file = sys::File();
    opened.status = PageStatus::ChangedOnDisk;
    opened.message = text::changedOnDisk(m_options.language, fileNameOf(m_path));
    return opened;
}

struct OpenImage::EntryBytes {
    PageStatus status = PageStatus::Read;
    std::string message;
    // At most `most` bytes of the entry's data from the offset asked for.
    std::string bytes;
    // Points into m_records, so it holds only while they stay unchanged. It is null when the entry
    // number is out of range.
    const Record* record = nullptr;
    std::uint64_t present = 0;
};

// Takes no lock itself: readText and readHex hold m_mutex around the call and for as long as they
// use the record. A failure comes back as a status and a message, not as a sys::Error.
OpenImage::EntryBytes OpenImage::entryBytes(std::uint32_t entry, std::uint64_t offset,
                                            std::uint64_t most) const {
    EntryBytes read;
    if (entry >= m_records.size()) {
        read.status = PageStatus::Failed;
        read.message = m_path + ": no entry " + std::to_string(entry);
        return read;
    }
    read.record = &m_records[entry];
    read.present = presentOf(*read.record);
    // An offset at or past the end asks for 0 bytes, which also keeps the subtraction from
    // wrapping. With 100 bytes present, offset 90 and most 64 give 10.
    const std::uint64_t size = offset >= read.present ? 0 : std::min(most, read.present - offset);
    Opened opened = openAgain();
    if (opened.status != PageStatus::Read) {
        read.status = opened.status;
        read.message = std::move(opened.message);
        return read;
    }
    read.bytes.resize(static_cast<std::size_t>(size));
    try {
        // The data follows the entry's head, whose size depends on the length of the stored name.
        const std::int64_t dataOffset =
            read.record->offset + entryHeadSize(read.record->storedLength);
        // The second resize trims the buffer to what was read, so a short read leaves no zero
        // bytes that look like data.
        read.bytes.resize(opened.file.readAt(read.bytes.data(), read.bytes.size(),
                                             dataOffset + static_cast<std::int64_t>(offset)));
    } catch (const sys::Error& error) {
        read.status = PageStatus::Failed;
        read.message = error.what();
    }
    return read;
}

bool OpenImage::stillTheSame() const {
    std::optional<sys::FileStatus> then;
    {
        // Held only to copy the status, so that asking the disk below does not block other users
        // of the lock.
        const std::lock_guard lock(m_mutex);
        then = m_status;
    }
    const std::optional<sys::FileStatus> now = sys::statusOf(m_path);
    // A file that is gone, or one whose status was never kept, counts as changed.
    return then && now && sameFile(*now, *then);
}

std::string OpenImage::changedOnDiskLine(Language language) const {
    return text::changedOnDisk(language, fileNameOf(m_path));
}

TextPage OpenImage::readText(std::uint32_t entry, std::uint64_t offset, std::uint64_t most) const {
    const std::lock_guard lock(m_mutex);
    TextPage page;
    EntryBytes read = entryBytes(entry, offset, std::min(most, kTextPageLimit));
    if (read.status != PageStatus::Read) {
        page.status = read.status;
        page.message = std::move(read.message);
        return page;
    }
    std::string& bytes = read.bytes;
    // Only a page that stops before the end of the data may split a character. At the true end
    // nothing may be left off, so a broken last character makes the decoding fail.
    const bool cut = offset + bytes.size() < read.present;
    // Text the kind found to be UTF-8 is read as such; any other as GBK first.
    const bool utf8First = read.record->kind.kind == DataKind::Kind::Utf8Text;
    // A UTF-8 character has up to 4 bytes, so a cut can leave 3 of them; a GBK one has 2 and can
    // leave 1.
    auto decoded = decodedStart(bytes, !utf8First, cut ? (utf8First ? 3 : 1) : 0);
    if (!decoded) {
        // The other encoding, with the allowance that belongs to it.
        decoded = decodedStart(bytes, utf8First, cut ? (utf8First ? 1 : 3) : 0);
    }
    // An empty text from a page that has bytes means that all of them were left off as a cut
    // character. They are shown escaped instead, so that page.bytes is not 0 and a reader who goes
    // on at offset + page.bytes still moves forward.
    if (decoded && !decoded->first.empty()) {
        page.text = std::move(decoded->first);
        page.bytes = decoded->second;
    } else {
        page.text = escaping::shownLine(bytes);
        page.bytes = bytes.size();
        // A page without bytes, as at the end of the data, is not a failure to decode.
        page.decoded = bytes.empty();
    }
    return page;
}

HexPage OpenImage::readHex(std::uint32_t entry, std::uint64_t offset, std::size_t rows) const {
    const std::lock_guard lock(m_mutex);
    HexPage page;
    // The rows are limited before the multiplication, so a huge count cannot overflow and the page
    // stays within kTextPageLimit.
    const std::uint64_t most =
        std::min<std::uint64_t>(rows, kTextPageLimit / kHexRowBytes) * kHexRowBytes;
    EntryBytes read = entryBytes(entry, offset, most);
    if (read.status != PageStatus::Read) {
        page.status = read.status;
        page.message = std::move(read.message);
        return page;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(read.bytes.data());
    const std::size_t count = read.bytes.size();
    for (std::size_t start = 0; start < count; start += kHexRowBytes) {
        HexRow row;
        // Counted from the start of the entry's data, not of the image or the page.
        row.offset = offset + start;
        // The last row may be shorter: with 16 bytes a row, 20 bytes would give rows of 16 and 4.
        for (std::size_t i = start; i < std::min(count, start + kHexRowBytes); ++i) {
            if (i > start) {
                row.hex += ' ';
            }
            row.hex += hexDigit(bytes[i] >> 4);
            row.hex += hexDigit(bytes[i]);
            row.ascii += bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '.';
        }
        page.rows.push_back(std::move(row));
    }
    return page;
}

}  // namespace hxf::workbench
