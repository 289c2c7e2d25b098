#pragma once

#include "generator/LargeBuffer.h"
#include "generator/PluginDescription.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

namespace halvex {

// A menu or a button as a packed list hands it out: views of the texts the list holds, under
// the names of MenuDefinition's and ButtonDefinition's fields.
struct MenuView {
    std::string_view Name;
    std::string_view Caption;
    std::int32_t Position = 0;
    std::string_view Hint;
    std::string_view ParentName;
};

struct ButtonView {
    std::string_view toolbarName;
    std::string_view Name;
    std::int32_t Position = 0;
    std::string_view Hint;
};

// How a view is stored: its position, then the lengths of its texts, then the texts.
template <class View> struct PackedLayout;

template <> struct PackedLayout<MenuView> {
    static constexpr std::size_t kTexts = 4;
    static std::array<std::string_view, kTexts> texts(const MenuView &m) {
        return {m.Name, m.Caption, m.Hint, m.ParentName};
    }
    static MenuView view(std::int32_t position, const std::array<std::string_view, kTexts> &t) {
        return {t[0], t[1], position, t[2], t[3]};
    }
};

template <> struct PackedLayout<ButtonView> {
    static constexpr std::size_t kTexts = 3;
    static std::array<std::string_view, kTexts> texts(const ButtonView &b) {
        return {b.toolbarName, b.Name, b.Hint};
    }
    static ButtonView view(std::int32_t position, const std::array<std::string_view, kTexts> &t) {
        return {t[0], t[1], position, t[2]};
    }
};

// Bytes kept in large blocks that never move: what is stored is written once and stays where
// it is as more is added.
class PackedBlocks {
public:
    struct Block {
        LargeBuffer bytes;
        std::size_t used = 0;
    };

    // size bytes at the end, in one piece of one block.
    char *extend(std::size_t size);
    // Another's blocks after these, as they are.
    void append(PackedBlocks &&other) {
        for (Block &block : other.blocks_)
            blocks_.push_back(std::move(block));
        other.blocks_.clear();
    }
    const std::vector<Block> &blocks() const { return blocks_; }

private:
    std::vector<Block> blocks_;
};

// A list of menus or buttons for answers of any size: one allocation per large block instead
// of one per text, and nothing copied as it grows. Items are added at the end and read in
// order; reading gives views that live as long as the list.
template <class View> class PackedList {
    using Layout = PackedLayout<View>;
    static constexpr std::size_t kHeader = sizeof(std::uint32_t) * (1 + Layout::kTexts);

public:
    class Iterator {
    public:
        // The standard library looks these names up as they are spelt.
        // NOLINTBEGIN(readability-identifier-naming)
        using iterator_category = std::input_iterator_tag;
        using value_type = View;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = View;
        // NOLINTEND(readability-identifier-naming)

        Iterator() = default;

        View operator*() const {
            std::uint32_t header[1 + Layout::kTexts];
            const char *item = (*blocks_)[block_].bytes.data() + offset_;
            std::memcpy(header, item, kHeader);
            std::array<std::string_view, Layout::kTexts> texts;
            const char *text = item + kHeader;
            for (std::size_t i = 0; i < Layout::kTexts; ++i) {
                texts[i] = std::string_view(text, header[i + 1]);
                text += header[i + 1];
            }
            return Layout::view(static_cast<std::int32_t>(header[0]), texts);
        }

        Iterator &operator++() {
            offset_ += itemSize();
            if (offset_ == (*blocks_)[block_].used) {
                ++block_;
                offset_ = 0;
            }
            return *this;
        }

        bool operator==(const Iterator &other) const {
            return block_ == other.block_ && offset_ == other.offset_;
        }

    private:
        friend class PackedList;
        Iterator(const std::vector<PackedBlocks::Block> *blocks, std::size_t block)
            : blocks_(blocks), block_(block) {}

        std::size_t itemSize() const {
            std::uint32_t lengths[Layout::kTexts];
            std::memcpy(lengths, (*blocks_)[block_].bytes.data() + offset_ + sizeof(std::uint32_t),
                        sizeof lengths);
            std::size_t size = kHeader;
            for (std::uint32_t length : lengths)
                size += length;
            return size;
        }

        const std::vector<PackedBlocks::Block> *blocks_ = nullptr;
        std::size_t block_ = 0;
        std::size_t offset_ = 0;
    };

    // Texts are at most 64 MiB (the answers' cap), so their lengths take 32 bits.
    void append(const View &item) {
        const auto texts = Layout::texts(item);
        std::size_t size = kHeader;
        for (std::string_view text : texts)
            size += text.size();
        char *out = blocks_.extend(size);
        std::uint32_t header[1 + Layout::kTexts] = {static_cast<std::uint32_t>(item.Position)};
        for (std::size_t i = 0; i < Layout::kTexts; ++i)
            header[i + 1] = static_cast<std::uint32_t>(texts[i].size());
        std::memcpy(out, header, kHeader);
        out += kHeader;
        for (std::string_view text : texts) {
            if (!text.empty())
                std::memcpy(out, text.data(), text.size());
            out += text.size();
        }
        ++size_;
    }

    // Another list's items after these.
    void append(PackedList &&other) {
        blocks_.append(std::move(other.blocks_));
        size_ += other.size_;
        other.size_ = 0;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Iterator begin() const { return Iterator(&blocks_.blocks(), 0); }
    Iterator end() const { return Iterator(&blocks_.blocks(), blocks_.blocks().size()); }

private:
    PackedBlocks blocks_;
    std::size_t size_ = 0;
};

// The description as the command-line generator keeps it, for answers of any size: the
// settings as they are, the buttons and menus packed. The generator and the checks read it
// as they read a PluginDescription.
struct PackedDescription : PluginSettings {
    PackedList<ButtonView> lstButtons;
    PackedList<MenuView> lstMenus;
};

// The same answers as the wizard's form would hold them, and back.
PluginDescription unpacked(const PackedDescription &packed);
PackedDescription packed(const PluginDescription &d);

} // namespace halvex
