#include <FLAC++/metadata.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <unistd.h>

#include "engine/encoders/EncodedOutput.h"
#include "engine/encoders/LoopTags.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::FILE* FileOf(FLAC__IOHandle handle) { return static_cast<std::FILE*>(handle); }

// libFLAC's metadata editor on a stdio file; the file stays the caller's to close.
constexpr FLAC__IOCallbacks kFileCallbacks{
    [](void* into, size_t size, size_t count, FLAC__IOHandle h) { return std::fread(into, size, count, FileOf(h)); },
    [](const void* from, size_t size, size_t count, FLAC__IOHandle h) {
        return std::fwrite(from, size, count, FileOf(h));
    },
    [](FLAC__IOHandle h, FLAC__int64 offset, int whence) {
        return fseeko(FileOf(h), static_cast<off_t>(offset), whence);
    },
    [](FLAC__IOHandle h) { return static_cast<FLAC__int64>(ftello(FileOf(h))); },
    [](FLAC__IOHandle h) { return std::feof(FileOf(h)); },
    nullptr,
};

// Deletes the loop tags from every comment block of the chain; false when there were none.
bool DeleteLoopTags(FLAC::Metadata::Chain& chain) {
    FLAC::Metadata::Iterator block;
    block.init(chain);
    bool deleted = false;
    do {
        if (block.get_block_type() != FLAC__METADATA_TYPE_VORBIS_COMMENT) continue;
        const std::unique_ptr<FLAC::Metadata::Prototype> wrapper(block.get_block());
        auto* comments = dynamic_cast<FLAC::Metadata::VorbisComment*>(wrapper.get());
        for (uint32_t i = comments ? comments->get_num_comments() : 0; i-- > 0;) {
            const FLAC::Metadata::VorbisComment::Entry entry = comments->get_comment(i);
            if (IsLoopTag({entry.get_field(), entry.get_field_length()}) && comments->delete_comment(i)) deleted = true;
        }
    } while (block.next());
    return deleted;
}

}  // namespace

bool RemoveFlacLoopTags(int fd, std::string& failure) {
    const int copy = dup(fd);
    const std::unique_ptr<std::FILE, FileCloser> file(copy >= 0 ? fdopen(copy, "r+b") : nullptr);
    if (!file || fseeko(file.get(), 0, SEEK_SET) != 0) {
        failure = std::strerror(errno);
        if (copy >= 0 && !file) close(copy);
        return false;
    }
    FLAC::Metadata::Chain chain;
    if (!chain.is_valid() || !chain.read(file.get(), kFileCallbacks)) {
        failure = chain.status().as_cstring();
        return false;
    }
    if (!DeleteLoopTags(chain)) return true;
    // The blocks only shrink: the room they leave becomes padding, and the audio stays put
    // (a write that would have to move it is refused by libFLAC here).
    if (!chain.write(true, file.get(), kFileCallbacks)) {
        failure = chain.status().as_cstring();
        return false;
    }
    if (std::fflush(file.get()) != 0) {
        failure = std::strerror(errno);
        return false;
    }
    return true;
}
