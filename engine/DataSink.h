#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Where the data bytes of an extraction go: one kind of container. The copy fills the free
// space it is given and hands over what it filled, in order.
class DataSink {
public:
    virtual ~DataSink() = default;
    // Room for at least atLeast bytes (up to a large block), just behind what was filled.
    virtual std::span<char> FreeSpace(size_t atLeast) = 0;
    virtual void Filled(size_t count) = 0;
    virtual bool Failed() const = 0;
    // Ends the container once written data bytes are in; without wholeLoop (the data ended
    // before the first loop pass did), the loop goes from the file. False when anything failed.
    virtual bool End(int64_t written, bool wholeLoop) = 0;
    virtual std::string FailureReason() const = 0;
};
