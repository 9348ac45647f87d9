#pragma once

#include <memory>

#include "engine/DataSink.h"
#include "engine/ExtractJob.h"
#include "engine/FileStreams.h"

// An encoder writing to the output's file, the loop in its tags; the bytes wait in a block of
// their own until the encoder takes them.
std::unique_ptr<DataSink> MakeFlacSink(OutputFile& out, const ExtractionPlan& plan);
std::unique_ptr<DataSink> MakeVorbisSink(OutputFile& out, const ExtractionPlan& plan);
