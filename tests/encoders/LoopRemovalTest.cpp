// Loop tags taken out of finished FLAC and Ogg Vorbis files, read back with readers of their
// own (libFLAC's metadata reader and decoder, libvorbisfile, ogginfo).
#include <gtest/gtest.h>

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include "tests/encoders/EncoderTestSupport.h"
#include "engine/FileStreams.h"
#include "tests/encoders/FlacReader.h"
#include "tests/TestFiles.h"
#include "tests/encoders/VorbisReader.h"

namespace {

using Remover = bool (*)(int, std::string&);

// Runs the remover on the file as the output holds it: open for reading and writing.
bool Remove(Remover remove, const std::string& path, std::string& failure) {
    // Opened without O_TRUNC, as the remover edits the existing bytes. The descriptor closes on
    // return, before the tests read the file again by its path.
    const FileDescriptor file(open(path.c_str(), O_RDWR | O_CLOEXEC));
    EXPECT_TRUE(file.IsOpen()) << path;
    return remove(file.Get(), failure);
}

// ogginfo's verdict: every page in sequence, whole, with its checksum; empty when so.
std::string OggInfoComplaints(const std::string& path) {
    const std::string report = path + ".info";
    const int status = RunCommand("ogginfo '" + path + "' > '" + report + "' 2>&1");
    const std::vector<char> text = ReadBytes(report);
    const std::string words(text.begin(), text.end());
    // Both signs count: a WARNING in the report is a complaint even when the exit status is 0.
    if (status == 0 && words.find("WARNING") == std::string::npos) return "";
    return words;
}

// The Ogg pages of a file, by their sequence numbers, as libogg finds them (checksums tested).
std::vector<long> PageNumbers(const std::string& path) {
    const std::vector<char> bytes = ReadBytes(path);
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // The buffer belongs to sync and is freed by ogg_sync_clear. It takes the whole file at once,
    // so the loop below never has to supply more data.
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), buffer);
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    // Page reading ends at the first result other than 1, which is also what libogg returns for
    // damaged or skipped bytes. A broken page therefore cuts the list short, and comparing lists
    // shows it.
    std::vector<long> numbers;
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1) numbers.push_back(ogg_page_pageno(&page));
    ogg_sync_clear(&sync);
    return numbers;
}

// Removal has to work inside the metadata: the tags go, but file size, samples and frame count
// stay. The second half runs the remover on a file that had no tags to begin with.
TEST(LoopRemoval, FlacLosesItsTagsInPlaceAndKeepsItsSamples) {
    const EncoderFormat format{44100, 2, SampleEncoding::S16LE};
    const std::vector<char> pcm = TestPcm(format, 30000, 5);
    ScratchDir dir;
    const std::string path = dir / "out.flac";
    EncodeFile(path, [&](std::FILE* file) { return MakeFlacOutput(file, format, LoopPoints{100, 20000}, 0); }, pcm);
    const size_t size = ReadBytes(path).size();
    std::string failure;
    ASSERT_TRUE(Remove(RemoveFlacLoopTags, path, failure)) << failure;
    EXPECT_TRUE(FlacComments(path).empty());
    EXPECT_EQ(ReadBytes(path).size(), size) << "the freed room became padding: the audio did not move";
    EXPECT_EQ(DecodeFlac(path, format.Encoding), pcm) << "frames and their checksum as they were";
    // Checked on its own first, because the next line dereferences the result.
    ASSERT_TRUE(ReadFlacStreamInfo(path));
    EXPECT_EQ(ReadFlacStreamInfo(path)->TotalFrames, 30000u);

    // Encoding to the same path replaces the stripped file with one that has no loop.
    EncodeFile(path, [&](std::FILE* file) { return MakeFlacOutput(file, format, std::nullopt, 0); }, pcm);
    const std::vector<char> untagged = ReadBytes(path);
    ASSERT_TRUE(Remove(RemoveFlacLoopTags, path, failure)) << failure;
    EXPECT_EQ(ReadBytes(path), untagged) << "nothing to take out: not a byte changes";
}

// Vorbis is lossy, so the decoded samples are compared with those decoded before the removal, not
// with the sine that went in. The page numbers must also match here, as the two short tags are too
// small to change the number of header pages.
TEST(LoopRemoval, VorbisLosesItsTagsAndKeepsEveryPacket) {
    const EncoderFormat format{44100, 2, SampleEncoding::S16LE};
    const SineSignal sine = SinePcm(format, 50000);
    ScratchDir dir;
    const std::string path = dir / "out.ogg";
    EncodeFile(
        path, [&](std::FILE* file) { return MakeVorbisOutput(file, format, LoopPoints{100, 40000}, 0.4f); }, sine.Pcm);
    const std::optional<DecodedVorbis> before = DecodeVorbis(path);
    ASSERT_TRUE(before);
    ASSERT_EQ(before->Comments, (std::vector<std::string>{"LOOPSTART=100", "LOOPLENGTH=40000"}));
    const std::vector<long> pagesBefore = PageNumbers(path);

    std::string failure;
    ASSERT_TRUE(Remove(RemoveVorbisLoopTags, path, failure)) << failure;
    const std::optional<DecodedVorbis> after = DecodeVorbis(path);
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->Comments.empty());
    EXPECT_EQ(after->Samples, before->Samples) << "every packet as it was";
    EXPECT_EQ(after->TotalFrames, 50000);
    EXPECT_EQ(after->SerialNumber, before->SerialNumber);
    EXPECT_EQ(PageNumbers(path), pagesBefore);
    EXPECT_EQ(OggInfoComplaints(path), "");

    // The stripped file serves as the input without tags, so this also shows that a second removal
    // changes nothing.
    const std::vector<char> untagged = ReadBytes(path);
    ASSERT_TRUE(Remove(RemoveVorbisLoopTags, path, failure)) << failure;
    EXPECT_EQ(ReadBytes(path), untagged) << "nothing to take out: not a byte changes";
}

// libvorbisenc's stream state for a test file written page by page.
class TestVorbisEncoder {
public:
    // The order matters: the encoder settings must be in info before the dsp state is set up from
    // it, and the block is set up from the dsp state. Mono at 44100 Hz; 77 is the stream's serial
    // number.
    TestVorbisEncoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comments);
        EXPECT_EQ(vorbis_encode_init_vbr(&info, 1, 44100, 0.3f), 0);
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        ogg_stream_init(&stream, 77);
    }
    // Takes things down in reverse order, as the block refers to the dsp state and the dsp state
    // to info.
    ~TestVorbisEncoder() {
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comments);
        vorbis_info_clear(&info);
    }
    // The libvorbis structs point to one another and own memory, so a copy would point into the
    // first object and free the same memory twice.
    TestVorbisEncoder(const TestVorbisEncoder&) = delete;
    TestVorbisEncoder& operator=(const TestVorbisEncoder&) = delete;

    // The packet sizes of the comment and codebook headers for the comments as they stand.
    std::pair<long, long> HeaderSizes() {
        // Builds the header packets only to measure them and puts nothing into the stream, so it
        // can be called again after adding a comment. The packets' memory belongs to the dsp
        // state, so just the sizes are handed out.
        ogg_packet id, comment, books;
        vorbis_analysis_headerout(&dsp, &comments, &id, &comment, &books);
        return {comment.bytes, books.bytes};
    }

    // The headers, then frames of a sine, every page flushed to bytes.
    std::vector<char> Encode(int frames) {
        // Good for one call per object, since the pages collect in bytes_ and the stream is ended
        // here. Comments must be added before it.
        ogg_packet id, comment, books;
        vorbis_analysis_headerout(&dsp, &comments, &id, &comment, &books);
        ogg_stream_packetin(&stream, &id);
        ogg_stream_packetin(&stream, &comment);
        ogg_stream_packetin(&stream, &books);
        // Flushing here makes the audio start on a page of its own, as the Vorbis format requires.
        Pages(true);
        float** channels = vorbis_analysis_buffer(&dsp, frames);
        for (int i = 0; i < frames; ++i) channels[0][i] = static_cast<float>(0.5 * std::sin(i * 0.03));
        vorbis_analysis_wrote(&dsp, frames);
        // Writing 0 frames marks the end of the input, so that the last blocks come out and the
        // final packet is flagged as the end of the stream.
        vorbis_analysis_wrote(&dsp, 0);
        // Each block is analysed and passed to the bitrate manager, which hands out the finished
        // packets. That is why vorbis_analysis gets no packet to fill.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) ogg_stream_packetin(&stream, &packet);
            Pages(false);
        }
        Pages(true);
        return bytes_;
    }

    vorbis_info info{};
    vorbis_comment comments{};

private:
    // With flush, whatever is waiting becomes pages, even short ones; without it, libogg gives out
    // a page only when it has gathered enough for one.
    void Pages(bool flush) {
        ogg_page page;
        while ((flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) != 0) {
            bytes_.insert(bytes_.end(), page.header, page.header + page.header_len);
            bytes_.insert(bytes_.end(), page.body, page.body + page.body_len);
        }
    }

    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    std::vector<char> bytes_;
};

// The lacing values a packet takes in a page: one per whole 255 bytes, and one more.
long Lacing(long bytes) { return bytes / 255 + 1; }

// A page holds at most 255 lacing values. With the tags the two headers need 256 and spill onto a
// second page; without them they fit on one. The remover must then drop a page and lower the
// number of each page after it, which also changes those pages' checksums.
TEST(LoopRemoval, VorbisHeadersThatShrinkByAPageRenumberEveryPageAfterThem) {
    // A filler comment makes the comment and codebook headers take 256 lacing values, one
    // more than a page holds, with the loop tags, and 255 without them.
    long bare = 0;
    long books = 0;
    long tagBytes = 0;
    {
        // Measures the comment header with and without the tags. Each comment costs a 4-byte
        // length plus its text, so LOOPSTART=100 takes 17 bytes and LOOPLENGTH=2000 takes 19, 36
        // together.
        TestVorbisEncoder probe;
        std::tie(bare, books) = probe.HeaderSizes();
        vorbis_comment_add_tag(&probe.comments, "LOOPSTART", "100");
        vorbis_comment_add_tag(&probe.comments, "LOOPLENGTH", "2000");
        tagBytes = probe.HeaderSizes().first - bare;
    }
    // The filler's fixed cost: its 4-byte length and the 7 characters of its name.
    const long fillerComment = 4 + std::string("FILLER=").size();
    // Makes the tagged comment header an exact multiple of 255 bytes, the point where one byte
    // less saves a lacing value. If the codebooks took 16 values, the header would be 255 * 239 =
    // 60945 bytes and take 240, 256 in all; without the 36 tag bytes, 60909 bytes take 239, 255 in
    // all.
    const long filler = 255 * (255 - Lacing(books)) - (bare + tagBytes + fillerComment);
    // A negative filler would turn into a huge length in the cast to size_t below.
    ASSERT_GT(filler, 0);
    TestVorbisEncoder encoder;
    vorbis_comment_add_tag(&encoder.comments, "FILLER", std::string(static_cast<size_t>(filler), 'x').c_str());
    vorbis_comment_add_tag(&encoder.comments, "LOOPSTART", "100");
    vorbis_comment_add_tag(&encoder.comments, "LOOPLENGTH", "2000");
    // Measures the real headers again, so the test stops here if the sizes miss the edge and the
    // removal would no longer drop a page.
    const auto [comment, codebooks] = encoder.HeaderSizes();
    ASSERT_EQ(Lacing(comment) + Lacing(codebooks), 256);
    ASSERT_EQ(Lacing(comment - tagBytes) + Lacing(codebooks), 255);

    ScratchDir dir;
    const std::string path = dir / "edge.ogg";
    WriteBytes(path, encoder.Encode(20000));
    const std::optional<DecodedVorbis> before = DecodeVorbis(path);
    ASSERT_TRUE(before);
    const std::vector<long> pagesBefore = PageNumbers(path);

    std::string failure;
    ASSERT_TRUE(Remove(RemoveVorbisLoopTags, path, failure)) << failure;
    const std::vector<long> pagesAfter = PageNumbers(path);
    ASSERT_EQ(pagesAfter.size() + 1, pagesBefore.size()) << "one header page fewer";
    // Numbers must run from 0 without a gap, although the audio pages were first written with
    // numbers one higher.
    for (size_t i = 0; i < pagesAfter.size(); ++i) EXPECT_EQ(pagesAfter[i], static_cast<long>(i)) << "in sequence";
    EXPECT_EQ(OggInfoComplaints(path), "");
    const std::optional<DecodedVorbis> after = DecodeVorbis(path);
    ASSERT_TRUE(after);
    // Only the loop tags may go: the long filler has to survive whole, although the header around
    // it was laid out anew.
    EXPECT_EQ(after->Comments, std::vector<std::string>{"FILLER=" + std::string(static_cast<size_t>(filler), 'x')});
    EXPECT_EQ(after->Samples, before->Samples);
}

}  // namespace
