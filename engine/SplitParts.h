#pragma once

#include <string>
#include <variant>
#include <vector>

#include "engine/ExtractJob.h"
#include "engine/ExtractionFiles.h"
#include "engine/LoopedWave.h"

// A job's output written as parts, for players that queue an intro and then loop a file:
// the intro once, one loop pass, and what follows it (the fade, read from the loop start).
// Their bytes in that order are those of the job's own output with one loop pass.
enum class PartKind { Intro, Loop, Outro };

struct PartJob {
    PartKind Kind;
    ExtractJob Job;
};

// NAME.intro.EXT, NAME.loop.EXT or NAME.outro.EXT for an output NAME.EXT, in its folder.
std::string PartPath(const std::string& outputPath, PartKind kind);

// The three jobs, in order. Only the loop part may tell a loop (the whole file, one pass);
// the intro and the outro tell none. The loop count and a target length do not matter.
std::vector<PartJob> PartJobs(const ExtractJob& job);

struct OpenedPart {
    PartKind Kind;
    std::string Path;
    OpenedExtraction Files;
};

// The parts that hold bytes, opened; the kinds of those that hold none (no intro, no fade),
// which are not written.
struct OpenedParts {
    std::vector<OpenedPart> Parts;
    std::vector<PartKind> Empty;
    int64_t DataSize = 0;  // of every part together
};

struct PartRefusal {
    JobRefusal Refusal;
    ExtractJob Job;  // the part's job, whose output it concerns
};

// Plans and opens every part; a part's refusal refuses them all and leaves no output behind.
std::variant<OpenedParts, PartRefusal> OpenParts(const ExtractJob& job);

struct PartsOutcome {
    WriteOutcome Outcome;
    std::string Path;  // the part that ended the run short of complete; empty when complete
};

// Writes the parts one after the other, the progress counting over all of them. They take
// their names only when every one is complete; otherwise none does (Discarded), and earlier
// files of their names stay as they were.
PartsOutcome WriteParts(OpenedParts parts, const CopyControl& control);
