#pragma once
// The texts and keys of a tree's nodes, one after another in a few large blocks. A tree
// file's worth of short strings then costs no allocation each, lies in memory in the
// order it was loaded, and a removed subtree frees nothing string by string. A string
// that is replaced or whose node leaves stays behind as dead bytes; once those outweigh
// the live ones, the owner copies the live strings into one fresh block.

#include <cassert>
#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace ramure {

class StringArena {
public:
    // Where a stored string's bytes are. The empty string takes no room.
    struct Stored {
        const char* data = nullptr;
        std::size_t size = 0;
        std::string_view View() const noexcept { return {data, size}; }
    };

    StringArena() = default;
    StringArena(const StringArena&) = delete;
    StringArena& operator=(const StringArena&) = delete;
    ~StringArena() { Clear(); }

    // A copy of text in the arena; text may lie in the arena itself. Fails with std::bad_alloc.
    Stored Store(std::string_view text);
    // Makes room for bytes more in one block now, unless the current block has it, and
    // gives the room not yet written, whose pages a loader may have populated ahead.
    // Fails with std::bad_alloc.
    std::span<char> MakeRoom(std::size_t bytes);
    // Marks a string the owner no longer uses as dead.
    void Drop(const Stored& stored) noexcept { live_ -= stored.size; }

    // True when the dead bytes outweigh the live ones by enough to pay for a copy.
    bool WorthCompacting() const noexcept { return DeadBytes() > live_ && DeadBytes() >= kWorthCompacting; }

    // Copies every live string into one fresh block and lets the old blocks go.
    // forEachLive(visit) must call visit(Stored&) on each live string once. Fails with
    // std::bad_alloc before anything changes.
    template <typename ForEachLive>
    void Compact(ForEachLive forEachLive)
    {
        StringArena fresh;
        fresh.Reserve(live_);
        forEachLive([&fresh](Stored& stored) { stored = fresh.StoreInRoom(stored.View()); });
        Swap(fresh);
    }

    // Lets every block go; every Stored handed out is then invalid.
    void Clear() noexcept;

    std::size_t LiveBytes() const noexcept { return live_; }
    std::size_t DeadBytes() const noexcept { return used_ - live_; }

private:
    static constexpr std::size_t kFirstBlock = std::size_t{4} << 10;
    static constexpr std::size_t kLargestBlock = std::size_t{32} << 20;
    static constexpr std::size_t kWorthCompacting = std::size_t{1} << 20;

    struct Block {
        char* data;
        std::size_t size;
    };

    // Makes a block with room for at least bytes the current one.
    void Reserve(std::size_t bytes);
    // Store for a string known to fit in the current block.
    Stored StoreInRoom(std::string_view text) noexcept
    {
        if (text.empty())
            return {};
        assert(!blocks_.empty() && blocks_.back().size - filled_ >= text.size());
        char* at = blocks_.back().data + filled_;
        std::memcpy(at, text.data(), text.size());
        filled_ += text.size();
        used_ += text.size();
        live_ += text.size();
        return {at, text.size()};
    }
    void Swap(StringArena& other) noexcept;

    std::vector<Block> blocks_;
    std::size_t filled_ = 0; // bytes in use of the last block
    std::size_t used_ = 0;   // bytes handed out, live or dead
    std::size_t live_ = 0;
};

} // namespace ramure
