// Objects with identity, and Ref<T>: the weak reference every holder uses.
// A Ref reads as absent from the moment its target is destroyed, even while the memory is kept to the
// end of the frame. Nodes own components and children; nothing else owns them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

class Object;

// Shared by an object and every Ref to it; `object` is cleared when the object is destroyed.
struct ObjectBlock {
    Object* object = nullptr;
};

class Object {
public:
    Object();
    // A copy is a new object: new identity, same name.
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    uint64_t GetInstanceID() const { return id_; }
    // True once Destroy or DestroyImmediate was called on this object (or on its node).
    bool IsDestroyed() const { return block_->object == nullptr; }
    const std::shared_ptr<ObjectBlock>& Block() const { return block_; }

    std::string name;

protected:
    // Makes every Ref to this object read as absent. Called by the world when it destroys the object.
    void MarkDestroyed() { block_->object = nullptr; }
    friend class World;

private:
    uint64_t id_;
    std::shared_ptr<ObjectBlock> block_;
};

namespace detail {
// While a tree is being copied, every Ref copied into the new tree is noted so that, once the whole copy
// exists, references into the original tree can be pointed at the copy.
struct CloneContext {
    struct PendingRef {
        void* ref;
        void (*remap)(void* ref, const CloneContext& context);
    };
    std::unordered_map<const ObjectBlock*, Object*> map;  // original block -> copy
    std::vector<PendingRef> refs;
    Object* Find(const ObjectBlock* original) const;
};
CloneContext*& CurrentCloneContext();
}  // namespace detail

// A weak reference. T may be any type an Object of the tree derives from (an interface too).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: absent
    template <class U>
    Ref(U* object) {  // NOLINT: implicit from a live object
        if (object != nullptr) {
            ptr_ = object;
            block_ = static_cast<const Object*>(object)->Block();
        }
    }
    Ref(const Ref& other) : ptr_(other.ptr_), block_(other.block_) { NoteForClone(); }
    template <class U>
    Ref(const Ref<U>& other) : ptr_(other.ptr_), block_(other.block_) {  // NOLINT: upcast
        NoteForClone();
    }
    Ref(Ref&& other) noexcept = default;
    Ref& operator=(const Ref& other) = default;
    Ref& operator=(Ref&& other) noexcept = default;

    // The target, or nullptr once it has been destroyed.
    T* Get() const { return block_ && block_->object ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    void Reset() {
        ptr_ = nullptr;
        block_.reset();
    }
    // Identity of the target, kept after its destruction (two Refs to one dead object stay equal).
    bool SameTarget(const Ref& other) const { return block_ == other.block_; }
    bool Targets(const Object* object) const { return object != nullptr && block_ == object->Block(); }
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return Get() == other.Get();
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }

private:
    template <class U>
    friend class Ref;

    void NoteForClone() {
        if (detail::CloneContext* ctx = detail::CurrentCloneContext(); ctx != nullptr && block_) {
            ctx->refs.push_back({this, &Ref::Remap});
        }
    }
    static void Remap(void* raw, const detail::CloneContext& context) {
        auto* self = static_cast<Ref*>(raw);
        if (Object* copy = context.Find(self->block_.get())) {
            if (T* typed = dynamic_cast<T*>(copy)) {
                self->ptr_ = typed;
                self->block_ = copy->Block();
            }
        }
    }

    T* ptr_ = nullptr;
    std::shared_ptr<ObjectBlock> block_;
};

}  // namespace Engine
