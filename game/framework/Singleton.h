// The singleton bases: one static Instance accessor per manager class. They differ in what Instance does
// when no instance exists (create a plain object, search the scene, create an empty node, or instantiate
// a stored template) and in whether the instance survives scene loads (the Alive variants).
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/TypeName.h"
#include "engine/core/World.h"
#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/platform/ProcessState.h"
#include "engine/resources/Resources.h"

// A plain object created on first use; it lives until the process ends.
template <class T>
class Singleton {
public:
    virtual ~Singleton() = default;

    static T* Instance() {
        if (!instance) {
            instance.reset(new T());
            Engine::ProcessState::OnReset([] { instance.reset(); });
            instance->Initialize();
        }
        return instance.get();
    }

    virtual void Initialize() {
        if (!initialized) initialized = true;
    }
    virtual void Preload() {}

    bool initialized = false;

protected:
    static inline std::unique_ptr<T> instance;
};

// A component singleton. Derived classes put their set-up in OnAwake; a class that overrides OnDestroy
// calls SingletonMono<T>::OnDestroy from it.
template <class T>
class SingletonMono : public Engine::Component {
public:
    virtual void PreLoad() {}

protected:
    // The creation step; the Alive variants mark the node persistent first.
    void Awake() override { CreationStep(); }
    virtual void CreationStep() {
        if (!instance) {
            instance = static_cast<T*>(this);
        } else if (instance.Get() != static_cast<T*>(this)) {
            Engine::Log::Warning(Engine::Format("[MonoSingleton] Class {0} is initialized multiple times",
                                                Engine::FullTypeName<T>()));
            Engine::DestroyImmediate(GetNode());
            return;
        }
        OnAwake();
    }
    virtual void OnAwake() = 0;

    // The destruction step. Only the claimed instance clears the slot: a duplicate removing itself must
    // not unclaim the survivor.
    void OnDestroy() override {
        if (!instance || instance.Get() == static_cast<T*>(this)) instance.Reset();
    }

    // Looks for an active T in the loaded scenes when the slot is empty.
    static T* FindInScenes() {
        if (!instance) instance = Engine::FindObjectOfType<T>();
        return instance.Get();
    }

    static inline Engine::Ref<T> instance;
};

// A component that must already be in the scene.
template <class T>
class SingletonBind : public SingletonMono<T> {
public:
    static T* Instance() {
        T* found = SingletonMono<T>::FindInScenes();
        if (found == nullptr) {
            Engine::Log::Error(Engine::Format("[Singleton] Class {0} must be added to scene before run!",
                                              Engine::FullTypeName<T>()));
        }
        return found;
    }

protected:
    void OnAwake() override {}
};

template <class T>
class SingletonBindAlive : public SingletonBind<T> {
protected:
    void CreationStep() override {
        Engine::DontDestroyOnLoad(this->GetNode());
        SingletonBind<T>::CreationStep();
    }
};

// A component created on an empty node when none is found; never absent while a world exists.
template <class T>
class SingletonFree : public SingletonMono<T> {
public:
    static T* Instance() {
        if (T* found = SingletonMono<T>::FindInScenes()) return found;
        Engine::Log::Warning(Engine::Format("[Singleton] Class {0} not found! Create empty instance",
                                            Engine::FullTypeName<T>()));
        Engine::Node* node = Engine::Node::Create(Engine::ShortTypeName<T>());
        if (node == nullptr) return nullptr;
        T* created = node->AddComponent<T>();
        if (!SingletonMono<T>::instance) SingletonMono<T>::instance = created;
        return SingletonMono<T>::instance.Get();
    }

protected:
    void OnAwake() override {}
};

template <class T>
class SingletonFreeAlive : public SingletonFree<T> {
protected:
    void CreationStep() override {
        Engine::DontDestroyOnLoad(this->GetNode());
        SingletonFree<T>::CreationStep();
    }
};

// A component created from the stored template at PrefabPath.
template <class T>
class SingletonResources : public SingletonMono<T> {
public:
    static std::string PrefabPath() {
        return Engine::Format("Prefabs/{0}/{1}", Engine::ShortTypeName<T>(), Engine::ShortTypeName<T>());
    }

    static T* Instance() {
        if (!SingletonMono<T>::instance) {
            if (Engine::Node* root = Engine::Resources::Instantiate(PrefabPath())) {
                if (T* component = root->GetComponent<T>()) {
                    if (!SingletonMono<T>::instance) SingletonMono<T>::instance = component;
                }
            }
        }
        if (!SingletonMono<T>::instance) {
            Engine::Log::Error(
                Engine::Format("[{0}] Wrong resources path: {1}!", Engine::ShortTypeName<T>(), PrefabPath()));
        }
        return SingletonMono<T>::instance.Get();
    }

protected:
    void OnAwake() override {}
};

template <class T>
class SingletonResourcesAlive : public SingletonResources<T> {
protected:
    void CreationStep() override {
        Engine::DontDestroyOnLoad(this->GetNode());
        SingletonResources<T>::CreationStep();
    }
};
