#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// Every text the user reads, named. The window, its message boxes and the command line
// take their words from here and nowhere else.
enum class TextId {
    // Captions
    AppTitle,
    Converting,        // the progress caption's first piece until a task file sets another
    ProgressCaption,   // %1 caption prefix, %2 percentage, %3 job text
    JobNames,          // %1 input file name, %2 output file name
    TestJob,
    CutShort,
    Preparing,         // %1 caption prefix, %2 output name
    StoppedFragmentKept,     // %1 output name
    StoppedEarlierFileLeft,
    PartsStopped,          // a job written as parts was stopped; none of them was kept
    PartsCutShort,         // the input ended before the parts were whole; none of them was kept
    EmptyPartsNotWritten,  // %1 the names of the parts that would hold nothing
    LoopTextNoLoop,
    TxthEncoding,  // %1 the encoding's name
    TxthNotOneStream,
    TxthNoLoop,
    // Message texts and captions
    Error,
    OpenFailed,
    NoOutputName,
    BadPositions,
    SameFile,
    CannotCreateOutput,
    WriteFailed,
    OutputTooLarge,
    OutputFolderMissing,
    TaskFileOpenFailed,
    TaskFileError,
    NameTooLong,
    NumberOutOfRange,
    BlockSizeZero,
    CannotCreateTemp,
    FirstInputMissing,
    SecondInputMissing,
    Finished,
    FinishedCaption,
    UnknownError,
    PlayerOpenFailed,  // %1 path
    ReadFailed,
    BadOutputName,
    UnreadableName,
    TaskFileNotRegular,
    NothingToRun,
    JoinInputUnusable,
    TaskLinePlace,     // %1 task file, %2 line number
    IntroBackwards,    // %1 start, %2 end
    LoopBackwards,     // %1 start, %2 end
    WidthNotEncodable,
    RateNotEncodable,
    NotWholeFrames,
    LoopInfoSkipped,
    LoopInfoNoPasses,
    LoopInfoTooShort,
    LoopInfoNotWholeFrames,
    UnreadableLength,
    EncodingMismatch,
    Analysing,         // the progress caption's first piece while an analysis runs
    NoPcmFound,
    NotASoundFile,
    TaggedNoLoop,
    TaggedFormatUnusable,
    SoundFileBroken,
    TaggedTooLarge,
    Decoding,          // %1 caption prefix, %2 input name, %3 percentage
    TaggedTaken,       // %1 input name
    NoLoopFound,
    UnknownEncoding,
    TaskLineWarning,   // %1 warning, %2 task line (TaskLinePlace)
    TaskNameHasSpace,
    NoExactLoop,       // a file whose loops are near ones only, in a task file of loops
    TargetLengthShort,  // %1 target length, %2 the file's length, both in seconds
    // Labels and buttons that change
    LoopCount,         // counted: %n loop passes
    Seconds,           // %1 seconds
    SecondsUnknown,
    ToManual,
    ToAutomatic,
    // Fixed captions of the window's controls
    InputFolderLabel,
    OutputFolderLabel,
    TaskFileLabel,
    SecondsUnit,
    LoopsLabel,
    ManualHeading,
    InputFileLabel,
    OutputFileLabel,
    IntroStartLabel,
    IntroEndLabel,
    LoopStartLabel,
    LoopEndLabel,
    ByteUnit,
    SampleRateLabel,
    BitsLabel,
    ChannelsLabel,
    RunTaskButton,
    FadeCheckBox,
    ExitButton,
    CaptureButton,
    TestButton,
    LoopTestButton,
    NotifyCheckBox,
    LoopInfoCheckBox,
    SplitCheckBox,
    Stereo,
    Mono,
    WaveButton,
    // Tooltips: what each control takes
    TipLoadFrom,
    TipSaveTo,
    TipLoops,
    TipTaskFile,
    TipRunTask,
    TipViewSwitch,
    TipFadeTime,
    TipFadeCheck,
    TipExit,
    TipCapture,
    TipStart,
    TipEnd,
    TipLoopStart,
    TipLoopEnd,
    TipSaveToFile,
    TipLoadFromFile,
    TipChannels,
    TipSampleRate,
    TipBits,
    TipStartTest,
    TipEndTest,
    TipLoopStartTest,
    TipLoopEndTest,
    TipLoopTest,
    TipNotify,
    TipLoopInfo,
    TipSplit,
    FindFolderLoops,
    TipFindFolderLoops,
    TipSeconds,
    TipChooseFolder,
    TipChooseFile,
    TipWaveButton,
    // The seam editor
    EditorTitle,       // %1 input path
    EditorNoInput,
    BytesHeading,
    FramesHeading,
    SecondsHeading,
    IntroSeamHeading,
    LoopSeamHeading,
    PlayButton,
    StopButton,
    LeadInButton,
    CannotPlay,        // %1 why
    SoundOutputFailed,
    EmptyInput,
    NoLoopToPlay,
    SnappedToFrame,
    TipOverview,
    TipZoomed,
    TipIntroSeam,
    TipLoopSeam,
    TipPlay,
    TipLeadIn,
    TipMarkerName,     // %1 marker name
    // The seam editor's analyses
    EncodingHeading,
    DetectFormatButton,
    FindLoopsButton,
    FitLoopEndButton,
    CancelAnalysisButton,
    FormatFound,  // %1 encoding, %2 channels, %3 data start, %4 confidence percent
    LoopsFound,  // counted: %n candidates
    LoopCandidate,  // %1 loop start seconds, %2 loop end seconds, %3 confidence percent, %4 seam mismatch
    LoopEndFitted,  // %1 seam mismatch
    CannotFitLoopEnd,
    TipEncoding,
    TipDetectFormat,
    TipFindLoops,
    TipFitLoopEnd,
    TipCancelAnalysis,
    TipLoopList,
    // The command line
    NoDisplay,
    WindowNotStarted,    // %1 the window's program, %2 why
    DisplayUnreachable,  // %1 the variables that name the display
};

// Turns a catalog text (its Japanese source and its key, the name of its TextId) into the
// user's language; a counted text gets its count, to choose the singular or the plural.
using TextTranslator =
    std::function<std::string(std::string_view source, std::string_view key, std::optional<int64_t> count)>;

// Puts every text through translate; none: the catalog's own texts.
void SetTextTranslator(TextTranslator translate);

// The text in the user's language.
std::string Text(TextId id);

// The text with %1, %2, … replaced by the arguments in order.
std::string Text(TextId id, std::initializer_list<std::string_view> arguments);

// A counted text (marked "counted" above) in the form its count takes, with %n replaced by
// the count.
std::string CountText(TextId id, int64_t count);
