// A queue of words in a chain of small blocks.
//
// Words go in at the back and come out at the front, and none ever moves: a block is only taken or given up. The last
// block given up is kept for the next one needed, so that a queue whose length stays about the same asks the heap for
// nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace qz::standin {

class WordQueue {
public:
    WordQueue() = default;
    WordQueue(const WordQueue&) = delete;
    WordQueue& operator=(const WordQueue&) = delete;
    ~WordQueue();

    size_t Size() const { return size_; }
    uintptr_t Front() const { return *front_; }  // not when empty

    // Throws std::bad_alloc when it needs a block and cannot have one, and the queue is then as it was.
    void Push(uintptr_t word) {
        if (back_ == backEnd_) AddBlock();
        *back_++ = word;
        ++size_;
    }
    void Pop() {  // not when empty
        --size_;
        if (++front_ == frontEnd_) NextBlock();
    }

    template <typename Function>
    void ForEach(Function function) const;

private:
    static constexpr size_t kBlockBytes = 512;

    struct Block {
        static constexpr size_t kWords = (kBlockBytes - sizeof(Block*)) / sizeof(uintptr_t);
        Block* next;
        uintptr_t words[kWords];
        uintptr_t* End() { return words + kWords; }
    };

    void AddBlock();
    void NextBlock();

    Block* head_ = nullptr;
    Block* tail_ = nullptr;
    Block* spare_ = nullptr;
    uintptr_t* front_ = nullptr;
    uintptr_t* frontEnd_ = nullptr;
    uintptr_t* back_ = nullptr;
    uintptr_t* backEnd_ = nullptr;
    size_t size_ = 0;
};

template <typename Function>
void WordQueue::ForEach(Function function) const {
    for (Block* block = head_; block; block = block->next) {
        uintptr_t* end = block == tail_ ? back_ : block->End();
        for (uintptr_t* word = block == head_ ? front_ : block->words; word < end; ++word) function(*word);
    }
}

}  // namespace qz::standin
