/*
 * Gives the tests a temporary folder of their own and small helpers to write files into it, read
 * them back and pick numbers out of the bytes. A test makes a ScratchDir, builds paths with its /
 * operator and passes them to the read and write functions. The folder lives as long as the
 * object, so files must be read before it goes out of scope.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

// A fresh folder for one test, removed with everything in it at the end.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "dravolin-test-XXXXXX").string();
        // mkdtemp creates the folder and writes its final name over the X characters, so it needs
        // the string's own writable buffer.
        path_ = mkdtemp(pattern.data());
    }
    ~ScratchDir() {
        std::error_code ec;
        // With the error code, a failed removal does not throw out of the destructor. Symbolic
        // links in the folder are removed themselves; what they point to stays.
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same folder a second time, while the other object may still be using
    // it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Returns a string, so a test can go on with +. Since / binds tighter, dir / "a" + "b" appends
    // to the finished path.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Bytes whose value tells their position: byte i is (i * 7 + i / 251) mod 256.
inline std::vector<char> PatternBytes(size_t size) {
    std::vector<char> bytes(size);
    // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 44 is 52, but byte
    // 300 is 53.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

inline void WriteBytes(const std::string& path, const std::vector<char>& bytes) {
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read at once.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::string& path, const std::string& text) {
    WriteBytes(path, std::vector<char>(text.begin(), text.end()));
}

inline std::vector<char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, just like an empty file.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string ReadText(const std::string& path) {
    const std::vector<char> bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// The sample data of a plain WAV file: what follows its 44-byte header; nothing when shorter.
inline std::vector<char> WaveData(const std::string& path) {
    const std::vector<char> file = ReadBytes(path);
    // The 44 is fixed, so this does not suit files with further chunks before the data.
    return file.size() < 44 ? std::vector<char>{} : std::vector<char>(file.begin() + 44, file.end());
}

inline std::vector<char> Concat(std::initializer_list<std::vector<char>> parts) {
    std::vector<char> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline std::vector<char> Slice(const std::vector<char>& bytes, size_t from, size_t to) {
    // The byte at to is left out: 420 to 540 gives 120 bytes. Needs from <= to <= bytes.size(),
    // which is not checked.
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to)};
}

// The width bytes at `at` read as an unsigned little-endian number.
inline uint64_t LittleEndianAt(const std::vector<char>& bytes, size_t at, int width) {
    uint64_t v = 0;
    // Goes from the highest byte down. The cast to uint8_t matters where char is signed: a byte
    // from 0x80 up would otherwise be widened as a negative number and set all the bits above it.
    for (int i = width - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

inline uint32_t U32At(const std::vector<char>& bytes, size_t at) {
    return static_cast<uint32_t>(LittleEndianAt(bytes, at, 4));
}

inline int16_t S16At(const std::vector<char>& bytes, size_t at) {
    // The cast gives the upper half its sign: 0xFFFE becomes -2.
    return static_cast<int16_t>(LittleEndianAt(bytes, at, 2));
}
