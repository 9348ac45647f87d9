/*
 * Reads FLAC files back for the tests, by two separate routes. Samples come from running the flac
 * program and loading the raw file it writes, while the header and comments come straight from
 * libFLAC's metadata calls, without decoding audio.
 */
#include "tests/encoders/FlacReader.h"

#include <FLAC++/metadata.h>

#include "tests/TestFiles.h"
#include "tests/encoders/EncoderTestSupport.h"

std::optional<std::vector<char>> DecodeFlac(const std::string& path, SampleEncoding encoding) {
    // The raw file lands beside the input, so it goes away with the test's scratch directory; -f
    // lets a later decode of the same path overwrite it.
    const std::string raw = path + ".raw";
    const char* sign = encoding == SampleEncoding::U8 ? "unsigned" : "signed";
    const std::string command = "flac -d -s -f --force-raw-format --endian=little --sign=" + std::string(sign) +
                                " -o '" + raw + "' '" + path + "'";
    if (RunCommand(command) != 0) return std::nullopt;
    return ReadBytes(raw);
}

std::optional<FlacStreamInfo> ReadFlacStreamInfo(const std::string& path) {
    FLAC::Metadata::StreamInfo info;
    if (!FLAC::Metadata::get_streaminfo(path.c_str(), info)) return std::nullopt;
    return FlacStreamInfo{info.get_sample_rate(), info.get_channels(), info.get_bits_per_sample(),
                          info.get_total_samples()};
}

std::vector<std::string> FlacComments(const std::string& path) {
    FLAC::Metadata::VorbisComment tags;
    std::vector<std::string> comments;
    // A file whose tags can't be read gives an empty list, the same as one without comments.
    if (!FLAC::Metadata::get_tags(path.c_str(), tags)) return comments;
    for (uint32_t i = 0; i < tags.get_num_comments(); ++i) {
        const FLAC::Metadata::VorbisComment::Entry entry = tags.get_comment(i);
        // Built from pointer and length, so the entry's own length decides where the text ends.
        comments.emplace_back(entry.get_field(), entry.get_field_length());
    }
    return comments;
}
