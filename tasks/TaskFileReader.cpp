/*
 * Opens a task file, tells UTF-16 by its byte-order mark, and hands the text out in pieces of
 * limited size. Open leaves the file just after any mark; NextPiece then gathers bytes from
 * NextByte, which passes them on as they are or turns UTF-16 units into UTF-8. Two buffers last
 * between calls: one holds the rest of a converted character, the other the bytes held back by a
 * cut.
 */
#include "tasks/TaskFileReader.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include "tasks/TextEncoding.h"

namespace {

// Judged by the lead byte alone and at least 1, so a walk over malformed bytes still advances.
size_t CharacterLength(unsigned char lead, bool cp932) {
    if (cp932) return IsCp932Lead(lead) ? 2 : 1;
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    return lead >= 0xC0 ? 2 : 1;
}

// How many bytes at the front of a piece hold whole characters.
size_t WholeCharacters(std::string_view piece, bool cp932) {
    size_t at = 0;
    while (at < piece.size()) {
        const size_t next = at + CharacterLength(static_cast<unsigned char>(piece[at]), cp932);
        // An unfinished last character is not counted: the UTF-8 bytes 41 E3 81 give 1.
        if (next > piece.size()) break;
        at = next;
    }
    return at;
}

// Whether a piece cut off at its end reads as UTF-8: well-formed but for a character the
// cut left unfinished.
bool ReadsAsUtf8(std::string_view piece) {
    return IsUtf8(piece.substr(0, WholeCharacters(piece, false)));
}

}  // namespace

std::variant<TaskFileReader, TaskFileOpenFailure> TaskFileReader::Open(const std::string& path) {
    TaskFileReader reader;
    reader.file_.reset(std::fopen(path.c_str(), "rb"));
    std::FILE* file = reader.file_.get();
    if (!file) return TaskFileOpenFailure{false, std::strerror(errno)};
    struct stat info {};
    if (fstat(fileno(file), &info) != 0) return TaskFileOpenFailure{false, std::strerror(errno)};
    if (!S_ISREG(info.st_mode)) return TaskFileOpenFailure{true, {}};

    unsigned char head[3] = {};
    const size_t got = std::fread(head, 1, sizeof head, file);
    size_t skip = 0;
    if (got >= 2 && head[0] == 0xFF && head[1] == 0xFE) {
        reader.utf16_ = Utf16::LittleEndian;
        skip = 2;
    } else if (got >= 2 && head[0] == 0xFE && head[1] == 0xFF) {
        reader.utf16_ = Utf16::BigEndian;
        skip = 2;
    } else if (got == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) {
        skip = 3;
    }
    // The test above consumed up to three bytes; without a mark this goes back to 0, so that no
    // text is lost.
    if (std::fseek(file, static_cast<long>(skip), SEEK_SET) != 0) return TaskFileOpenFailure{false, std::strerror(errno)};
    return reader;
}

int TaskFileReader::NextByte() {
    if (utf16_ == Utf16::No) return std::getc(file_.get());
    if (pending_.empty()) {
        auto unit = [this]() -> int32_t {
            const int a = std::getc(file_.get());
            const int b = a == EOF ? EOF : std::getc(file_.get());
            // A single byte left at the end makes no unit and reads as the end.
            if (b == EOF) return -1;
            return utf16_ == Utf16::LittleEndian ? (b << 8) | a : (a << 8) | b;
        };
        int32_t code = unit();
        if (code < 0) return EOF;
        // A high half takes the next unit only when that is its low half. A lone half keeps
        // its own bytes, which are no UTF-8, so that a name holding it cannot be read.
        while (code >= 0xD800 && code <= 0xDBFF) {
            const int32_t next = unit();
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // The halves D83D and DE00 give 10000 + F400 + 200 = 1F600, all hexadecimal.
                code = 0x10000 + ((code - 0xD800) << 10) + (next - 0xDC00);
                break;
            }
            pending_ += EncodeUtf8(static_cast<char32_t>(code));
            code = next;
        }
        // If the text ended after a lone high half, code is -1 here, and pending_ already holds
        // that half's bytes.
        if (code >= 0) pending_ += EncodeUtf8(static_cast<char32_t>(code));
    }
    const auto byte = static_cast<unsigned char>(pending_.front());
    pending_.erase(0, 1);
    return byte;
}

bool TaskFileReader::NextPiece(TaskPiece& piece) {
    std::string raw = std::move(carry_);
    carry_.clear();
    while (raw.size() < kPieceBytes) {
        const int c = NextByte();
        if (c == EOF) break;
        raw.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
    if (raw.empty()) return false;
    // A full piece without a line feed is a cut. When byte 1023 starts a two-byte character, it
    // moves to carry_ and the piece keeps 1022.
    if (raw.size() == kPieceBytes && raw.back() != '\n') {
        const size_t whole = WholeCharacters(raw, utf16_ == Utf16::No && !ReadsAsUtf8(raw));
        carry_ = raw.substr(whole);
        raw.resize(whole);
    }
    piece.LineNumber = line_;
    piece.Encoding = utf16_ == Utf16::No ? LineEncoding::PerLine : LineEncoding::Utf8;
    // Only a line feed advances the count, so the pieces of one long line share its number. raw is
    // not empty here: a cut holds back three bytes at most.
    if (raw.back() == '\n') ++line_;
    piece.Bytes = std::move(raw);
    return true;
}
