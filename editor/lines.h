#pragma once

// The lines of a pasted or loaded text.

#include <string_view>
#include <vector>

namespace tavolin {

// The lines of a text: CR LF, a lone CR and a lone LF each end a line; a last
// line without an end still counts; nothing follows the final line end. The
// views point into `text`.
std::vector<std::string_view> splitLines(std::string_view text);

} // namespace tavolin
