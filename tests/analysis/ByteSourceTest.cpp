/*
 * Checks the two layers that analyses read through: FileBytes, which shows a range of a file as a
 * source starting at 0, and ReadInBlocks, which walks part of a source and hands it to a callback
 * block by block. Patterned bytes are written or held in memory, read back and compared with the
 * matching slice, so a shifted or missing block shows up. The last test joins both layers and cuts
 * the file short between opening and reading.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/analysis/ByteSource.h"
#include "engine/analysis/FileBytes.h"
#include "tests/TestFiles.h"

TEST(FileBytes, ReadsTheRangeCutToTheFile) {
    ScratchDir dir;
    const std::vector<char> bytes = PatternBytes(3000);
    WriteBytes(dir / "in.bin", bytes);
    const struct {
        int64_t start, end;
        size_t from, to;
    } cases[] = {
        {0, -1, 0, 3000}, {10, 20, 10, 20},    {10, 5, 10, 10},    {2990, -1, 2990, 3000},
        {4000, -1, 0, 0}, {0, 99999, 0, 3000}, {3000, 3000, 0, 0},
    };
    for (const auto& c : cases) {
        const std::optional<FileBytes> file = FileBytes::Open(dir / "in.bin", c.start, c.end);
        ASSERT_TRUE(file.has_value()) << c.start << ' ' << c.end;
        ASSERT_EQ(file->Size(), static_cast<int64_t>(c.to - c.from)) << c.start << ' ' << c.end;
        // Ten bytes more than the range holds, so a read that ran on into the file behind the
        // range would return too large a count.
        std::vector<char> read(c.to - c.from + 10, 'x');
        EXPECT_EQ(file->ReadAt(0, read.data(), read.size()), c.to - c.from) << "cut to the range";
        read.resize(c.to - c.from);
        EXPECT_EQ(read, Slice(bytes, c.from, c.to)) << c.start << ' ' << c.end;
        char byte = 0;
        EXPECT_EQ(file->ReadAt(file->Size(), &byte, 1), 0u);
        EXPECT_EQ(file->ReadAt(-1, &byte, 1), 0u);
    }
    std::vector<char> middle(5);
    // Positions count from the start of the range: 100 + 7 = 107 in the file.
    ASSERT_EQ(FileBytes::Open(dir / "in.bin", 100, 200)->ReadAt(7, middle.data(), middle.size()), 5u);
    EXPECT_EQ(middle, Slice(bytes, 107, 112));
    EXPECT_FALSE(FileBytes::Open(dir / "missing.bin", 0, -1).has_value());
    EXPECT_FALSE(FileBytes::Open(dir.Path().string(), 0, -1).has_value()) << "a folder";
}

TEST(ReadInBlocks, HandsOverTheRangeInOrderInBlocksOfWholeUnits) {
    // Two full blocks and a rest, so the long cases need a third, shorter block.
    const std::vector<char> bytes = PatternBytes(static_cast<size_t>(2 * kReadBlockBytes + 100));
    const MemoryBytes source(bytes);
    const auto size = static_cast<int64_t>(bytes.size());
    const struct {
        int64_t from, to, unit;
    } cases[] = {
        {0, size, 1}, {1, size, 6}, {5, size - 3, 8}, {size - 10, size + 50, 4}, {-20, 30, 3}, {40, 40, 2}, {50, 10, 2},
    };
    for (const auto& c : cases) {
        // The expected range is worked out separately here. The upper end is clamped to no less
        // than the lower, so 50-10 becomes 50-50 and is empty, while -20-30 becomes 0-30.
        const int64_t from = std::clamp<int64_t>(c.from, 0, size), to = std::clamp(c.to, from, size);
        std::vector<char> joined;
        int64_t next = from, blocks = 0;
        const AnalysisEnd end = ReadInBlocks(source, c.from, c.to, c.unit, std::stop_source().get_token(),
                                             [&](int64_t position, std::span<const char> block) {
                                                 EXPECT_EQ(position, next);
                                                 EXPECT_LE(static_cast<int64_t>(block.size()), kReadBlockBytes);
                                                 // The last block may end inside a unit: the 10 bytes
                                                 // from size - 10 in units of 4 come as one block of
                                                 // 10.
                                                 if (position + static_cast<int64_t>(block.size()) < to) {
                                                     EXPECT_EQ(block.size() % static_cast<size_t>(c.unit), 0u);
                                                 }
                                                 next += static_cast<int64_t>(block.size());
                                                 joined.insert(joined.end(), block.begin(), block.end());
                                                 ++blocks;
                                             });
        const std::string what =
            std::to_string(c.from) + "-" + std::to_string(c.to) + " in units of " + std::to_string(c.unit);
        EXPECT_EQ(end, AnalysisEnd::Complete) << what;
        EXPECT_EQ(joined, Slice(bytes, static_cast<size_t>(from), static_cast<size_t>(to))) << what;
        // Division rounded up: a range of two blocks and 100 bytes gives 3, and an empty range
        // gives 0, so the callback is not called for it.
        EXPECT_EQ(blocks, (to - from + kReadBlockBytes - 1) / kReadBlockBytes) << what;
    }
}

TEST(ReadInBlocks, StopsBeforeTheNextBlockAndTellsABlockThatCannotBeRead) {
    ScratchDir dir;
    WriteBytes(dir / "in.bin", PatternBytes(static_cast<size_t>(3 * kReadBlockBytes)));
    const std::optional<FileBytes> file = FileBytes::Open(dir / "in.bin", 0, -1);
    ASSERT_TRUE(file.has_value());

    std::stop_source stop;
    int blocks = 0;
    EXPECT_EQ(ReadInBlocks(*file, 0, file->Size(), 1, stop.get_token(),
                           [&](int64_t, std::span<const char>) {
                               ++blocks;
                               // Asked for while the first block is being handled, with two still
                               // to come; that block is finished and no other is handed over.
                               stop.request_stop();
                           }),
              AnalysisEnd::Stopped);
    EXPECT_EQ(blocks, 1);

    // The source was opened at three blocks and Size() must go on saying so. The second block then
    // finds just 10 bytes, and those are not handed to the callback as a short block.
    std::filesystem::resize_file(dir / "in.bin", static_cast<uintmax_t>(kReadBlockBytes + 10));  // cut short meanwhile
    blocks = 0;
    EXPECT_EQ(ReadInBlocks(*file, 0, file->Size(), 1, std::stop_source().get_token(),
                           [&](int64_t, std::span<const char>) { ++blocks; }),
              AnalysisEnd::ReadFailed);
    EXPECT_EQ(blocks, 1);
}
