/*
 * Gives each object a unique id and its own block; Refs share that block, so it can outlive the
 * object and tell them the target is gone.
 */
#include "engine/core/Object.h"

namespace Engine {

namespace {
uint64_t NextObjectId() {
    static uint64_t next = 1;
    return next++;
}
}  // namespace

Object::Object() : id_(NextObjectId()), block_(std::make_shared<ObjectBlock>()) {
    block_->object = this;
}

// The fresh block keeps Refs to the original from following the copy.
Object::Object(const Object& other)
    : name(other.name), id_(NextObjectId()), block_(std::make_shared<ObjectBlock>()) {
    block_->object = this;
}

Object::~Object() {
    block_->object = nullptr;
}

namespace detail {
CloneContext*& CurrentCloneContext() {
    thread_local CloneContext* context = nullptr;
    return context;
}
Object* CloneContext::Find(const ObjectBlock* original) const {
    auto it = map.find(original);
    return it == map.end() ? nullptr : it->second;
}
}  // namespace detail

}  // namespace Engine
