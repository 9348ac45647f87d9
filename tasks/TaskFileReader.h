#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <variant>

#include "engine/FileStreams.h"
#include "tasks/TextEncoding.h"

// One piece of a task file, in the file's own bytes (a UTF-16 file is turned into UTF-8 as
// it is read), the number of the line it starts in, counted from 1, and how it is text.
struct TaskPiece {
    std::string Bytes;
    int32_t LineNumber = 0;
    LineEncoding Encoding = LineEncoding::PerLine;
};

struct TaskFileOpenFailure {
    bool NotRegularFile = false;  // it opened, but is a folder, a pipe or a device
    std::string SystemReason;     // why it did not open, in the system's words
};

// Reads a task file in the pieces the runner performs. A line of up to kPieceBytes bytes
// arrives whole, with its line feed; a longer one in pieces of at most kPieceBytes bytes,
// each performed as a line of its own. A cut never splits a character: it falls on a UTF-8
// boundary in a piece that reads as UTF-8, on a CP932 boundary in any other. A byte-order
// mark is dropped; one of UTF-16 makes the file read as UTF-16.
class TaskFileReader {
public:
    static constexpr size_t kPieceBytes = 1023;

    static std::variant<TaskFileReader, TaskFileOpenFailure> Open(const std::string& path);

    // The next piece; false at the end of the file or on a read error.
    bool NextPiece(TaskPiece& piece);

private:
    enum class Utf16 { No, LittleEndian, BigEndian };

    TaskFileReader() = default;
    // The next byte of the text as UTF-8 for a UTF-16 file, of the file as it is otherwise;
    // EOF at its end.
    int NextByte();

    std::unique_ptr<std::FILE, FileCloser> file_;
    Utf16 utf16_ = Utf16::No;
    std::string pending_;  // UTF-8 bytes of a UTF-16 character not yet handed out
    std::string carry_;    // the start of a character a cut left for the next piece
    int32_t line_ = 1;
};
