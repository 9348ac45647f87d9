/*
 * Gathers the facts about the input file from the form, then words what is wrong with them.
 * InputProblem tests the open failure first, since such an input has no Layout either.
 */
#include "ui/EditorInput.h"

#include "engine/FileStreams.h"
#include "ui/FormReading.h"
#include "ui/TextCatalog.h"

EditorInput ReadEditorInput(const FormValues& values) {
    EditorInput input;
    input.Path = InputPath(values);
    input.Format = ReadFormat(values);
    const InputFile file = InputFile::Open(input.Path);
    if (!file.IsOpen()) {
        input.OpenFailure = file.FailureReason();
        return input;
    }
    // Length must be known before the next line, which resolves the typed positions against it.
    input.Length = file.Length();
    input.Layout = FrameLayoutFor(input.Format, TypedPositions(values, input.Length).IntroStart);
    return input;
}

std::string InputProblem(const EditorInput& input) {
    if (!input.OpenFailure.empty()) return OpenFailedText(input.OpenFailure);
    if (!input.Layout) return Text(TextId::EditorNoInput);
    if (input.Length == 0) return Text(TextId::EmptyInput);
    return {};
}

std::string OpenFailedText(const std::string& reason) { return Text(TextId::OpenFailed) + ": " + reason; }
