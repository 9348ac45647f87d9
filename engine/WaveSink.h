#pragma once

#include <memory>

#include "engine/DataSink.h"
#include "engine/ExtractJob.h"
#include "engine/FileStreams.h"

// The data chunk of a WAV file, behind its header (with a sampler chunk when the plan's
// options ask for one and its loop can be told); the bytes go to the file as they are.
std::unique_ptr<DataSink> MakeWaveSink(OutputFile& out, const ExtractionPlan& plan);
