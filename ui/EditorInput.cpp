#include "ui/EditorInput.h"

#include "engine/FileStreams.h"
#include "ui/FormReading.h"

EditorInput ReadEditorInput(const FormValues& values) {
    EditorInput input;
    input.Path = InputPath(values);
    input.Format = ReadFormat(values);
    const InputFile file = InputFile::Open(input.Path);
    if (!file.IsOpen()) return input;
    input.Length = file.Length();
    input.Layout = FrameLayoutFor(input.Format, TypedPositions(values, input.Length).IntroStart);
    return input;
}
