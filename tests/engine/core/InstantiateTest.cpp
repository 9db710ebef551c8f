/*
 * Checks what Instantiate carries over from a node tree and what it makes anew. Each test builds a
 * small tree in its world, copies it and compares names, positions, component fields and
 * references with the original. Holder supplies plain fields, references that may point into or
 * out of the tree, and a record of what its Awake saw.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

namespace {
class Holder : public Component {
public:
    int count = 0;
    std::string label;
    Ref<Node> target;
    Ref<Holder> peer;
    // Stays -1 until Awake has run.
    int awakeSawCount = -1;

protected:
    void Awake() override { awakeSawCount = count; }
};
}  // namespace

class InstantiateTest : public Testing::TestWorld {};

TEST_F(InstantiateTest, CopiesTheTreeWithComponentsAndCurrentFields) {
    Node* original = Node::Create("panel");
    original->SetLocalPosition({1, 2, 0});
    Node* child = Node::Create("button", original);
    child->SetActive(false);
    // The original awakes here with count still 0, so its awakeSawCount is 0. The 5 expected in
    // the copy can therefore only come from the copy's own Awake, not from a copied field.
    auto* h = original->AddComponent<Holder>();
    h->count = 5;
    h->label = "hi";

    Node* copy = Instantiate(*original);
    EXPECT_EQ(copy->name, "panel(Clone)");
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->LocalPosition(), original->LocalPosition());
    ASSERT_EQ(copy->ChildCount(), 1u);
    EXPECT_EQ(copy->GetChild(0)->name, "button");
    EXPECT_FALSE(copy->GetChild(0)->ActiveSelf());
    auto* hc = copy->GetComponent<Holder>();
    ASSERT_NE(hc, nullptr);
    EXPECT_EQ(hc->count, 5);
    EXPECT_EQ(hc->label, "hi");
    EXPECT_EQ(hc->awakeSawCount, 5);  // fields were in place before Awake
    EXPECT_NE(hc->GetInstanceID(), h->GetInstanceID());
}

TEST_F(InstantiateTest, RefsInsideTheTreePointToTheCopyAndOthersStay) {
    Node* outside = Node::Create("outside");
    Node* original = Node::Create("root");
    Node* inner = Node::Create("inner", original);
    auto* a = original->AddComponent<Holder>();
    auto* b = inner->AddComponent<Holder>();
    a->target = inner;
    // With b->peer below this forms a loop, so whichever component is copied first refers to one
    // whose copy comes later.
    a->peer = b;
    b->target = outside;
    b->peer = a;

    Node* copy = Instantiate(*original);
    auto* ca = copy->GetComponent<Holder>();
    auto* cb = copy->Find("inner")->GetComponent<Holder>();
    EXPECT_EQ(ca->target.Get(), copy->Find("inner"));
    EXPECT_EQ(ca->peer.Get(), cb);
    EXPECT_EQ(cb->peer.Get(), ca);
    EXPECT_EQ(cb->target.Get(), outside);
    // The original is untouched.
    EXPECT_EQ(a->peer.Get(), b);
}

TEST_F(InstantiateTest, UnderAParentKeepsLocalValues) {
    Node* parent = Node::Create("parent");
    parent->SetLocalPosition({10, 0, 0});
    Node* original = Node::Create("item");
    original->SetLocalPosition({1, 0, 0});
    Node* copy = Instantiate(*original, parent);
    EXPECT_EQ(copy->GetParent(), parent);
    // The local offset 1 under a parent at 10 gives 11; keeping the world position would give 1.
    EXPECT_EQ(copy->Position(), (Vec3{11, 0, 0}));
}

TEST_F(InstantiateTest, AComponentThatCannotBeCopiedIsLeftOutWithAnError) {
    // The unique_ptr member removes the implicit copy constructor. The node itself must still be
    // copied, just without this component.
    struct Unique : Component {
        std::unique_ptr<int> data = std::make_unique<int>(1);
    };
    Node* original = Node::Create("n");
    original->AddComponent<Unique>();
    Node* copy = Instantiate(*original);
    EXPECT_EQ(copy->GetComponent<Unique>(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot be copied"), 1);
}
