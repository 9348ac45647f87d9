/*
 * Checks how one piece of task text becomes one parse result, which Describe flattens to a short
 * sentence for the tables to compare. Beyond the single patterns, the cases fix their order: data
 * lines come first, decimal before hexadecimal, so text that looks like a keyword line can still
 * be taken as data. They also keep skipped lines, which fit no pattern, apart from refused ones,
 * which fit one but hold a value that cannot be used.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

#include "tasks/TaskLine.h"

namespace {

// One line of text per parse result, so that a case reads as what the runner will do.
struct Describe {
    // std::visit needs a call for each alternative, so a new kind of line must be given its text
    // here before the test compiles.
    std::string operator()(const std::monostate&) const { return "skip"; }
    std::string operator()(const DataLine& l) const {
        return "data " + l.Input + " " + l.Output + " " + std::to_string(l.Start) + " " + std::to_string(l.End) + " " +
               std::to_string(l.LoopStart) + " " + std::to_string(l.LoopEnd);
    }
    std::string operator()(const CaptionLine& l) const { return "capt " + l.Prefix; }
    std::string operator()(const FormatLine& l) const {
        std::string text = "format " + std::to_string(l.Rate) + " " + std::to_string(l.Bits) + " " + l.Channel;
        if (l.Encoding) text.append(" ").append(EncodingName(*l.Encoding));
        return text;
    }
    std::string operator()(const TypeLine& l) const { return "type " + l.Mode; }
    std::string operator()(const JoinLine& l) const {
        return "join " + l.First + " " + std::to_string(l.IntroOffset) + " " + l.Second + " " +
               std::to_string(l.LoopOffset) + " " + l.Output;
    }
    std::string operator()(const LoopInfoLine& l) const { return l.On ? "smpl on" : "smpl off"; }
    std::string operator()(const LengthLine& l) const {
        // to_string prints six decimals, so 1:30 reads 90.000000. A length of zero leaves Seconds
        // empty.
        return l.Seconds ? "length " + std::to_string(*l.Seconds) : "length none";
    }
    std::string operator()(const TaggedLine& l) const { return "tag " + l.Input + " " + l.Output; }
    std::string operator()(const RefusedLine& l) const {
        switch (l.Fault) {
        case LineFault::NameTooLong:
            return "refused name too long";
        case LineFault::UnreadableName:
            return "refused unreadable name";
        case LineFault::UnreadableLength:
            return "refused unreadable length";
        case LineFault::UnknownEncoding:
            return "refused unknown encoding";
        case LineFault::NumberOutOfRange:
            break;
        }
        return "refused number out of range";
    }
};

std::string Parse(const std::string& piece) { return std::visit(Describe{}, ParseTaskLine(piece)); }

struct Case {
    std::string line;
    std::string parsed;
};

void ExpectParses(const std::vector<Case>& cases) {
    for (const auto& c : cases) EXPECT_EQ(Parse(c.line), c.parsed) << "line: " << c.line;
}

}  // namespace

// The base is chosen for the whole line. In "A 3C 0 3C" decimal fails at A, so all four are read
// as hexadecimal: 10 60 0 60. In "0 100 100 1F4" decimal gets its four numbers by stopping at the
// F, so the last is 1, not 500. FFFFFFFF is taken as a 32-bit pattern and gives -1.
TEST(TaskLine, DataLinesTryDecimalBeforeHexadecimal) {
    ExpectParses({
        {"music.dat\tt1.wav\t10\t200\t50\t-1\n", "data music.dat t1.wav 10 200 50 -1"},
        {"music.dat\tt4.wav\tA\t3C\t0\t3C", "data music.dat t4.wav 10 60 0 60"},
        {"in.dat\tout.wav\t0\t100\t100\t1F4", "data in.dat out.wav 0 100 100 1"},
        {"in.dat\tout.wav\tA0\t100\t100\t1F4", "data in.dat out.wav 160 256 256 500"},
        {"in.dat out.wav 0x10 0X1f -1 ff", "data in.dat out.wav 16 31 -1 255"},
        {"in.dat out.wav FFFFFFFF 80000000 -a 0", "data in.dat out.wav -1 -2147483648 -10 0"},
        {"  in.dat  out.wav 1 2 3 4 and more\r\n", "data in.dat out.wav 1 2 3 4"},
        {"sub/in.dat ../out.wav +1 2 3 4", "data sub/in.dat ../out.wav 1 2 3 4"},
        {"in.dat\tout.wav\t1\t2\t3\n", "skip"},
        {"in dat out.wav 1 2 3 4", "skip"},
        {"in.dat out.wav 1 2 3 - 4", "skip"},
        {std::string("in.dat out.wav 1 2 3\0 4", 24), "skip"},
    });
}

// A leading blank is allowed before a data line but not before a keyword. The value is a single
// word: blanks before it are passed over and the next blank ends it.
TEST(TaskLine, KeywordsMustOpenTheLineInLowerCase) {
    ExpectParses({
        {"capt=BGM\r\n", "capt BGM"},
        {"capt= 曲 ignored", "capt 曲"},
        {"Capt=BGM", "skip"},
        {" capt=BGM", "skip"},
        {"capt=", "skip"},
        {"capt=\r\n", "skip"},
        {"type=b", "type b"},
        {"type=Loop words", "type Loop"},
        {"TYPE=b", "skip"},
        {"type=", "skip"},
        {"/conv\ta.dat\t100\tb.dat\t-4\tout.wav\n", "join a.dat 100 b.dat -4 out.wav"},
        {"/conv a.dat 0 b.dat 0", "skip"},
        {" /conv a.dat 0 b.dat 0 out.wav", "skip"},
    });
}

// The unit must touch its number, while the channel word is kept as written, in its own case and
// script.
TEST(TaskLine, FormatLinesNeedTheirUnitsAndAChannelWord) {
    ExpectParses({
        {"44100Hz\t8bit\tstereo", "format 44100 8 stereo"},
        {"22050Hz 16bit Mono\r\n", "format 22050 16 Mono"},
        {"44100Hz\t16bit\tステレオ", "format 44100 16 ステレオ"},
        {"44100 Hz\t8bit\tstereo", "skip"},
        {"44100Hz\t8 bit\tstereo", "skip"},
        {"44100Hz\t8bit", "skip"},
    });
}

// Only the fourth word is tested, and as a whole: text after u8 is ignored, but s16bx and a lone #
// are refused. Trailing blanks do not count as a word.
TEST(TaskLine, AFourthFormatWordMustNameAnEncodingInAnyCase) {
    ExpectParses({
        {"44100Hz\t16bit\tstereo\ts16be\n", "format 44100 16 stereo s16be"},
        {"44100Hz 16bit stereo S16BE", "format 44100 16 stereo s16be"},
        {"48000Hz 32bit mono F32le\r\n", "format 48000 32 mono f32le"},
        {"44100Hz 8bit stereo u8 and a note", "format 44100 8 stereo u8"},
        {"44100Hz 16bit stereo \r\n", "format 44100 16 stereo"},
        {"44100Hz 16bit stereo s16bx", "refused unknown encoding"},
        {"44100Hz 16bit stereo encoding=", "refused unknown encoding"},
        {"44100Hz 16bit stereo encoding=s16be", "refused unknown encoding"},
        {"44100Hz 16bit stereo # a note", "refused unknown encoding"},
        {"44100Hz 16bit stereo \xEF\xBD\x93\x31\x36\x62\x65", "refused unknown encoding"},  // full-width s
    });
}

// In "/conv a 1 b 2 c" the letters b and c are hexadecimal digits, so the data pattern gets 1 11 2
// 12 and wins over the join. With b.dat it would stop at the dot, leaving the line to the join.
TEST(TaskLine, TheFirstPatternToTakeAllItsFieldsDecides) {
    ExpectParses({
        {"capt=x y 1 2 3 4", "data capt=x y 1 2 3 4"},
        {"type=b y 1 2 3 4", "data type=b y 1 2 3 4"},
        {"/conv a 1 b 2 c", "data /conv a 1 11 2 12"},
        {"1Hz 2bit 3 4 5 6", "data 1Hz 2bit 3 4 5 6"},
    });
}

// The closing A forces hexadecimal: without it, -80000000 would be read as a decimal number.
// Unsigned hexadecimal may use all 32 bits, but a signed value must fit the range, so -FFFFFFFF is
// refused and -80000000 just fits. Captions have no name limit.
TEST(TaskLine, LongNamesAndWideNumbersAreRefused) {
    const std::string longest(kMaxTaskName, 'n');
    const std::string tooLong(kMaxTaskName + 1, 'n');
    ExpectParses({
        {longest + " " + longest + " 1 2 3 4", "data " + longest + " " + longest + " 1 2 3 4"},
        {"in.dat " + tooLong + " 1 2 3 4", "refused name too long"},
        {tooLong + " out.wav A B C D", "refused name too long"},
        {"/conv a 0 b 0 " + tooLong, "refused name too long"},
        {"capt=" + tooLong, "capt " + tooLong},
        {"a b 2147483647 -2147483648 0 0", "data a b 2147483647 -2147483648 0 0"},
        {"a b 2147483648 0 0 0", "refused number out of range"},
        {"a b -2147483649 0 0 0", "refused number out of range"},
        {"a b 0 0 0 99999999999999999999999", "refused number out of range"},
        {"a b 1FFFFFFFF 0 0 A", "refused number out of range"},
        {"a b -FFFFFFFF 0 0 A", "refused number out of range"},
        {"a b -80000000 0 0 A", "data a b -2147483648 0 0 10"},
        {"4294967296Hz 16bit stereo", "refused number out of range"},
        {"/conv a.dat 0 b.dat 3000000000 c.wav", "refused number out of range"},
    });
}

// A bad length is refused, whereas smpl=yes is merely skipped. Seconds after a colon must stay
// below 60, and /tag takes exactly two names, so a further field makes the line fit nothing.
TEST(TaskLine, NewerKindsComeAfterTheOlderOnes) {
    ExpectParses({
        {"smpl=on\n", "smpl on"},
        {"smpl=off", "smpl off"},
        {"smpl=yes", "skip"},
        {"SMPL=on", "skip"},
        {"length=1:30\r\n", "length 90.000000"},
        {"length=95.5", "length 95.500000"},
        {"length=0", "length none"},
        {"length=0:00", "length none"},
        {"length=1:60", "refused unreadable length"},
        {"length=-5", "refused unreadable length"},
        {"length=", "skip"},
        {"/tag\tsong.ogg\tlong.flac\r\n", "tag song.ogg long.flac"},
        {"/tag song.ogg long.flac", "tag song.ogg long.flac"},
        {"/tag\tsong.ogg", "skip"},
        {"/tag\tsong.ogg\tlong.flac\t0", "skip"},
        {"/tagged\tsong.ogg\tlong.flac", "skip"},
        {"song.ogg\tlong.flac", "skip"},  // two names alone stay skipped, as older versions read them
        {"/tag\t" + std::string(256, 'a') + "\tout.wav", "refused name too long"},
        // an older kind takes the line first, as it always did
        {"smpl=on x 1 2 3 4", "data smpl=on x 1 2 3 4"},
    });
}

// An unknown letter still gives a TypeLine, only with an empty Type, so the line is recognised
// without naming a mode.
TEST(TaskLine, ATypeWordSetsWhatItsFirstLetterNamesInEitherCase) {
    const struct {
        const char* line;
        std::optional<TaskType> type;
    } cases[] = {
        {"type=b", TaskType::BlockUnits},         {"type=Block", TaskType::BlockUnits},
        {"type=l", TaskType::RelativeToStart},    {"type=P", TaskType::ChainFromPrevious},
        {"type=n", TaskType::NoLoops},            {"type=R", TaskType::RestoreLoops},
        {"type=x", std::nullopt},                 {"type=äb", std::nullopt},
    };
    for (const auto& c : cases) {
        const TaskLine parsed = ParseTaskLine(c.line);
        // Must stop the test here, since std::get throws when another alternative is held.
        ASSERT_TRUE(std::holds_alternative<TypeLine>(parsed)) << c.line;
        EXPECT_EQ(std::get<TypeLine>(parsed).Type, c.type) << c.line;
    }
}
