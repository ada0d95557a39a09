#include "picture/emoji_swatch_data.h"

#include "emoji/emoji_table.h"

#include <cstddef>

// The records' bytes as make_emoji_sheets wrote them, put in by the
// assembler as they are: nothing to unpack, and nothing for the compiler to
// read through.
asm(".section .rodata\n"
    ".balign 16\n"
    ".globl tavolinEmojiSwatchBytes\n"
    "tavolinEmojiSwatchBytes:\n"
    ".incbin \"" TAVOLIN_EMOJI_SWATCHES "\"\n"
    ".globl tavolinEmojiSwatchEnd\n"
    "tavolinEmojiSwatchEnd:\n"
    ".previous\n");

extern "C" const unsigned char tavolinEmojiSwatchBytes[];
extern "C" const unsigned char tavolinEmojiSwatchEnd[];

namespace tavolin {

static_assert(alignof(EmojiSwatchRecord) <= 16, "the records are aligned as the assembler puts them");

const EmojiSwatchRecord* emojiSwatchRecords()
{
    const auto bytes = static_cast<std::size_t>(tavolinEmojiSwatchEnd - tavolinEmojiSwatchBytes);
    if (bytes != static_cast<std::size_t>(emojiCount()) * sizeof(EmojiSwatchRecord))
        return nullptr;
    return reinterpret_cast<const EmojiSwatchRecord*>(tavolinEmojiSwatchBytes);
}

} // namespace tavolin
