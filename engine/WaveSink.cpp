/*
 * Puts sample data into an output file behind a WAV header, which the constructor writes for the
 * planned size. Space and counts pass straight through to the OutputFile, which the sink only
 * refers to and which must outlive it. End then corrects the header when fewer bytes came than
 * planned or the loop was cut.
 */
#include "engine/WaveSink.h"

#include <variant>

#include "engine/WaveFile.h"

namespace {

class WaveSink final : public DataSink {
public:
    WaveSink(OutputFile& out, const ExtractionPlan& plan) : out_(out), format_(plan.Format), planned_(plan.DataSize) {
        const auto* loop = std::get_if<LoopPoints>(&plan.Loop);
        if (plan.Options.LoopChunk && loop) layout_.Loop = *loop;
        layout_.FloatSamples = IsFloat(plan.Output);
        WriteWaveHeader(out_, format_, static_cast<int32_t>(plan.DataSize), layout_);
    }

    std::span<char> FreeSpace(size_t atLeast) override { return out_.FreeSpace(atLeast); }
    void Filled(size_t count) override { out_.Filled(count); }
    bool Failed() const override { return out_.Failed(); }
    bool End(int64_t written, bool wholeLoop) override {
        if (!out_.Failed() && written < planned_) RewriteWaveSizes(out_, format_, layout_, static_cast<int32_t>(written));
        // Needs no check for a sampler chunk: without a loop in the layout the call changes
        // nothing.
        if (!out_.Failed() && !wholeLoop) BlankSamplerChunk(out_, layout_);
        return !out_.Failed();
    }
    std::string FailureReason() const override { return out_.FailureReason(); }

private:
    OutputFile& out_;
    AudioFormat format_;
    WaveLayout layout_;
    int64_t planned_;
};

}  // namespace

std::unique_ptr<DataSink> MakeWaveSink(OutputFile& out, const ExtractionPlan& plan) {
    return std::make_unique<WaveSink>(out, plan);
}
