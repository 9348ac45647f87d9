/*
 * Opens a file with libvorbisfile, copies its format, comments and serial number, then pulls
 * decoded blocks until the stream ends and gathers them channel by channel. The result owns its
 * data, so it stays valid after the library's state is cleared.
 */
#include "tests/encoders/VorbisReader.h"

#include <vorbis/vorbisfile.h>

#include <memory>

namespace {

struct VorbisFileCloser {
    // ov_clear also closes the FILE that ov_fopen opened. The struct itself lives on the stack, so
    // it is cleared but not deleted.
    void operator()(OggVorbis_File* file) const { ov_clear(file); }
};

}  // namespace

std::optional<DecodedVorbis> DecodeVorbis(const std::string& path) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return std::nullopt;
    // Made after the open has succeeded, because a failed open leaves nothing to clear.
    const std::unique_ptr<OggVorbis_File, VorbisFileCloser> closer(&file);

    DecodedVorbis decoded;
    const vorbis_info* info = ov_info(&file, -1);
    decoded.Channels = info->channels;
    decoded.SampleRate = info->rate;
    decoded.TotalFrames = ov_pcm_total(&file, -1);
    decoded.SerialNumber = ov_serialnumber(&file, -1);
    const vorbis_comment* comment = ov_comment(&file, -1);
    for (int i = 0; i < comment->comments; ++i) {
        // Built from the stored length, since a Vorbis comment is length-counted and may hold a
        // zero byte.
        decoded.Comments.emplace_back(comment->user_comments[i], static_cast<size_t>(comment->comment_lengths[i]));
    }

    decoded.Samples.resize(static_cast<size_t>(decoded.Channels));
    float** pcm = nullptr;
    int section = 0;
    long frames = 0;
    // Each call hands over at most 4096 frames in buffers the library reuses, so they are copied
    // before the next call. Zero means the end and a negative value an error.
    while ((frames = ov_read_float(&file, &pcm, 4096, &section)) > 0) {
        for (int c = 0; c < decoded.Channels; ++c) {
            decoded.Samples[static_cast<size_t>(c)].insert(decoded.Samples[static_cast<size_t>(c)].end(), pcm[c],
                                                           pcm[c] + frames);
        }
    }
    // An error in mid-stream also gives none, and the samples read so far are dropped.
    if (frames < 0) return std::nullopt;
    return decoded;
}
