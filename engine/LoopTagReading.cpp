/*
 * Finds the format, length and loop of a WAV, FLAC or Ogg Vorbis file. ReadSoundFileLoop looks at
 * the first bytes and hands over to one reader per container: WAV chunks are walked here, while
 * the other two go through their libraries and pass their comments to LoopFromComments. Whatever
 * the source, a loop goes through InsideStream, which turns it down unless it lies within the
 * file's frames. A loop that is turned down leaves the rest of the file's description intact.
 */
#include "engine/LoopTagReading.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <string_view>

#include <FLAC++/metadata.h>
#include <vorbis/vorbisfile.h>

namespace {

// Little-endian, whatever the host's byte order. The cast to uint8_t keeps a byte of 0x80 or more
// from being sign-extended over the bits already gathered.
uint32_t U32(const char* bytes) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[i]);
    return v;
}

uint16_t U16(const char* bytes) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8);
}

// The range is half-open, so an end equal to lengthFrames is still inside, while an empty loop is
// not. With a length of 0 no loop passes.
std::optional<TaggedLoop> InsideStream(int64_t start, int64_t end, int64_t lengthFrames) {
    if (start < 0 || end <= start || end > lengthFrames) return std::nullopt;
    return TaggedLoop{start, end};
}

// The fmt, data and smpl chunks of a RIFF WAVE file, walked in order. A data chunk that
// claims more than the file holds counts what the file holds, as players play it.
std::optional<SoundFileLoop> ReadWave(std::ifstream& in, int64_t fileSize) {
    SoundFileLoop file;
    int64_t frameBytes = 0;
    int64_t dataBytes = -1;
    std::optional<std::pair<uint32_t, uint32_t>> sampler;  // first and last frame
    // Chunks begin after the 12 bytes of RIFF, size and WAVE. Each turn advances by at least the 8
    // header bytes, so the walk ends even on chunks of size 0.
    for (int64_t at = 12; at + 8 <= fileSize;) {
        std::array<char, 8> header{};
        in.seekg(at);
        if (!in.read(header.data(), 8)) break;
        const std::string_view id(header.data(), 4);
        const int64_t size = U32(header.data() + 4);
        // Only what the file really holds counts as the body; the step to the next chunk still
        // uses the claimed size, so an overlong chunk ends the walk.
        const int64_t body = std::min<int64_t>(size, fileSize - at - 8);
        if (id == "fmt " && body >= 16) {
            std::array<char, 40> fmt{};
            in.read(fmt.data(), std::min<int64_t>(body, 40));
            constexpr uint16_t kFloat = 3, kExtensible = 0xFFFE;
            const uint16_t tag = U16(fmt.data());
            // An extensible format keeps its real format code in the first two bytes of the
            // sub-format field at offset 24, which is there only when the chunk has its full 40
            // bytes.
            file.FloatSamples = tag == kFloat || (tag == kExtensible && body >= 40 && U16(fmt.data() + 24) == kFloat);
            file.Channels = U16(fmt.data() + 2);
            file.SampleRate = U32(fmt.data() + 4);
            frameBytes = U16(fmt.data() + 12);
            file.BitsPerSample = U16(fmt.data() + 14);
        } else if (id == "data") {
            dataBytes = body;
            file.DataOffset = at + 8;
        } else if (id == "smpl" && body >= 60) {
            std::array<char, 60> smpl{};
            in.read(smpl.data(), 60);
            // Offset 28 holds the number of loops, and the first loop's start and end frames stand
            // at 44 and 48. Further loops are ignored.
            if (U32(smpl.data() + 28) > 0) sampler = {U32(smpl.data() + 44), U32(smpl.data() + 48)};
        }
        // RIFF pads a chunk of odd size with one byte that its size does not count: a 5-byte body
        // moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    // Without a usable fmt chunk or a data chunk there is no length to tell; the test also keeps
    // the division below from dividing by zero.
    if (frameBytes == 0 || dataBytes < 0) return std::nullopt;
    file.LengthFrames = dataBytes / frameBytes;
    // Checked only after the walk, since smpl may come before data. The chunk names the last frame
    // played, hence the + 1: frames 1000 to 4999 become 1000 to 5000. Widening to 64 bits first
    // keeps the largest 32-bit value from wrapping to 0.
    if (sampler) file.Loop = InsideStream(sampler->first, int64_t{sampler->second} + 1, file.LengthFrames);
    return file;
}

std::optional<SoundFileLoop> ReadFlac(const std::string& path) {
    FLAC::Metadata::StreamInfo info;
    if (!FLAC::Metadata::get_streaminfo(path.c_str(), info)) return std::nullopt;
    SoundFileLoop file{SoundContainer::Flac, static_cast<int>(info.get_channels()), info.get_sample_rate(),
                       static_cast<int>(info.get_bits_per_sample()), static_cast<int64_t>(info.get_total_samples()),
                       std::nullopt};
    FLAC::Metadata::VorbisComment* tags = nullptr;
    // get_tags allocates the block and leaves it to the caller, so the comments are copied out
    // before the delete. A file without tags is still described, just without a loop.
    if (FLAC::Metadata::get_tags(path.c_str(), tags) && tags) {
        std::vector<std::string> comments;
        for (unsigned i = 0; i < tags->get_num_comments(); ++i) {
            const FLAC::Metadata::VorbisComment::Entry entry = tags->get_comment(i);
            comments.emplace_back(entry.get_field(), entry.get_field_length());
        }
        delete tags;
        file.Loop = LoopFromComments(comments, file.LengthFrames);
    }
    return file;
}

std::optional<SoundFileLoop> ReadOggVorbis(const std::string& path) {
    OggVorbis_File vorbis;
    if (ov_fopen(path.c_str(), &vorbis) != 0) return std::nullopt;
    const vorbis_info* info = ov_info(&vorbis, -1);
    SoundFileLoop file{SoundContainer::OggVorbis, info->channels, info->rate, 0, ov_pcm_total(&vorbis, -1),
                       std::nullopt};
    std::vector<std::string> comments;
    if (const vorbis_comment* tags = ov_comment(&vorbis, -1)) {
        for (int i = 0; i < tags->comments; ++i) {
            comments.emplace_back(tags->user_comments[i], static_cast<size_t>(tags->comment_lengths[i]));
        }
    }
    // ov_clear frees the comments and closes the file, so everything needed has been copied by
    // now. It runs before the length test so that both returns below release the handle.
    ov_clear(&vorbis);
    if (file.LengthFrames < 0) return std::nullopt;  // not seekable: no length to tell
    file.Loop = LoopFromComments(comments, file.LengthFrames);
    return file;
}

bool SameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

// The value of the first comment with one of the names; "" when none has it.
std::string_view Value(const std::vector<std::string>& comments, std::initializer_list<std::string_view> names) {
    for (const std::string& comment : comments) {
        const size_t equals = comment.find('=');
        if (equals == std::string::npos) continue;
        const std::string_view name(comment.data(), equals);
        for (std::string_view wanted : names) {
            // The order of the comments decides, not the order of the names. A first match with an
            // empty value ends the search too and looks the same as no match. The view points into
            // comments and lives only as long as they do.
            if (SameName(name, wanted)) return std::string_view(comment).substr(equals + 1);
        }
    }
    return {};
}

std::optional<int64_t> Frames(std::string_view text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12a", " 12" and numbers beyond 64 bits fail. A minus sign
    // does parse; InsideStream then turns a negative start down.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<TaggedLoop> LoopFromComments(const std::vector<std::string>& comments, int64_t lengthFrames) {
    const std::string_view startText = Value(comments, {"LOOPSTART", "LOOP_START"});
    if (startText.empty()) return std::nullopt;
    const std::optional<int64_t> start = Frames(startText);
    if (!start) return std::nullopt;
    const std::string_view lengthText = Value(comments, {"LOOPLENGTH"});
    const std::string_view endText = Value(comments, {"LOOPEND", "LOOP_END"});
    // A length takes precedence over an end, and a malformed length gives no loop instead of
    // falling back to the end. For a start of 1000, a length of 4000 and an end of 5000 mean the
    // same loop.
    std::optional<int64_t> end = lengthFrames;
    if (!lengthText.empty()) {
        const std::optional<int64_t> length = Frames(lengthText);
        end = length ? std::optional(*start + *length) : std::nullopt;
    } else if (!endText.empty()) {
        end = Frames(endText);
    }
    if (!end) return std::nullopt;
    return InsideStream(*start, *end, lengthFrames);
}

LoopReading ReadSoundFileLoop(const std::string& path) {
    std::error_code ec;
    // Opening a directory for reading can succeed on Linux, so it is caught here and reported as
    // EISDIR. Clearing errno below keeps an older error from being reported as this one's.
    if (std::filesystem::is_directory(path, ec)) return {std::nullopt, LoopReadFailure::OpenFailed, EISDIR};
    errno = 0;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {std::nullopt, LoopReadFailure::OpenFailed, errno};
    const int64_t size = in.tellg();
    std::array<char, 12> magic{};
    in.seekg(0);
    in.read(magic.data(), magic.size());
    // A file shorter than 12 bytes gives a shorter head, and the size test ahead of substr(8)
    // keeps that call in range.
    const std::string_view head(magic.data(), static_cast<size_t>(in.gcount()));
    in.clear();
    std::optional<SoundFileLoop> file;
    if (head.size() == 12 && head.starts_with("RIFF") && head.substr(8) == "WAVE") {
        file = ReadWave(in, size);
    } else if (head.starts_with("fLaC")) {
        file = ReadFlac(path);
    } else if (head.starts_with("OggS")) {
        file = ReadOggVorbis(path);
    }
    if (!file) return {std::nullopt, LoopReadFailure::NotASoundFile};
    // File is set here, so Failure carries no meaning; a caller has to look at File first.
    return {file, LoopReadFailure::OpenFailed};
}
