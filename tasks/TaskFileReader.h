#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "FileStreams.h"
#include "TextEncoding.h"

// Reads a task file in the pieces the runner performs, as UTF-8 text. A line of up to
// kPieceBytes bytes arrives whole, with its line feed; a longer one in pieces of at most
// kPieceBytes bytes, each performed as a line of its own.
//
// Encoding: a file that is well-formed UTF-8 is taken as it is (a leading byte-order mark
// dropped); any other file is CP932. The decision needs the whole file, so it is read
// twice. Pieces are cut in the file's own bytes, before conversion, because converting
// CP932 first would lengthen Japanese lines and cut them where their writer never saw a
// cut. A cut never splits a character (the piece ends before it), so each piece converts
// cleanly on its own.
class TaskFileReader {
public:
    static constexpr size_t kPieceBytes = 1023;

    // Empty when the file cannot be opened and read from its start twice (a folder, a pipe).
    static std::optional<TaskFileReader> Open(const std::string& path);

    // The next piece; false at the end of the file or on a read error.
    bool NextPiece(std::string& piece);

private:
    TaskFileReader() = default;

    std::unique_ptr<std::FILE, FileCloser> file_;
    std::unique_ptr<Cp932Decoder> cp932_;  // set for a CP932 file
    std::string carry_;                    // the start of a character a cut left for the next piece
};
