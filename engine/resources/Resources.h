// Named assets. Resources: typed assets and node templates by resource path, loaded synchronously.
// AssetLoader: content assets by key, loaded asynchronously (done on a later frame) and released by
// handle. Every asset derives from Asset; a template is an asset that builds a node tree.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace Engine {

class Node;

class Asset {
public:
    virtual ~Asset() = default;
    std::string name;
};

// A stored node tree: a builder that creates the tree under a parent. Components created by the builder
// get Awake and OnEnable after the whole tree is built, so the builder sets their fields first.
class NodeTemplate : public Asset {
public:
    using Builder = std::function<Node*(Node* parent)>;
    explicit NodeTemplate(Builder builder) : build_(std::move(builder)) {}
    // Builds a new copy under `parent` (nullptr: a root of the active scene); nullptr if the builder fails.
    Node* Instantiate(Node* parent = nullptr) const;

private:
    Builder build_;
};

class Resources {
public:
    using Factory = std::function<std::shared_ptr<Asset>()>;

    // Registers the asset at `path`; the factory runs on the first load and its result is kept.
    static void Register(const std::string& path, Factory factory);
    static void RegisterTemplate(const std::string& path, NodeTemplate::Builder builder);
    static void Unregister(const std::string& path);
    static bool Has(const std::string& path);
    static void Clear();  // forgets every registration and every loaded asset

    // The asset at `path` if it exists and is a T; nullptr otherwise.
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::dynamic_pointer_cast<T>(LoadAsset(path));
    }
    static std::shared_ptr<Asset> LoadAsset(const std::string& path);
    // Instantiates the template at `path`; nullptr if there is none.
    static Node* Instantiate(const std::string& path, Node* parent = nullptr);
};

// One keyed load: done on a later frame, then holding the asset or a failure.
struct AssetLoad {
    std::string key;
    bool isDone = false;
    bool succeeded = false;
    std::shared_ptr<Asset> asset;
    bool released = false;

    template <class T>
    std::shared_ptr<T> Result() const {
        return std::dynamic_pointer_cast<T>(asset);
    }
};
using AssetHandle = std::shared_ptr<AssetLoad>;

class AssetLoader {
public:
    static void Register(const std::string& key, Resources::Factory factory);
    static void Clear();
    // Frames between a load request and its completion (1 by default; tests may raise it).
    static void SetLatencyFrames(int frames);

    // Starts loading `key`; the handle reports done at the end of a later frame of the current world.
    // A key that is not registered, or whose asset is not a T, completes as failed.
    template <class T>
    static AssetHandle LoadAsync(const std::string& key) {
        return LoadAsyncChecked(
            key, [](const std::shared_ptr<Asset>& a) { return std::dynamic_pointer_cast<T>(a) != nullptr; });
    }
    // Releases a load; once every load of a key is released, the loader drops its copy of the asset.
    static void Release(const AssetHandle& handle);
    static int LiveLoads(const std::string& key);

private:
    static AssetHandle LoadAsyncChecked(const std::string& key,
                                        std::function<bool(const std::shared_ptr<Asset>&)> typeCheck);
};

}  // namespace Engine
