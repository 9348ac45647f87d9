#pragma once

#include <cstdint>
#include <span>

// How the samples of raw PCM data are stored: 8-bit unsigned centred on 128, or signed
// little-endian integers of 16, 24 or 32 bits.
enum class SampleEncoding { U8, S16LE, S24LE, S32LE };

// The bytes one sample takes.
int SampleBytes(SampleEncoding encoding);

// The encoding in which samples of a format's width are read: whole samples of 1, 3 and 4
// bytes, 16-bit units for every other width.
SampleEncoding IntegerEncodingForWidth(int bytePerSample);

// The signed value of the sample at p.
int64_t DecodeSample(const char* p, SampleEncoding encoding);

// Stores value at p; bits beyond the encoding's width are dropped.
void EncodeSample(char* p, SampleEncoding encoding, int64_t value);

// The sample at p on the 16-bit scale pictures are drawn at: its top 16 bits (8-bit samples
// move up by 8), so that samples keep their order.
int16_t SampleLevel(const char* p, SampleEncoding encoding);

// SampleLevel of levels.size() consecutive samples from bytes, at the speed of a copy.
void DecodeLevels(const char* bytes, SampleEncoding encoding, std::span<int16_t> levels);
