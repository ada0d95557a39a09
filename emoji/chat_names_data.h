#pragma once

// The layout of the generated name tables (tools/make_chat_names.py writes
// the data). Read through emoji/chat_names.h, not directly.

namespace tavolin::chat_name_data {

struct Entry {
    const char* key; // sorted by its bytes
    const char* value;
};

struct NameTables {
    const Entry* written; // emoji without U+FE0F -> ":name:" (":wave::skin-tone-3:")
    int writtenCount;
    const Entry* read; // ":name:" -> the emoji, fully qualified
    int readCount;
};

extern const NameTables kSlack;
extern const NameTables kGitHub;

} // namespace tavolin::chat_name_data
