/*
 * Checks the node tree: child order, path lookup, inherited activity, component searches, and what
 * destruction and reparenting do to it. The tests build small trees in the active scene and query
 * them directly, calling Step only where deferred destruction has to finish. A destroyed object
 * disappears from lookups and references at once, while its removal from the node or scene waits
 * for the end of the frame unless DestroyImmediate is used.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/engine/core/Probe.h"
#include "tests/support/TestWorld.h"

using namespace Engine;
using Testing::Probe;

namespace {
class Marker : public Component {};
// Derives from Marker so that a search for Marker must also accept a Special.
class Special : public Marker {};
}  // namespace

class NodeTest : public Testing::TestWorld {};

TEST_F(NodeTest, ChildrenKeepTheirOrderAndSiblingIndexMovesThem) {
    Node* root = Node::Create("root");
    Node* a = Node::Create("a", root);
    Node* b = Node::Create("b", root);
    Node* c = Node::Create("c", root);
    EXPECT_EQ(root->ChildCount(), 3u);
    EXPECT_EQ(b->GetSiblingIndex(), 1);
    c->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), c);
    EXPECT_EQ(root->GetChild(1), a);
    // The order is c, a, b before this. An index past the end means the last place, which gives c,
    // b, a.
    a->SetSiblingIndex(99);  // clamped
    EXPECT_EQ(root->GetChild(2), a);
    EXPECT_EQ(a->GetParent(), root);
}

TEST_F(NodeTest, FindWalksNamesAndPathsAndSkipsDestroyedNodes) {
    Node* root = Node::Create("root");
    Node* body = Node::Create("Body", root);
    Node* head = Node::Create("Head", body);
    EXPECT_EQ(root->Find("Body"), body);
    EXPECT_EQ(root->Find("Body/Head"), head);
    // A plain name matches direct children only; Head is a grandchild and needs its path.
    EXPECT_EQ(root->Find("Head"), nullptr);
    EXPECT_EQ(root->Find("Body/Nose"), nullptr);
    Destroy(head);
    EXPECT_EQ(root->Find("Body/Head"), nullptr);
}

TEST_F(NodeTest, ActiveInHierarchyFollowsEveryAncestor) {
    Node* root = Node::Create("root");
    Node* mid = Node::Create("mid", root);
    Node* leaf = Node::Create("leaf", mid);
    EXPECT_TRUE(leaf->ActiveInHierarchy());
    mid->SetActive(false);
    // The node's own flag is untouched by an ancestor; only the combined state changes.
    EXPECT_TRUE(leaf->ActiveSelf());
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    leaf->SetActive(false);
    // The ancestor is on again, but the leaf was switched off itself, so it stays inactive until
    // its own flag is set.
    mid->SetActive(true);
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    leaf->SetActive(true);
    EXPECT_TRUE(leaf->ActiveInHierarchy());
    // Moving under an inactive parent deactivates.
    Node* off = Node::Create("off");
    off->SetActive(false);
    leaf->SetParent(off);
    EXPECT_FALSE(leaf->ActiveInHierarchy());
}

TEST_F(NodeTest, ComponentLookupsOnNodeChildrenAndParents) {
    Node* root = Node::Create("root");
    Node* child = Node::Create("child", root);
    Node* grandchild = Node::Create("grandchild", child);
    auto* special = grandchild->AddComponent<Special>();
    auto* marker = root->AddComponent<Marker>();
    EXPECT_EQ(root->GetComponent<Marker>(), marker);
    EXPECT_EQ(root->GetComponent<Special>(), nullptr);
    EXPECT_EQ(child->GetComponentInChildren<Special>(), special);
    EXPECT_EQ(grandchild->GetComponentInParent<Marker>(), special);  // its own node first
    // The child has no component of its own, so the search climbs to the root.
    EXPECT_EQ(child->GetComponentInParent<Marker>(), marker);
    // Counts the root's own Marker and the Special two levels down.
    EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 2u);
    // Switching off the middle node hides the grandchild from the default search although its own
    // flag is still on; passing true includes inactive nodes.
    child->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Special>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Special>(true), special);
}

TEST_F(NodeTest, FindObjectOfTypeSearchesLoadedScenesForActiveComponents) {
    Node* a = Node::Create("a");
    Node* b = Node::Create("b");
    auto* found = b->AddComponent<Special>();
    EXPECT_EQ(FindObjectOfType<Special>(), found);
    // Marking the node to outlive scene loads must not take it out of the search.
    DontDestroyOnLoad(b);
    EXPECT_EQ(FindObjectOfType<Special>(), found);
    b->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Special>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Special>(true), found);
    (void)a;
}

TEST_F(NodeTest, RefsReadAbsentAsSoonAsTheTargetIsDestroyed) {
    Node* node = Node::Create("n");
    Node* child = Node::Create("child", node);
    auto* probe = child->AddComponent<Probe>();
    Ref<Node> nodeRef = node;
    Ref<Node> childRef = child;
    Ref<Probe> probeRef = probe;
    // A reference can be converted to one of a base type, and it follows the same object.
    Ref<Component> asComponent = probeRef;
    EXPECT_TRUE(probeRef);
    // Destroying the parent must also reach the child and the child's component, though neither is
    // named here.
    Destroy(node);
    // Deferred: notifications wait for the end of the frame, but the references are absent now.
    EXPECT_FALSE(nodeRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_FALSE(asComponent);
    EXPECT_EQ(probeRef.Get(), nullptr);
    Step();
    EXPECT_FALSE(probeRef);
    // Only after the frame has ended is the root gone from the scene's list.
    EXPECT_EQ(world().ActiveScene()->RootCount(), 0u);
}

TEST_F(NodeTest, DestroyingOneComponentLeavesTheNode) {
    Node* node = Node::Create("n");
    auto* a = node->AddComponent<Marker>();
    auto* b = node->AddComponent<Special>();
    Ref<Marker> aRef = a;
    // The component is still attached until the Step below, but lookups skip it, so a search for
    // Marker falls through to the derived Special.
    Destroy(a);
    EXPECT_FALSE(aRef);
    EXPECT_EQ(node->GetComponent<Marker>(), b);  // the destroyed one is no longer found
    Step();
    EXPECT_EQ(node->ComponentCount(), 1u);
}

TEST_F(NodeTest, DestroyImmediateNotifiesBeforeReturning) {
    Node* node = Node::Create("n");
    node->AddComponent<Probe>(&journal);
    journal.clear();
    DestroyImmediate(node);
    EXPECT_EQ(journal, (std::vector<std::string>{"OnDisable", "OnDestroy"}));
    EXPECT_EQ(world().ActiveScene()->RootCount(), 0u);
    Step();  // freed at the end of the frame, without further notifications
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(NodeTest, AReparentingCycleIsRefused) {
    Node* a = Node::Create("a");
    Node* b = Node::Create("b", a);
    // Two refusals, one error each: a node under itself, then a node under its own child. Both
    // leave the tree as it was, with a as root and b under it.
    b->SetParent(b);
    a->SetParent(b);
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(b->GetParent(), a);
    EXPECT_EQ(log.Count(LogLevel::Error, "child of itself"), 2);
}
