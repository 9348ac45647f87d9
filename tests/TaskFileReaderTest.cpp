/*
 * Follows task files from raw bytes to visible results: bytes go into task.txt, are read back in
 * pieces or run through the window's task button, and are compared with the files, captions and
 * messages that come out. The cases pick byte sequences on which CP932, UTF-8 and UTF-16 differ,
 * so that a wrong reading shows as a changed name or message. Within a test the cases share one
 * folder and one platform, which is why loops clear what the last case left.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tasks/TaskFileReader.h"
#include "tests/TaskFixture.h"
#include "tasks/TextEncoding.h"

namespace {

using TaskEncoding = TaskFixture;

// Pieces cut from one long line carry the same 1-based line number. The comparison covers both
// fields, so a wrong count fails just as a wrong split does.
struct Piece {
    std::string bytes;
    int32_t line;
    bool operator==(const Piece&) const = default;
};

// A file that does not open gives an empty list, which fails against the tables here because each
// case expects at least one piece.
std::vector<Piece> Pieces(const ScratchDir& dir, const std::string& bytes) {
    WriteText(dir / "task.txt", bytes);
    auto opened = TaskFileReader::Open(dir / "task.txt");
    std::vector<Piece> pieces;
    if (auto* reader = std::get_if<TaskFileReader>(&opened)) {
        for (TaskPiece piece; reader->NextPiece(piece);) pieces.push_back({piece.Bytes, piece.LineNumber});
    }
    return pieces;
}

// UTF-16 code units of a text, with a byte-order mark.
std::string Utf16(const std::u16string& text, bool littleEndian) {
    std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : text) {
        // 曲 is U+66F2, so it goes out as F2 66 in little-endian and 66 F2 in big-endian. Units are
        // split one by one without pairing surrogates, which lets the lone halves below reach the
        // file unchanged.
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        out += littleEndian ? std::string{low, high} : std::string{high, low};
    }
    return out;
}

}  // namespace

// Lead and continuation bytes in the right places are not enough: C0 AF would spell a slash in two
// bytes, and ED A0 80 is U+D800. The CP932 name already fails on 89, which can only continue a
// character.
TEST(Utf8, AcceptsOnlyWellFormedText) {
    const struct {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"capt=BGM\r\n", true},
        {"音楽.dat\t出力.wav\t0\t10\t0\t10\n", true},
        {"\xF0\x9F\x8E\xB5", true},
        {"\x89\xB9\x8A\x79.dat", false},  // 音楽 in CP932
        {"\xC0\xAF", false},              // overlong
        {"\xED\xA0\x80", false},          // surrogate
        {"\xF4\x90\x80\x80", false},      // beyond U+10FFFF
        {"\xE9\x9F", false},              // cut off at the end
    };
    for (const auto& c : cases) EXPECT_EQ(IsUtf8(c.bytes), c.valid) << c.bytes;
}

// The files with a stray byte or a CP932 line are not UTF-8 as a whole, yet their other lines must
// still read as UTF-8: one bad line may not change how 曲 is shown.
TEST_F(TaskEncoding, EveryEncodingNamesTheSameFiles) {
    WriteBytes(dir / "音楽.dat", input);
    values.SetLoopCount(0);
    values.SetChecked(ControlId::FadeCheck, false);
    const std::string cp932 = "capt=\x8B\xC8\r\n\x89\xB9\x8A\x79.dat\t\x8F\x6F\x97\xCD.wav\t0\t10\t0\t10\r\n";
    const std::string utf8 = "capt=曲\n音楽.dat\t出力.wav\t0\t10\t0\t10\n";
    const std::u16string utf16 = u"capt=曲\r\n音楽.dat\t出力.wav\t0\t10\t0\t10\r\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"CP932", cp932},
        {"UTF-8", utf8},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + utf8},
        {"UTF-8 with a stray byte in a note", "# caf\xE9\n" + utf8},
        {"a CP932 line in a UTF-8 file", "capt=曲\n\x89\xB9\x8A\x79.dat\t\x8F\x6F\x97\xCD.wav\t0\t10\t0\t10\n# 注\n"},
        {"UTF-16 little-endian", Utf16(utf16, true)},
        {"UTF-16 big-endian", Utf16(utf16, false)},
    };
    for (const auto& c : cases) {
        // An output left by the case before would satisfy the data check even if this run wrote
        // nothing.
        std::filesystem::remove(dir / "出力.wav");
        platform.captions.clear();
        platform.messages.clear();
        Run(c.text);
        EXPECT_EQ(platform.ProgressCaptions(), std::vector<std::string>{"曲... 100％ （音楽.dat→出力.wav）"}) << c.what;
        EXPECT_EQ(Data("出力.wav"), Slice(input, 0, 10)) << c.what;
        EXPECT_EQ(platform.messages, Messages({})) << c.what;
    }
}

TEST_F(TaskEncoding, NamesCountTheFilesOwnBytesAndMustDecode) {
    // 音 is 2 bytes in CP932 and 3 in UTF-8: 245 bytes in the task file, 367 once read.
    auto repeat = [](const std::string& unit, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) text += unit;
        return text;
    };
    // Split into a folder and a file because Linux file systems commonly limit a single name to
    // 255 bytes: the parts take 180 and 186 bytes in UTF-8, and the slash makes 367.
    std::filesystem::create_directory(dir / repeat("音", 60));
    WriteBytes(dir / (repeat("音", 60) + "/" + repeat("音", 62)), input);
    Run(repeat("\x89\xB9", 60) + "/" + repeat("\x89\xB9", 62) + " out.wav 0 10 0 0\n");
    EXPECT_EQ(platform.messages, Messages({})) << "245 bytes in the file are within the limit";
    EXPECT_EQ(Data("out.wav").size(), 10u);

    platform.messages.clear();
    platform.details.clear();
    // In CP932, 81 and 82 each open a two-byte character, but neither 7F nor the dot can complete
    // one. The second line must still be reached after the first is refused.
    Run("in.bin bad\x81\x7F.wav 0 10 0 0\nin.bin \x82.wav 0 10 0 0\n");
    EXPECT_EQ(platform.messages, Messages({"ファイル名を読めません", "ファイル名を読めません"}));
    EXPECT_EQ(platform.details[0], dir / "task.txt" + " の 1 行目") << "the message names the line";
    EXPECT_EQ(platform.details[1], dir / "task.txt" + " の 2 行目");
}

TEST_F(TaskEncoding, ALoneSurrogateMakesANameUnreadableAndTakesNothingWithIt) {
    // Two different high halves are needed: if both turned into the same replacement character,
    // two separate names would become one file.
    const std::u16string high(1, char16_t{0xD800}), otherHigh(1, char16_t{0xD801}), low(1, char16_t{0xDC00});
    const struct {
        const char* what;
        std::u16string text;
        std::vector<std::string> written;  // the files the run wrote
        std::vector<int> refusedLines;
    } cases[] = {
        {"a pair", u"in.bin\ta\U0001F3B5.wav\t0\t10\t0\t0\n", {"a\U0001F3B5.wav"}, {}},
        {"names apart only by their lone halves",
         u"in.bin\tx" + high + u".wav\t0\t10\t0\t0\nin.bin\tx" + otherHigh + u".wav\t0\t10\t0\t0\n", {}, {1, 2}},
        {"a lone low half", u"in.bin\tx" + low + u".wav\t0\t10\t0\t0\n", {}, {1}},
        {"a tab after a lone high half", u"in.bin\tx" + high + u"\t0\t10\t0\t0\n", {}, {1}},
        {"a lone high half before a pair", u"in.bin\tx" + high + u"\U0001F3B5.wav\t0\t10\t0\t0\n", {}, {1}},
        {"a caption is only shown", u"capt=" + high + u"\nin.bin\tok.wav\t0\t10\t0\t0\n", {"ok.wav"}, {}},
        {"a lone high half at the end of the file", u"in.bin\tend.wav\t0\t10\t0\t0" + high, {"end.wav"}, {}},
    };
    auto writtenFiles = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            if (entry.path().extension() == ".wav") names.push_back(entry.path().filename());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    for (const bool littleEndian : {true, false}) {
        for (const auto& c : cases) {
            for (const std::string& name : writtenFiles()) std::filesystem::remove(dir / name);
            platform.messages.clear();
            platform.details.clear();
            Run(Utf16(c.text, littleEndian));
            EXPECT_EQ(writtenFiles(), c.written) << c.what;
            std::vector<ShownMessage> messages;
            std::vector<std::string> details;
            for (const int line : c.refusedLines) {
                messages.push_back({"ファイル名を読めません", "タスクファイルエラー"});
                details.push_back(dir / "task.txt" + " の " + std::to_string(line) + " 行目");
            }
            messages.push_back({"終了しました", "終了"});
            // The closing message carries no detail, but its empty entry keeps the two lists in
            // step.
            details.emplace_back();
            EXPECT_EQ(platform.messages, messages) << c.what;
            EXPECT_EQ(platform.details, details) << c.what;
        }
    }
}

TEST_F(TaskEncoding, TaskFilesThatAreNoRegularFileAreRefusedClearly) {
    const struct {
        std::string path;
        std::string text;
        std::string detail;
    } cases[] = {
        {dir / "missing.txt", "タスクファイルのオープンに失敗", "No such file or directory"},
        {dir.Path().string(), "タスクファイルが通常のファイルではありません", ""},
        {"/dev/null", "タスクファイルが通常のファイルではありません", ""},
    };
    for (const auto& c : cases) {
        platform.messages.clear();
        platform.details.clear();
        values.SetText(ControlId::TaskFile, c.path);
        // Pressed directly because Run would write its own task.txt and select that. A task file
        // that is not opened gives one message with the path as its caption, and no closing
        // message.
        EXPECT_EQ(form.Button2Click(ControlId::Button2), TaskRunOutcome::NotOpened) << c.path;
        EXPECT_EQ(platform.messages, (std::vector<ShownMessage>{{c.text, c.path}})) << c.path;
        EXPECT_EQ(platform.details, std::vector<std::string>{c.detail}) << c.path;
    }
}

TEST_F(TaskEncoding, PiecesNeverSplitACharacterAndKnowTheirLine) {
    // A piece holds up to 1023 bytes: capt= and 1018 letters fill it, so あ starts the next one.
    // With 1017 letters one byte is left, too few for あ or 82 A0, and the piece ends at 1022.
    const std::string a1017(1017, 'a');
    const std::string a1018(1018, 'a');
    const struct {
        std::string bytes;
        std::vector<Piece> pieces;
    } cases[] = {
        {"capt=x\r\ntype=b", {{"capt=x\r\n", 1}, {"type=b", 2}}},
        {"capt=" + a1018 + "あ\n", {{"capt=" + a1018, 1}, {"あ\n", 1}}},
        {"capt=" + a1017 + "あ\ntype=b\n", {{"capt=" + a1017, 1}, {"あ\n", 1}, {"type=b\n", 2}}},
        {"capt=" + a1017 + "\x82\xA0\n\x82", {{"capt=" + a1017, 1}, {"\x82\xA0\n", 1}, {"\x82", 2}}},
        {"capt=" + a1018 + "\x82\xA0\n", {{"capt=" + a1018, 1}, {"\x82\xA0\n", 1}}},
    };
    for (const auto& c : cases) EXPECT_EQ(Pieces(dir, c.bytes), c.pieces) << c.bytes.size();
}
