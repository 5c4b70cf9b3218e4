#pragma once

// An immutable text that copies by sharing. A night's events repeat the same few labels, symbols,
// requesters and log lines hundreds of times; sixty stored nights of a wake storm would otherwise hold
// every copy apart. The count of holders is atomic, since nights read on the thread pool are kept and
// copied on the main thread.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>

namespace dormio {

class SharedText;

// Any text but a shared one: a string, a view, a literal.
template <typename Text>
concept OtherText = std::is_convertible_v<const Text&, std::string_view> && !std::is_same_v<Text, SharedText>;

class SharedText {
public:
    SharedText() = default;
    SharedText(std::string_view text);
    SharedText(const std::string& text) : SharedText(std::string_view(text)) {}
    SharedText(const char* text) : SharedText(std::string_view(text)) {}
    SharedText(const SharedText& other) noexcept;
    SharedText(SharedText&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    SharedText& operator=(SharedText other) noexcept {
        std::swap(block_, other.block_);
        return *this;
    }
    ~SharedText();

    std::string_view view() const;
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }
    bool empty() const { return block_ == nullptr; }
    std::size_t size() const { return view().size(); }

    // Two shared texts, or a shared text and any other text, compare by their bytes. The other text is taken
    // as it is, without a conversion: converting it either way would make the two forms equally good.
    friend bool operator==(const SharedText& a, const SharedText& b) { return a.view() == b.view(); }
    template <OtherText Text> friend bool operator==(const SharedText& text, const Text& other) {
        return text.view() == std::string_view(other);
    }

private:
    struct Block;
    Block* block_ = nullptr; // none for the empty text
};

std::ostream& operator<<(std::ostream& out, const SharedText& text);

// Each distinct text of one read once: what it hands out for equal texts shares one copy.
class SharedTextPool {
public:
    SharedText intern(std::string_view text);

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_set<SharedText, Hash, std::equal_to<>> texts_;
};

} // namespace dormio

template <> struct std::hash<dormio::SharedText> {
    std::size_t operator()(const dormio::SharedText& text) const noexcept {
        return std::hash<std::string_view>{}(text.view());
    }
};
