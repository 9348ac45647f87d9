#include "TaskFileReader.h"

#include <sys/stat.h>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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
        if (next > piece.size()) break;
        at = next;
    }
    return at;
}

bool IsWellFormedUtf8(std::FILE* file) {
    Utf8Check check;
    char block[65536];
    for (size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) check.Feed({block, got});
    return check.Valid();
}

}  // namespace

std::optional<TaskFileReader> TaskFileReader::Open(const std::string& path) {
    TaskFileReader reader;
    reader.file_.reset(std::fopen(path.c_str(), "r"));
    std::FILE* file = reader.file_.get();
    struct stat info {};
    if (!file || fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) return std::nullopt;

    const bool utf8 = IsWellFormedUtf8(file);
    if (std::fseek(file, 0, SEEK_SET) != 0) return std::nullopt;
    if (utf8) {
        char head[3] = {};
        const size_t got = std::fread(head, 1, sizeof head, file);
        if (std::string_view(head, got) != kByteOrderMark && std::fseek(file, 0, SEEK_SET) != 0) return std::nullopt;
    } else {
        reader.cp932_ = std::make_unique<Cp932Decoder>();
    }
    return reader;
}

bool TaskFileReader::NextPiece(std::string& piece) {
    std::string raw = std::move(carry_);
    carry_.clear();
    while (raw.size() < kPieceBytes) {
        const int c = std::getc(file_.get());
        if (c == EOF) break;
        raw.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
    if (raw.empty()) return false;
    if (raw.size() == kPieceBytes && raw.back() != '\n') {
        const size_t whole = WholeCharacters(raw, cp932_ != nullptr);
        carry_ = raw.substr(whole);
        raw.resize(whole);
    }
    piece = cp932_ ? cp932_->ToUtf8(raw) : std::move(raw);
    return true;
}
