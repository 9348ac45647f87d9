/*
 * Checks what FormValues holds at the start and whom it tells about a change. Recorder puts the
 * calls of handlers, observers and subscribers into one list, so a test can compare their order as
 * well as their number. A change is told to the observer first, then to subscribers, then to the
 * handler, if one belongs to the control. The last test checks how SamplePerSecChange derives the
 * audio format from the held texts and channel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/FormReading.h"
#include "ui/FormValues.h"

namespace {

// The handlers capture this, so a Recorder must stay where it was built; a copy's handlers would
// still write into the first one's list.
struct Recorder {
    std::vector<std::string> calls;
    FormValues values;

    Recorder() {
        values.SetHandlers({
            .SamplePerSecChange = [this] { calls.push_back("format"); },
            .EndChange = [this] { calls.push_back("end"); },
            .UpDown1Click = [this] { calls.push_back("updown"); },
        });
    }
};

}  // namespace

TEST(FormValues, StartWithTheWindowsInitialValues) {
    FormValues v;
    EXPECT_EQ(v.Text(ControlId::Start), "4");
    EXPECT_EQ(v.Text(ControlId::End), "1000000");
    EXPECT_EQ(v.Text(ControlId::LoopStart), "0");
    EXPECT_EQ(v.Text(ControlId::LoopEnd), "0");
    EXPECT_EQ(v.Text(ControlId::FadeTime), "20");
    EXPECT_EQ(v.Text(ControlId::SamplePerSec), "44100");
    EXPECT_EQ(v.Text(ControlId::Bit), "16");
    for (ControlId id : {ControlId::LoadFrom, ControlId::SaveTo, ControlId::TaskFile, ControlId::LoadFromFile,
                         ControlId::SaveToFile}) {
        EXPECT_EQ(v.Text(id), "");
    }
    EXPECT_TRUE(v.Checked(ControlId::FadeCheck));
    EXPECT_TRUE(v.Checked(ControlId::EndAtten));
    EXPECT_EQ(v.LoopCount(), 2);
    EXPECT_EQ(v.ChannelIndex(), 0);
    // 44100 samples a second, 2 channels and 2 bytes a sample give 176400 bytes a second.
    EXPECT_EQ(v.Format, (AudioFormat{44100, 2, 2, 176400}));
}

TEST(FormValues, ChangesRunTheirHandlersOnlyWhenTheValueChanges) {
    const struct {
        ControlId edit;
        const char* handler;
    } cases[] = {
        {ControlId::SamplePerSec, "format"}, {ControlId::Bit, "format"},     {ControlId::Start, "end"},
        {ControlId::End, "end"},             {ControlId::LoopStart, "end"},  {ControlId::LoopEnd, "end"},
        {ControlId::FadeTime, "end"},        {ControlId::LoadFrom, nullptr}, {ControlId::SaveTo, nullptr},
        {ControlId::TaskFile, nullptr},      {ControlId::LoadFromFile, nullptr},
        {ControlId::SaveToFile, nullptr},
    };
    for (const auto& c : cases) {
        Recorder r;
        const std::string held = r.values.Text(c.edit);
        r.values.SetText(c.edit, held);
        EXPECT_TRUE(r.calls.empty()) << "same text must run nothing";
        // Appending a digit changes every text, even an empty one. The result need not make sense
        // as a value: a bit text of "161" is held as it is.
        r.values.SetText(c.edit, held + "1");
        EXPECT_EQ(r.calls, c.handler ? std::vector<std::string>{c.handler} : std::vector<std::string>{});
        EXPECT_EQ(r.values.Text(c.edit), held + "1");
    }
}

// SelectChannel, SetLoopCount and SetChecked run no handler, while ChooseChannel and
// ClickLoopCount act as the user and do. Both user calls here change the value, from 1 to 0 and
// from 5 to 6.
TEST(FormValues, UserAndSystemDifferForChannelAndLoopCount) {
    Recorder r;
    r.values.SelectChannel(1);
    r.values.SetLoopCount(5);
    r.values.SetChecked(ControlId::FadeCheck, false);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(r.values.Format.Channels, 2) << "the system's mono derives nothing by itself";

    r.values.ChooseChannel(0);
    r.values.ClickLoopCount(6);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"format", "updown"}));
}

// A handler runs only if the value differs after bounding. The first click takes 2 to 100 and
// counts; the second stays at 100, SetLoopCount is silent, and the last click stays at 0, which
// leaves one "updown".
TEST(FormValues, LoopCountStaysWithinItsBounds) {
    Recorder r;
    r.values.ClickLoopCount(101);
    EXPECT_EQ(r.values.LoopCount(), 100);
    r.values.ClickLoopCount(101);  // already at the top: no change, no handler
    r.values.SetLoopCount(-3);
    EXPECT_EQ(r.values.LoopCount(), 0);
    r.values.ClickLoopCount(-1);
    EXPECT_EQ(r.values.LoopCount(), 0);
    EXPECT_EQ(r.calls, std::vector<std::string>{"updown"});
}

TEST(FormValues, TellsTheObserverBeforeTheHandler) {
    Recorder r;
    r.values.SetObserver([&r](ControlId id) { r.calls.push_back("observed " + std::to_string(static_cast<int>(id))); });
    r.values.SetText(ControlId::Start, "8");
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0], "observed " + std::to_string(static_cast<int>(ControlId::Start)));
    EXPECT_EQ(r.calls[1], "end");
}

// A subscription lasts as long as the object that holds it. second ends with its block; first
// survives being moved and ends when gone is destroyed, so the last change reaches only the
// observer and the handler. Each text differs from the one before, since an equal one would tell
// nobody.
TEST(FormValues, SubscribersAreToldAfterTheObserverUntilTheirSubscriptionGoes) {
    Recorder r;
    r.values.SetObserver([&r](ControlId) { r.calls.push_back("observer"); });
    Subscription first = r.values.Subscribe([&r](ControlId id) { r.calls.push_back("first " + std::to_string(static_cast<int>(id))); });
    {
        Subscription second = r.values.Subscribe([&r](ControlId) { r.calls.push_back("second"); });
        r.values.SetChecked(ControlId::FadeCheck, false);
    }
    r.values.SetText(ControlId::LoopEnd, "8");
    Subscription moved = std::move(first);
    r.values.SetText(ControlId::LoopEnd, "9");
    { Subscription gone = std::move(moved); }
    r.values.SetText(ControlId::LoopEnd, "10");
    const std::string fade = "first " + std::to_string(static_cast<int>(ControlId::FadeCheck));
    const std::string loopEnd = "first " + std::to_string(static_cast<int>(ControlId::LoopEnd));
    EXPECT_EQ(r.calls, (std::vector<std::string>{"observer", fade, "second", "observer", loopEnd, "end", "observer",
                                                  loopEnd, "end", "observer", "end"}));
}

// No handlers are set here, so the format is derived by the explicit call, from all three values
// at once: 22050 * 1 channel * 1 byte.
TEST(SamplePerSecChange, DerivesFromTheHeldValues) {
    FormValues v;
    v.SetText(ControlId::SamplePerSec, "22050");
    v.SetText(ControlId::Bit, "8");
    v.SelectChannel(1);
    SamplePerSecChange(v);
    EXPECT_EQ(v.Format, (AudioFormat{22050, 1, 1, 22050}));
}
