#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "engine/AudioFormat.h"
#include "engine/encoders/EncodedOutput.h"
#include "engine/PcmSamples.h"
#include "ui/ControlId.h"

class FormValues;

// A further observer's place in the values' list, until this goes.
class Subscription {
public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept { *this = std::move(other); }
    Subscription& operator=(Subscription&& other) noexcept;
    ~Subscription() { End(); }

private:
    friend class FormValues;
    Subscription(FormValues* values, uint64_t key) : values_(values), key_(key) {}
    void End();

    FormValues* values_ = nullptr;
    uint64_t key_ = 0;
};

// The values the main window's controls hold, plus the window's private fields. Writing a
// value equal to the one held is no change; a real change tells the observer (the view
// repaints) and the subscribers, and then runs the handler that belongs to the member, inside
// the write.
class FormValues {
public:
    struct Handlers {
        std::function<void()> SamplePerSecChange;  // SamplePerSec, Bit, channel chosen by the user
        std::function<void()> EndChange;           // the four positions and FadeTime
        std::function<void()> UpDown1Click;        // loop count changed by the user's click
    };
    using Observer = std::function<void(ControlId)>;

    static constexpr int16_t kMinLoops = 0;
    static constexpr int16_t kMaxLoops = 100;

    FormValues();

    void SetHandlers(Handlers handlers) { handlers_ = std::move(handlers); }
    void SetObserver(Observer observer) { observer_ = std::move(observer); }
    // Tells observer of every change after the observer, for presenters beside the window,
    // until the subscription goes; it must not go while observer is being told, nor outlive
    // the values.
    [[nodiscard]] Subscription Subscribe(Observer observer);

    // Texts of the edits: LoadFrom, SaveTo, TaskFile, LoadFromFile, SaveToFile, Start, End,
    // LoopStart, LoopEnd, FadeTime, SamplePerSec, Bit.
    const std::string& Text(ControlId edit) const;
    void SetText(ControlId edit, std::string text);

    // Check boxes: FadeCheck, EndAtten, LoopInfo, Split.
    bool Checked(ControlId box) const;
    void SetChecked(ControlId box, bool checked);

    // The position of UpDown1. The user's arrow click runs UpDown1Click; the system's write
    // runs nothing. Both stay within 0 to 100.
    int16_t LoopCount() const { return loopCount_; }
    void SetLoopCount(int value);
    void ClickLoopCount(int value);

    // The selected item of ComboBox1: 0 stereo, 1 mono. The user's choice derives the format;
    // the system's selection runs nothing.
    int ChannelIndex() const { return channelIndex_; }
    void SelectChannel(int index);
    void ChooseChannel(int index);

    // The window's own fields, beside what its controls hold; writing them tells nobody.
    // Whether a running job may go on: the exit button, the close box and Ctrl-C make it false.
    bool KeepRunning = true;
    // The progress caption's first words: "変換中", or a task file's caption line.
    std::string CaptText;
    // The progress caption's last words: the running job's file names, or that it is a test.
    std::string JobText;
    // The format SamplePerSec, Bit, the channel choice and the encoding derive
    // (SamplePerSecChange), which the seconds labels count in.
    AudioFormat Format;
    // Set by the command line and task files only: a length that chooses the loop count of
    // each capture instead of UpDown1, and the quality of Ogg Vorbis outputs.
    std::optional<double> TargetSeconds;
    float VorbisQuality = kDefaultVorbisQuality;
    // Set by the command line only: the sidecars each capture writes (ui/WriteSidecars).
    bool LoopText = false;
    bool Txth = false;
    // A FLAC or Ogg Vorbis input decoded into the scratch folder: while the input texts name
    // Source, jobs and the seam editor read Decoded instead (InputPath).
    struct DecodedInput {
        std::string Source;
        std::string Decoded;
    };
    std::optional<DecodedInput> Decoded;

    // How the raw samples are stored, chosen in the editor, on the command line or by a task
    // file's format line; none: by their width, 8-bit unsigned or signed little-endian. A
    // change is told as a change of Bit: it is how the bits are read. It runs no handler.
    const std::optional<SampleEncoding>& Encoding() const { return encoding_; }
    void SetEncoding(std::optional<SampleEncoding> encoding);

private:
    void Changed(ControlId id);
    std::string& TextSlot(ControlId edit);
    bool& FlagSlot(ControlId box);
    bool SetLoopCountQuietly(int value);
    bool SelectChannelQuietly(int index);

    std::map<ControlId, std::string> texts_;
    bool fadeCheck_ = true;
    bool endAtten_ = true;
    bool loopInfo_ = false;
    bool split_ = false;
    int16_t loopCount_ = 2;
    int channelIndex_ = 0;
    std::optional<SampleEncoding> encoding_;
    friend class Subscription;

    Handlers handlers_;
    Observer observer_;
    std::map<uint64_t, Observer> subscribers_;
    uint64_t nextSubscriber_ = 1;
};
