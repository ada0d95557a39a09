#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace tavolin {

// A cell's code: an immutable string that reads as a `const std::string&`.
// A short code is held in place; a longer one in a buffer that every copy
// shares, so that copying a cell (a flip, a move, an undo step, a kept
// grid) costs a pointer, not its text, however long the code. The buffer
// is never written once made, so copies may be read from any thread.
class Code {
public:
    Code() = default;
    Code(const std::string& text) { assign(text); }
    Code(std::string&& text) { take(std::move(text)); }
    Code(std::string_view text) { assign(text); }
    Code(const char* text) { assign(text); }
    Code& operator=(const std::string& text) { return assign(text); }
    Code& operator=(std::string&& text)
    {
        m_inline.clear();
        m_shared.reset();
        take(std::move(text));
        return *this;
    }
    Code& operator=(std::string_view text) { return assign(text); }
    Code& operator=(const char* text) { return assign(text); }

    const std::string& str() const { return m_shared ? *m_shared : m_inline; }
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return str(); }

    bool empty() const { return str().empty(); }
    std::size_t size() const { return str().size(); }
    const char* data() const { return str().data(); }
    const char* c_str() const { return str().c_str(); }
    std::string::const_iterator begin() const { return str().begin(); }
    std::string::const_iterator end() const { return str().end(); }
    char operator[](std::size_t i) const { return str()[i]; }
    // Whether the two share one buffer (a copy of the other, or both short).
    bool sharesWith(const Code& other) const { return m_shared == other.m_shared; }

    friend bool operator==(const Code& a, const Code& b)
    {
        return (a.m_shared && a.m_shared == b.m_shared) || a.str() == b.str();
    }
    friend bool operator==(const Code& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const Code& a, std::string_view b) { return a.str() == b; }
    friend bool operator==(const Code& a, const char* b) { return a.str() == b; }
    friend std::string operator+(const Code& a, std::string_view b) { return std::string(a.str()).append(b); }
    friend std::string operator+(std::string_view a, const Code& b) { return std::string(a).append(b.str()); }

    // Longer than this, a code is shared: a string this short is held in
    // place, and copying it allocates nothing.
    static constexpr std::size_t kInlineBytes = 15;

private:
    Code& assign(std::string_view text)
    {
        if (text.size() <= kInlineBytes) {
            m_inline.assign(text);
            m_shared.reset();
        } else {
            m_shared = std::make_shared<const std::string>(text);
            m_inline.clear();
        }
        return *this;
    }
    void take(std::string&& text)
    {
        if (text.size() <= kInlineBytes) {
            m_inline = std::move(text);
            return;
        }
        // Held for as long as any cell or step holds it: without the room
        // a string grown by appending keeps past its end.
        if (text.capacity() > text.size() + text.size() / 8)
            text.shrink_to_fit();
        m_shared = std::make_shared<const std::string>(std::move(text));
    }

    std::string m_inline;
    std::shared_ptr<const std::string> m_shared;
};

} // namespace tavolin

template <>
struct std::hash<tavolin::Code> {
    std::size_t operator()(const tavolin::Code& code) const noexcept { return std::hash<std::string>{}(code.str()); }
};
