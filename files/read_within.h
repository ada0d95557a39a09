#pragma once

#include "base/failure.h"
#include "files/file_service.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <variant>

namespace tavolin {

// The read loop both file services share: the whole of an open file whose
// size was given as `expected` (at most `maxBytes`), refused as too large
// should it have grown past `maxBytes` meanwhile. `readSome(buffer, room)`
// reads at most `room` bytes into `buffer` and gives how many (0 at the end
// of the file) or the failure.
template <class ReadSome>
Result<std::string> readWithin(size_t expected, size_t maxBytes, ReadSome readSome)
{
    // Room for the size given plus one byte, to notice a file that grows.
    std::string bytes(expected + 1, '\0');
    size_t got = 0;
    for (;;) {
        if (got == bytes.size())
            bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
        const Result<size_t> n = readSome(bytes.data() + got, bytes.size() - got);
        if (failed(n))
            return failureOf(n);
        if (std::get<size_t>(n) == 0)
            break;
        got += std::get<size_t>(n);
        if (got > maxBytes) // grew while we read
            return fileTooLarge(maxBytes);
    }
    bytes.resize(got);
    return bytes;
}

} // namespace tavolin
