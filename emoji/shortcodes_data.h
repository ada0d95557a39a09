#pragma once

// The layout of the generated shortcode list (tools/make_shortcodes.py writes
// the data). Read through emoji/shortcodes.h, not directly.

namespace tavolin::shortcode_data {

struct Shortcode {
    const char* emoji; // UTF-8, without variation selectors
    const char* code;  // ":thumbsup:"
};

extern const Shortcode kShortcodes[]; // sorted by the emoji's bytes
extern const int kShortcodeCount;

} // namespace tavolin::shortcode_data
