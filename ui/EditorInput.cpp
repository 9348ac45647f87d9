#include "EditorInput.h"

#include "DecimalReading.h"
#include "FileStreams.h"

ResolvedPositions TypedPositions(const FormValues& values, int64_t length) {
    ExtractJob job;
    job.IntroStart = ReadDecimal(values.Text(ControlId::Start));
    job.IntroEnd = ReadDecimal(values.Text(ControlId::End));
    job.LoopStart = ReadDecimal(values.Text(ControlId::LoopStart));
    job.LoopEnd = ReadDecimal(values.Text(ControlId::LoopEnd));
    return ResolvePositions(job, length);
}

EditorInput ReadEditorInput(const FormValues& values) {
    EditorInput input;
    input.Path = values.Text(ControlId::LoadFrom) + values.Text(ControlId::LoadFromFile);
    input.Format = DeriveAudioFormat(values.Text(ControlId::SamplePerSec), values.Text(ControlId::Bit),
                                     values.ChannelIndex());
    input.Format.Encoding = values.Encoding();
    const InputFile file = InputFile::Open(input.Path);
    if (!file.IsOpen()) return input;
    input.Length = file.Length();
    input.Layout = FrameLayoutFor(input.Format, TypedPositions(values, input.Length).IntroStart);
    return input;
}
