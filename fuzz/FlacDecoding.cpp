/*
 * Decodes a whole FLAC file into memory through libFLAC's callbacks. DecodeFlacFile passes one
 * Decoding as client data, and the callbacks fill it while the stream is processed: metadata
 * first, then samples frame by frame. A stream error only sets a flag there, so success is judged
 * once, at the end, from the read, the MD5 check and that flag together.
 */
#include "fuzz/FlacDecoding.h"

#include <memory>

#include <FLAC/stream_decoder.h>

namespace {

struct Decoding {
    DecodedFlac Decoded;
    bool Failed = false;
};

FLAC__StreamDecoderWriteStatus OnFrame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                       const FLAC__int32* const buffer[], void* data) {
    auto& decoding = *static_cast<Decoding*>(data);
    // libFLAC hands over one array per channel, so walking the channels inside each sample index
    // interleaves them: two channels and a block of 3 give L0 R0 L1 R1 L2 R2.
    for (uint32_t i = 0; i < frame->header.blocksize; ++i) {
        for (uint32_t c = 0; c < frame->header.channels; ++c) decoding.Decoded.Samples.push_back(buffer[c][i]);
    }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void OnMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* data) {
    DecodedFlac& decoded = static_cast<Decoding*>(data)->Decoded;
    if (metadata->type == FLAC__METADATA_TYPE_STREAMINFO) {
        const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
        decoded.SampleRate = info.sample_rate;
        decoded.Channels = info.channels;
        decoded.BitsPerSample = info.bits_per_sample;
        decoded.TotalFrames = info.total_samples;
    } else if (metadata->type == FLAC__METADATA_TYPE_VORBIS_COMMENT) {
        const FLAC__StreamMetadata_VorbisComment& tags = metadata->data.vorbis_comment;
        for (uint32_t i = 0; i < tags.num_comments; ++i) {
            decoded.Comments.emplace_back(reinterpret_cast<const char*>(tags.comments[i].entry), tags.comments[i].length);
        }
    }
}

void OnError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data) {
    // The decoder resynchronises after an error and can still reach the end of the stream
    // successfully, so the flag is what makes such a file fail.
    static_cast<Decoding*>(data)->Failed = true;
}

struct DecoderDeleter {
    void operator()(FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete(decoder); }
};

}  // namespace

std::optional<DecodedFlac> DecodeFlacFile(const std::string& path) {
    const std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder(FLAC__stream_decoder_new());
    if (!decoder) return std::nullopt;
    FLAC__stream_decoder_set_md5_checking(decoder.get(), true);
    // By default only STREAMINFO reaches the metadata callback. Both settings must come before
    // init, since libFLAC refuses them afterwards.
    FLAC__stream_decoder_set_metadata_respond(decoder.get(), FLAC__METADATA_TYPE_VORBIS_COMMENT);
    Decoding decoding;
    if (FLAC__stream_decoder_init_file(decoder.get(), path.c_str(), OnFrame, OnMetadata, OnError, &decoding) !=
        FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        return std::nullopt;
    }
    const bool read = FLAC__stream_decoder_process_until_end_of_stream(decoder.get());
    const bool matched = FLAC__stream_decoder_finish(decoder.get());  // false when the MD5 differs
    if (!read || !matched || decoding.Failed) return std::nullopt;
    // A member of a local is not moved implicitly; without the move every sample would be copied.
    return std::move(decoding.Decoded);
}
