#pragma once

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cstdint>
#include <string>

// The loop libsndfile reads from a WAV file's sampler chunk; its end comes back one past the
// last frame. A Count of 0: the file tells no loop.
struct SamplerLoop {
    int Count = 0;
    int BaseNote = 0;
    int Mode = 0;
    uint32_t Start = 0;
    uint32_t End = 0;
};

inline SamplerLoop ReadSamplerLoop(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    SF_INSTRUMENT instrument{};
    SamplerLoop loop;
    if (file && sf_command(file, SFC_GET_INSTRUMENT, &instrument, sizeof instrument) == SF_TRUE) {
        loop = {instrument.loop_count, instrument.basenote, instrument.loops[0].mode, instrument.loops[0].start,
                instrument.loops[0].end};
    }
    if (file) sf_close(file);
    return loop;
}
