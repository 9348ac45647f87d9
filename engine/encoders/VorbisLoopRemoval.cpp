/*
 * Removes loop tags from an Ogg Vorbis file in place, without encoding again. RemoveVorbisLoopTags
 * collects the three header packets through PageReader, has CommentsWithoutLoop rebuild the second
 * and HeaderPages page them anew, then writes them at the start and moves the later pages up
 * behind them. Reading and writing share one descriptor but keep separate offsets. An empty
 * failure beside a false result means that nothing went wrong, so the caller must pass failure in
 * empty.
 */
#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <unistd.h>

#include "engine/encoders/EncodedOutput.h"
#include "engine/encoders/LoopTags.h"

namespace {

constexpr size_t kReadBlock = 65536;
constexpr size_t kHeaderPackets = 3;  // identification, comments, codebooks
constexpr int kPageSequenceAt = 18;   // in a page's header, little-endian

// A file's Ogg pages in order, read with pread; every byte must belong to a page.
class PageReader {
public:
    explicit PageReader(int fd) : fd_(fd) { ogg_sync_init(&sync_); }
    ~PageReader() { ogg_sync_clear(&sync_); }
    PageReader(const PageReader&) = delete;
    PageReader& operator=(const PageReader&) = delete;

    // The next page; false at the end of the file, or with failure set when the bytes are
    // not whole pages or cannot be read.
    bool Next(ogg_page& page, std::string& failure) {
        for (;;) {
            // Positive is the size of a page found, negative a count of bytes skipped to reach
            // one, zero a need for more data. The page points into sync_'s buffer and holds only
            // until the next call.
            const long found = ogg_sync_pageseek(&sync_, &page);
            if (found > 0) return true;
            if (found < 0) return Fail(failure, "bytes that are no Ogg page");
            char* buffer = ogg_sync_buffer(&sync_, static_cast<long>(kReadBlock));
            const ssize_t got = pread(fd_, buffer, kReadBlock, static_cast<off_t>(at_));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return Fail(failure, std::strerror(errno));
            // Bytes still unreturned at the end of the file are the start of a page that never
            // completes. A clean end leaves failure as it was, which is how callers tell the two
            // apart.
            if (got == 0) return sync_.fill > sync_.returned ? Fail(failure, "an Ogg page cut short") : false;
            ogg_sync_wrote(&sync_, static_cast<long>(got));
            at_ += got;
        }
    }

private:
    static bool Fail(std::string& failure, const char* reason) {
        failure = reason;
        return false;
    }

    int fd_;
    int64_t at_ = 0;
    ogg_sync_state sync_{};
};

class LogicalStream {
public:
    explicit LogicalStream(int serial) { ogg_stream_init(&state, serial); }
    ~LogicalStream() { ogg_stream_clear(&state); }
    LogicalStream(const LogicalStream&) = delete;
    LogicalStream& operator=(const LogicalStream&) = delete;

    ogg_stream_state state{};
};

class VorbisHeaders {
public:
    VorbisHeaders() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comments);
    }
    ~VorbisHeaders() {
        vorbis_comment_clear(&comments);
        vorbis_info_clear(&info);
    }
    VorbisHeaders(const VorbisHeaders&) = delete;
    VorbisHeaders& operator=(const VorbisHeaders&) = delete;

    vorbis_info info{};
    vorbis_comment comments{};
};

// The packet borrows the bytes, so the vector must stay unchanged while it is in use. Packet 0 is
// marked as the beginning of the stream, without which libvorbis does not accept the
// identification header.
ogg_packet PacketOf(std::vector<unsigned char>& bytes, int64_t number) {
    ogg_packet packet{};
    packet.packet = bytes.data();
    packet.bytes = static_cast<long>(bytes.size());
    packet.b_o_s = number == 0;
    packet.packetno = number;
    return packet;
}

// The comment packet without the loop tags; false when it held none.
bool CommentsWithoutLoop(std::vector<std::vector<unsigned char>>& packets, std::string& failure) {
    VorbisHeaders read;
    // libvorbis reads the comments only after the identification. The codebooks are not needed
    // here and pass through unchanged.
    for (int64_t i = 0; i < 2; ++i) {
        ogg_packet packet = PacketOf(packets[static_cast<size_t>(i)], i);
        if (vorbis_synthesis_headerin(&read.info, &read.comments, &packet) != 0) {
            failure = "the Vorbis headers do not read";
            return false;
        }
    }
    VorbisHeaders kept;
    for (int i = 0; i < read.comments.comments; ++i) {
        const char* comment = read.comments.user_comments[i];
        if (!IsLoopTag({comment, static_cast<size_t>(read.comments.comment_lengths[i])})) {
            vorbis_comment_add(&kept.comments, comment);
        }
    }
    if (kept.comments.comments == read.comments.comments) return false;
    ogg_packet rebuilt;
    vorbis_commentheader_out(&kept.comments, &rebuilt);
    // The rebuilt packet owns its memory, so its bytes are copied before it is cleared.
    packets[1].assign(rebuilt.packet, rebuilt.packet + rebuilt.bytes);
    ogg_packet_clear(&rebuilt);
    return true;
}

// The header packets paged as the encoder pages them: the identification alone, then the rest.
std::vector<unsigned char> HeaderPages(std::vector<std::vector<unsigned char>>& packets, int serial, long& pages) {
    LogicalStream stream(serial);
    for (size_t i = 0; i < packets.size(); ++i) {
        ogg_packet packet = PacketOf(packets[i], static_cast<int64_t>(i));
        ogg_stream_packetin(&stream.state, &packet);
    }
    std::vector<unsigned char> bytes;
    ogg_page page;
    // Flushing forces out pages that are not full, until no packet data is left; libogg puts the
    // first packet on a page of its own.
    for (pages = 0; ogg_stream_flush(&stream.state, &page) != 0; ++pages) {
        bytes.insert(bytes.end(), page.header, page.header + page.header_len);
        bytes.insert(bytes.end(), page.body, page.body + page.body_len);
    }
    return bytes;
}

// Loops because pwrite may write less than asked. at advances by what was really written, so the
// next call continues there; a write of nothing counts as an error rather than looping for ever.
bool WriteAt(int fd, const unsigned char* bytes, size_t size, int64_t& at, std::string& failure) {
    while (size > 0) {
        const ssize_t n = pwrite(fd, bytes, size, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure = std::strerror(n == 0 ? EIO : errno);
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
        at += n;
    }
    return true;
}

}  // namespace

bool RemoveVorbisLoopTags(int fd, std::string& failure) {
    PageReader reader(fd);
    ogg_page page;
    if (!reader.Next(page, failure)) {
        if (failure.empty()) failure = "no Ogg page";
        return false;
    }
    const int serial = ogg_page_serialno(&page);
    LogicalStream stream(serial);
    std::vector<std::vector<unsigned char>> packets;
    long oldPages = 0;
    int64_t oldBytes = 0;
    for (;;) {
        ++oldPages;
        oldBytes += page.header_len + page.body_len;
        if (ogg_stream_pagein(&stream.state, &page) != 0) {
            failure = "an Ogg page of another stream among the Vorbis headers";
            return false;
        }
        ogg_packet packet;
        while (ogg_stream_packetout(&stream.state, &packet) == 1) {
            // Copied, because libogg's packet points into memory that later pages reuse.
            packets.emplace_back(packet.packet, packet.packet + packet.bytes);
        }
        if (packets.size() >= kHeaderPackets) break;
        if (!reader.Next(page, failure)) {
            if (failure.empty()) failure = "the Vorbis headers are cut short";
            return false;
        }
    }
    // More than three packets means that audio ended on a header page; rewriting those pages from
    // the headers alone would lose it.
    if (packets.size() != kHeaderPackets) {
        failure = "audio on a page of the Vorbis headers";
        return false;
    }
    // No loop tags is success, with the file untouched; only a set failure makes this false.
    if (!CommentsWithoutLoop(packets, failure)) return failure.empty();

    // The shorter headers go first; every later page moves up behind them, renumbered when
    // the headers now take fewer pages. Reading stays ahead of writing.
    long newPages = 0;
    const std::vector<unsigned char> headers = HeaderPages(packets, serial, newPages);
    // Longer headers would overwrite pages that have not been read yet.
    if (static_cast<int64_t>(headers.size()) > oldBytes) {
        failure = "the Vorbis headers would grow";
        return false;
    }
    int64_t at = 0;
    if (!WriteAt(fd, headers.data(), headers.size(), at, failure)) return false;
    while (reader.Next(page, failure)) {
        // If 3 header pages become 2, page 3 becomes page 2. The number is stored lowest byte
        // first: 258 as 2, 1, 0, 0.
        const auto sequence = static_cast<uint32_t>(ogg_page_pageno(&page) - (oldPages - newPages));
        for (int i = 0; i < 4; ++i) page.header[kPageSequenceAt + i] = static_cast<unsigned char>(sequence >> (8 * i));
        // The checksum covers the header, so it must follow the renumbering.
        ogg_page_checksum_set(&page);
        if (!WriteAt(fd, page.header, static_cast<size_t>(page.header_len), at, failure) ||
            !WriteAt(fd, page.body, static_cast<size_t>(page.body_len), at, failure)) {
            return false;
        }
    }
    // The loop ends on a read error as well as at the end of the file; cutting the file after an
    // error would lose the pages not yet moved.
    if (!failure.empty()) return false;
    // The pages moved up, so old bytes remain behind the last one: headers 40 bytes shorter leave
    // 40 to cut off.
    if (ftruncate(fd, static_cast<off_t>(at)) != 0) {
        failure = std::strerror(errno);
        return false;
    }
    return true;
}
