#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/ExtractionFiles.h"

// How whoever runs a copy follows and steers it.
struct CopyControl {
    // A progress point: bytesDone of the plan's data bytes are written.
    std::function<void(int64_t bytesDone)> Progress;
    // Asked before every block and after every progress point; false stops the copy.
    std::function<bool()> KeepGoing;
};

// How an extraction ended. WriteLoopedWave gives every value but Refused, which stands for
// a job refused before anything was written (OpenExtraction's JobRefusal).
enum class ExtractOutcome {
    Refused,      // nothing was written; the refusal says why
    Complete,     // every planned byte written
    Stopped,      // KeepGoing said no; what was written ends properly, unless it was discarded
    CutShort,     // the input ended before a segment did
    ReadFailed,   // the input could not be read; what was written is discarded
    WriteFailed,  // the output could not be written; no file was made
};

struct WriteOutcome {
    ExtractOutcome Status = ExtractOutcome::Complete;
    std::string SystemReason;  // why a read or a write failed, in the system's words
    // What was written is gone and the name holds what it held before: an earlier file, or
    // nothing.
    bool Discarded = false;
};

// Writes the planned file: the header, then every segment. A progress point follows every
// unit after which the units still to go in a segment are a multiple of 65536 (bytes, or
// samples in a fade); between two points the bytes move in large blocks.
//
// After a cut intro nothing more is copied; after a cut loop pass the other passes run but
// the fade does not. A file that ends early gets the sizes of what it holds in its header,
// and loses its loop (the sampler chunk becomes a JUNK chunk, the tags go) when it ends
// before the first loop pass does. The output takes its name unless writing or reading
// failed, or the job was stopped where a file of that name stands; a file written in place
// (a device, a pipe, a descriptor) keeps what was written all the same. Both files are
// closed when it returns.
WriteOutcome WriteLoopedWave(OpenedExtraction files, const CopyControl& control);

// WriteLoopedWave without the naming: a file that is to take its name is left closed under
// its temporary name, for the caller to Finish (or drop, which removes it).
WriteOutcome WriteAndClose(OpenedExtraction& files, const CopyControl& control);
