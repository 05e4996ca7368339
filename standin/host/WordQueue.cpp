#include "standin/host/WordQueue.h"

namespace qz::standin {

WordQueue::~WordQueue() {
    for (Block* block = head_; block;) delete std::exchange(block, block->next);
    delete spare_;
}

void WordQueue::AddBlock() {
    Block* block = spare_ ? std::exchange(spare_, nullptr) : new Block;
    block->next = nullptr;
    if (tail_) {
        tail_->next = block;
    } else {
        head_ = block;
        front_ = block->words;
        frontEnd_ = block->End();
    }
    tail_ = block;
    back_ = block->words;
    backEnd_ = block->End();
}

// The front has reached the end of its block. Where that is the back block too, the queue is empty and starts the block
// again.
void WordQueue::NextBlock() {
    Block* done = head_;
    if (done == tail_) {
        front_ = back_ = done->words;
        return;
    }
    head_ = done->next;
    front_ = head_->words;
    frontEnd_ = head_->End();
    delete spare_;
    spare_ = done;
}

}  // namespace qz::standin
