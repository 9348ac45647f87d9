/*
 * Stores what the window's controls hold and spreads the news of each real change. A setter
 * compares first, then stores, then calls Changed, which tells the observer and after it the
 * subscribers; a handler, where the setter has one, runs last. Because an equal value ends the
 * write at once, a handler or observer may write a value back without starting an endless round.
 */
#include "ui/FormValues.h"

#include <algorithm>
#include <stdexcept>
#include <utility>


// These keys are the complete set of edits: TextSlot throws for any other and never adds one, so a
// new edit needs an entry here.
FormValues::FormValues()
    : texts_{
          {ControlId::LoadFrom, ""},       {ControlId::SaveTo, ""},      {ControlId::TaskFile, ""},
          {ControlId::LoadFromFile, ""},   {ControlId::SaveToFile, ""},  {ControlId::Start, "4"},
          {ControlId::End, "1000000"},     {ControlId::LoopStart, "0"},  {ControlId::LoopEnd, "0"},
          {ControlId::FadeTime, "20"},     {ControlId::SamplePerSec, "44100"},
          {ControlId::Bit, "16"},
      } {}

std::string& FormValues::TextSlot(ControlId edit) {
    auto it = texts_.find(edit);
    if (it == texts_.end()) throw std::logic_error("not an edit control");
    return it->second;
}

const std::string& FormValues::Text(ControlId edit) const {
    // The cast only shares the lookup; TextSlot changes nothing itself.
    return const_cast<FormValues*>(this)->TextSlot(edit);
}

void FormValues::SetText(ControlId edit, std::string text) {
    std::string& slot = TextSlot(edit);
    if (slot == text) return;
    // Stored before anyone is told, so that observers and handlers reading the values already see
    // the new text.
    slot = std::move(text);
    Changed(edit);
    switch (edit) {
    case ControlId::SamplePerSec:
    case ControlId::Bit:
        if (handlers_.SamplePerSecChange) handlers_.SamplePerSecChange();
        break;
    case ControlId::Start:
    case ControlId::End:
    case ControlId::LoopStart:
    case ControlId::LoopEnd:
    case ControlId::FadeTime:
        if (handlers_.EndChange) handlers_.EndChange();
        break;
    default:
        break;
    }
}

bool& FormValues::FlagSlot(ControlId box) {
    if (box == ControlId::FadeCheck) return fadeCheck_;
    if (box == ControlId::EndAtten) return endAtten_;
    if (box == ControlId::LoopInfo) return loopInfo_;
    if (box == ControlId::Split) return split_;
    throw std::logic_error("not a check box");
}

bool FormValues::Checked(ControlId box) const { return const_cast<FormValues*>(this)->FlagSlot(box); }

void FormValues::SetChecked(ControlId box, bool checked) {
    bool& slot = FlagSlot(box);
    if (slot == checked) return;
    slot = checked;
    Changed(box);
}

bool FormValues::SetLoopCountQuietly(int value) {
    // Bounded before the comparison: 150 while 100 is held is no change, so a click at the limit
    // runs no handler.
    const auto bounded = static_cast<int16_t>(std::clamp<int>(value, kMinLoops, kMaxLoops));
    if (bounded == loopCount_) return false;
    loopCount_ = bounded;
    Changed(ControlId::UpDown1);
    return true;
}

void FormValues::SetLoopCount(int value) { SetLoopCountQuietly(value); }

void FormValues::ClickLoopCount(int value) {
    if (SetLoopCountQuietly(value) && handlers_.UpDown1Click) handlers_.UpDown1Click();
}

bool FormValues::SelectChannelQuietly(int index) {
    if (index != 0 && index != 1) throw std::logic_error("no such channel item");
    if (index == channelIndex_) return false;
    channelIndex_ = index;
    Changed(ControlId::ComboBox1);
    return true;
}

void FormValues::SelectChannel(int index) { SelectChannelQuietly(index); }

void FormValues::ChooseChannel(int index) {
    // The selection comes first in the condition, so the handler runs only after a real change and
    // reads the new index.
    if (SelectChannelQuietly(index) && handlers_.SamplePerSecChange) handlers_.SamplePerSecChange();
}

void FormValues::SetEncoding(std::optional<SampleEncoding> encoding) {
    if (encoding == encoding_) return;
    encoding_ = encoding;
    // No handler runs to derive Format again, so its encoding is kept in step here, before the
    // change is told.
    Format.Encoding = encoding;
    Changed(ControlId::Bit);
}

void FormValues::Changed(ControlId id) {
    if (observer_) observer_(id);
    // Runs in order of subscription, since keys only rise. Erasing the entry being told would
    // break this loop.
    for (const auto& [key, subscriber] : subscribers_) subscriber(id);
}

Subscription FormValues::Subscribe(Observer observer) {
    // Keys are not reused, so a subscription can erase no entry but its own.
    const uint64_t key = nextSubscriber_++;
    subscribers_.emplace(key, std::move(observer));
    return Subscription(this, key);
}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    // Without this test, moving a subscription onto itself would end it.
    if (this != &other) {
        End();
        // Leaves the other one empty, so that its destructor does not erase the entry taken over.
        values_ = std::exchange(other.values_, nullptr);
        key_ = other.key_;
    }
    return *this;
}

void Subscription::End() {
    if (values_) values_->subscribers_.erase(key_);
    // Makes a second End do nothing.
    values_ = nullptr;
}
