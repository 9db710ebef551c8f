// A component that writes every notification it receives into a shared journal, for order tests.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace Testing {

// The order of the journal entries is the order of the calls. FixedUpdate only raises its counter
// and leaves no entry, so fixed steps do not disturb an expected sequence.
class Probe : public Engine::Component {
public:
    // The journal is borrowed and must outlive the probe, whose OnDestroy still writes to it.
    // Without one, the counters work and nothing is recorded.
    explicit Probe(std::vector<std::string>* journal = nullptr, std::string tag = "")
        : journal_(journal), tag_(std::move(tag)) {}
    int updates = 0;
    int fixedUpdates = 0;
    int value = 0;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        ++updates;
        Note("Update");
    }
    void FixedUpdate() override { ++fixedUpdates; }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }

private:
    // With the tag "late", Start is written as "late:Start"; an empty tag leaves the bare name.
    void Note(const std::string& what) {
        if (journal_ != nullptr) journal_->push_back(tag_.empty() ? what : tag_ + ":" + what);
    }
    std::vector<std::string>* journal_;
    std::string tag_;
};

}  // namespace Testing
